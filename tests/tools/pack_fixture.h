// Support for the data-pack tests: running the built datapack and grhtool
// programs (fork and exec, output captured), the list of the pack's files
// with the sizes of its pictures, the pack generated once into a temporary
// directory, and readers for its GRH pictures and palette that know nothing
// of the generator.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace packtest {

inline const char* datapack_binary() { return DATAPACK_BINARY; }
inline const char* grhtool_binary() { return GRHTOOL_BINARY; }

struct Outcome {
  int code = -1;
  std::string out, err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using fftest::TempDir;

// Runs a program with arguments, no shell; standard output and error go to
// temporary files read back afterwards.
inline Outcome run(const std::vector<std::string>& argv) {
  Outcome r;
  const TempDir dir;
  const std::string out = dir.file("out"), err = dir.file("err");
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int n = open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || n < 0) _exit(127);
    dup2(n, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// ---- What the pack holds ---------------------------------------------------------
// Every picture the program loads, with the sizes its buffers and drawing
// allow: width and height at least and at most, and the most pixels.
struct PictureFile {
  std::string name;
  int min_w, min_h, max_w, max_h, max_pixels;
};

inline std::vector<PictureFile> picture_files() {
  std::vector<PictureFile> table = {
      {"newfonts", 95, 127, 320, 200, 13824},     {"CWORD.GRH", 320, 200, 320, 200, 64000},
      {"MAIN.GRH", 320, 200, 320, 200, 64000},    {"mode.grh", 320, 200, 320, 200, 64000},
      {"ACT1.GRH", 78, 26, 320, 200, 64000},      {"HEAD2.GRH", 199, 16, 320, 200, 3400},
      {"FACE.GRH", 300, 99, 300, 99, 29700},      {"cgroup.grh", 85, 116, 106, 168, 64000},
      {"endc.grh", 1, 1, 106, 168, 64000},        {"c1hm.grh", 192, 90, 267, 175, 64000},
      {"c2hm.grh", 168, 90, 267, 175, 64000},     {"c1board.grh", 202, 142, 212, 167, 64000},
      {"c2board.grh", 202, 142, 212, 167, 64000},
  };
  for (const char* k : {"KEY1.GRH", "KEY2.GRH", "KEY3.GRH"}) table.push_back({k, 1, 1, 106, 168, 64000});
  // The face lands at (53, 3)..(102, 52) and the figure at (9, 13)..(33, 37).
  for (char c = 'a'; c <= 'k'; ++c) table.push_back({std::string("SUPER") + c + ".GRH", 103, 53, 106, 168, 64000});
  return table;
}

// Every file of the pack: the pictures, the palette, the roster, the sound
// effects.
inline std::vector<std::string> pack_file_names() {
  std::vector<std::string> names;
  for (const PictureFile& p : picture_files()) names.push_back(p.name);
  for (const char* f : {"pal", "data.dat", "b1.wav", "b2.wav", "b3.wav"}) names.push_back(f);
  return names;
}

// A GRH picture as read from its file.
struct Grh {
  int w = 0, h = 0;
  bool reserved_zero = true;
  std::vector<uint8_t> px;
  int at(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
  // Colours in the rectangle (x, y, w x h), clipped to the picture.
  std::set<int> colours(int x, int y, int rw, int rh) const {
    std::set<int> s;
    for (int j = std::max(y, 0); j < std::min(y + rh, h); ++j)
      for (int i = std::max(x, 0); i < std::min(x + rw, w); ++i) s.insert(at(i, j));
    return s;
  }
  std::set<int> colours() const { return colours(0, 0, w, h); }
};

// Parses a GRH file image; false when the size does not match the header.
inline bool parse_grh(const std::string& bytes, Grh& g) {
  if (bytes.size() < 300) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  g.w = b[0] << 8 | b[1];
  g.h = b[2] << 8 | b[3];
  if (bytes.size() != 300 + static_cast<size_t>(g.w) * static_cast<size_t>(g.h)) return false;
  g.reserved_zero = true;
  for (int i = 4; i < 300; ++i)
    if (b[i] != 0) g.reserved_zero = false;
  g.px.assign(b + 300, b + bytes.size());
  return true;
}

// The pack, generated once per test program by the real datapack binary.
class Pack {
 public:
  static Pack& get() {
    static Pack pack;
    return pack;
  }
  const std::string& dir() const { return dir_; }
  bool ok() const { return ok_; }
  const std::string& message() const { return message_; }
  std::string bytes(const std::string& name) const { return slurp(dir_ + "/" + name); }
  Grh grh(const std::string& name) const {
    Grh g;
    if (!parse_grh(bytes(name), g)) g = Grh{};
    return g;
  }
  // Loaded colour of palette entry n (0..255) as 6-bit red, green, blue.
  std::array<int, 3> colour(int n) const {
    size_t at = n == 0 ? 765 : static_cast<size_t>(3 * (n - 1));
    return {static_cast<uint8_t>(pal_[at]), static_cast<uint8_t>(pal_[at + 1]), static_cast<uint8_t>(pal_[at + 2])};
  }
  int luminance(int n) const {
    auto c = colour(n);
    return 30 * c[0] + 59 * c[1] + 11 * c[2];
  }

 private:
  Pack() {
    dir_ = root_.file("pack");  // datapack creates it
    Outcome r = run({datapack_binary(), dir_});
    ok_ = r.code == 0;
    message_ = r.err;
    pal_ = bytes("pal");
    if (pal_.size() != 768) ok_ = false;
  }
  TempDir root_;
  std::string dir_, message_, pal_;
  bool ok_ = false;
};

}  // namespace packtest
