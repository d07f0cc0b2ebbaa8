/*
 * Renders the pack's pictures, palette, roster and sounds in memory as named byte arrays, then
 * writes them to a directory or hashes them. The writer builds its own list, while the checksum
 * takes one from its caller; main.cpp passes it the same builder's list, so the number describes
 * the files a run writes.
 */
#include "pack.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "art.h"
#include "fonts.h"
#include "palette.h"
#include "pictures.h"
#include "replace_file.h"
#include "roster.h"
#include "sound.h"

namespace pack {

std::vector<PackFile> build_pack() {
  std::vector<PackFile> files;
  auto grh = [&](const std::string& name, const Pic& p) { files.push_back({name, grh_bytes(p)}); };
  files.push_back({"pal", pal_bytes()});
  grh("newfonts", font_sheet(col::kWhite));
  grh("CWORD.GRH", make_cword());
  grh("ACT1.GRH", make_act1());
  grh("HEAD2.GRH", make_head2());
  grh("FACE.GRH", make_face_sheet());
  grh("MAIN.GRH", make_main());
  grh("mode.grh", make_mode());
  // File names count from 1 but make_key counts from 0: KEY1.GRH holds make_key(0).
  for (int p = 0; p < 3; ++p) grh("KEY" + std::to_string(p + 1) + ".GRH", make_key(p));
  for (int c = 1; c <= kFighters; ++c)
    grh(std::string("SUPER") + static_cast<char>('a' + c - 1) + ".GRH", make_super(c));
  grh("cgroup.grh", make_cgroup());
  grh("endc.grh", make_endc());
  grh("c1hm.grh", make_hm(1));
  grh("c2hm.grh", make_hm(2));
  grh("c1board.grh", make_board(1));
  grh("c2board.grh", make_board(2));
  std::string roster = roster_text();
  files.push_back({"data.dat", std::vector<uint8_t>(roster.begin(), roster.end())});
  files.push_back({"b1.wav", make_blip()});
  files.push_back({"b2.wav", make_chord()});
  files.push_back({"b3.wav", make_tick()});
  // Strings compare byte by byte, so capitals come first: ACT1.GRH sorts before b1.wav.
  // pack_checksum does not sort, so its result depends on this order.
  std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
  return files;
}

bool write_pack(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir + ": cannot create the directory: " + ec.message();
    return false;
  }
  // The first failure ends the loop, and files already replaced stay, so a failed run can leave
  // new files beside old ones.
  for (const PackFile& f : build_pack()) {
    std::string path = (std::filesystem::path(dir) / f.name).string();
    if (!common::replace_file(path, f.bytes.data(), f.bytes.size())) {
      error = path + ": cannot be written: " + common::error_text(errno);
      return false;
    }
  }
  return true;
}

uint64_t pack_checksum(const std::vector<PackFile>& files) {
  uint64_t h = 0xcbf29ce484222325ULL;
  auto eat = [&](uint8_t b) {
    h ^= b;
    h *= 0x100000001b3ULL;
  };
  for (const PackFile& f : files) {
    for (char c : f.name) eat(static_cast<uint8_t>(c));
    eat(0);
    // Widened to 64 bits and taken apart by shifts, so the hash does not depend on the machine's
    // size_t or byte order: 768 is fed as 0, 3 and six zeros.
    uint64_t n = f.bytes.size();
    for (int i = 0; i < 8; ++i) eat(static_cast<uint8_t>(n >> (8 * i)));
    for (uint8_t b : f.bytes) eat(b);
  }
  return h;
}

}  // namespace pack
