// The fixture pack and the files of tests that look at the real programs'
// results, on every system the tests run on (standard C++ only): a small
// data pack of our own whose pictures make positions checkable (every
// face, head and caption in its own colour), reading and writing whole
// files, and the decoding of the state file and the hand-off record.
// program.h adds the run of the programs (POSIX).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "temp_dir.h"

namespace ffprog {

inline constexpr int kStateBytes = 64769;  // screen 64,000 + DAC 768 + mode

// ---- Files -----------------------------------------------------------------------

using fftest::write_file;  // temp_dir.h

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Something is at `path`, links followed.
inline bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The scratch folder of every test (temp_dir.h).
using fftest::TempDir;

// ---- The fixture pack ------------------------------------------------------------
// Colours of the fixture pictures, so that tests can tell what was drawn.
namespace fixture {
inline constexpr uint8_t kTile = 3;        // background tile
inline constexpr uint8_t kTileCorner = 4;  // its top-left pixel
inline constexpr uint8_t kBoxEdge = 5;     // frame box outline
inline constexpr uint8_t kBoxInside = 6;
inline constexpr uint8_t kTitle = 7;   // MAIN.GRH title block
inline constexpr uint8_t kStart = 20;  // menu items, drawn + 47 when not selected
inline constexpr uint8_t kLevel0 = 21;
inline constexpr uint8_t kLevel5 = 22;
inline constexpr uint8_t kQuit = 23;
inline constexpr uint8_t kSingleTitle = 24;
inline constexpr uint8_t kGroupTitle = 25;
inline constexpr uint8_t kGroupCaption = 25;  // group g: kGroupCaption + g (26..29)
inline constexpr uint8_t kHeading = 30;
inline constexpr uint8_t kPlayerCaption = 40;  // player p: 40 + p (row 0 of the strip blank)
inline constexpr uint8_t kComputerCaption = 43;
inline constexpr uint8_t kContestant = 44;  // contestants 4..10: 44..50
inline constexpr uint8_t kFont = 60;
inline constexpr uint8_t kKeyPanel = 60;    // KEY p: 60 + p (61..63)
inline constexpr uint8_t kSuperPanel = 70;  // SUPER of character c: 70 + c (71..81)
inline constexpr uint8_t kGroupPanel = 90;
inline constexpr uint8_t kEndPanel = 91;
inline constexpr uint8_t kBoard1 = 92;
inline constexpr uint8_t kBoard2 = 93;
inline constexpr uint8_t kFace = 100;     // face n: 100 + n (101..111)
inline constexpr uint8_t kHead = 120;     // head n: 120 + n (121..131)
inline constexpr uint8_t kHandOff = 255;  // the hand-off caption's visible pixels

// Loaded colour of palette entry n (1..255), and of entry 0 (the last triple).
inline std::array<uint8_t, 3> loaded_colour(int n) {
  if (n == 0) return {9, 9, 9};
  return {static_cast<uint8_t>(n & 63), static_cast<uint8_t>((n >> 6) * 16 + 3), static_cast<uint8_t>((n * 5) & 63)};
}

// The hand-off caption: colour 255 where (x + y) % 3 == 0 inside its 80 x 14
// block, colour 0 (transparent) elsewhere.
inline bool hand_off_pixel(int x, int y) { return (x + y) % 3 == 0; }

// Walking frame f (1..3), pixel (x, y) of 25 x 25: all of 151..160.
inline uint8_t act_pixel(int f, int x, int y) { return static_cast<uint8_t>(151 + (x + y + 3 * (f - 1)) % 10); }

// Roster record k (0-based) of the fixture data.dat.
inline int record_colour(int k, int j) { return 1 + (k * 6 + j) % 250; }
inline int record_head(int k) { return k + 1; }
inline int hair_colour(int i) { return 200 + i % 50; }
}  // namespace fixture

// A picture buffer / GRH file of w x h pixels filled with `fill`.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> bytes;
  Picture(int width, int height, uint8_t fill = 0) : w(width), h(height), bytes(300 + width * height, fill) {
    std::memset(bytes.data(), 0, 300);
    bytes[0] = static_cast<uint8_t>(w >> 8);
    bytes[1] = static_cast<uint8_t>(w & 0xFF);
    bytes[2] = static_cast<uint8_t>(h >> 8);
    bytes[3] = static_cast<uint8_t>(h & 0xFF);
  }
  uint8_t& at(int x, int y) { return bytes[300 + y * w + x]; }
  void rect(int x, int y, int rw, int rh, uint8_t c) {
    for (int j = y; j < y + rh && j < h; ++j)
      for (int i = x; i < x + rw && i < w; ++i) at(i, j) = c;
  }
  void save(const std::string& path) const { write_file(path, bytes); }
};

// The roster text of the fixture pack: `records` records, the end label, 55
// hair numbers.
inline std::string roster_text(int records = 11) {
  std::string t;
  for (int k = 0; k < records; ++k) {
    t += "Fighter " + std::string("F") + std::to_string(k) + "\n";
    t += "Head " + std::to_string(fixture::record_head(k)) + "\n";
    t += "Face " + std::to_string(10 + k) + " " + std::to_string(20 + k) + "\n";
    for (int p = 0; p < 3; ++p) {
      t += "Colour " + std::to_string(fixture::record_colour(k, 2 * p)) + " " +
           std::to_string(fixture::record_colour(k, 2 * p + 1)) + "\n";
    }
    t += "Specials\n";
    for (int s = 0; s < 3; ++s) {
      t += std::string(1, static_cast<char>('A' + (k + s) % 26));
      for (int a = 0; a < 6; ++a) t += " " + std::to_string(k * 10 + s * 3 + a);
      t += "\n";
    }
  }
  t += "End\n";
  for (int i = 0; i < 55; ++i) t += std::to_string(fixture::hair_colour(i)) + (i % 11 == 10 ? "\n" : " ");
  return t;
}

// Writes the whole fixture pack into `dir`: pal, newfonts, every picture the
// screens load, and data.dat. No sound effects (tests run --no-sound).
inline void write_fixture_pack(const std::string& dir) {
  using namespace fixture;
  // pal: triple k is entry k + 1, the last triple entry 0.
  std::vector<uint8_t> pal(768);
  for (int n = 1; n <= 255; ++n) {
    const auto c = loaded_colour(n);
    std::memcpy(&pal[3 * (n - 1)], c.data(), 3);
  }
  const auto c0 = loaded_colour(0);
  std::memcpy(&pal[765], c0.data(), 3);
  write_file(dir + "/pal", pal);

  Picture font(96, 128);
  for (int c = 33; c < 127; ++c) {
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if ((x + y + c) % 2 == 0) font.at((c % 16) * 6 + x, (c / 16) * 8 + y) = kFont;
  }
  font.save(dir + "/newfonts");

  Picture cword(320, 200);
  cword.rect(0, 0, 80, 50, kTile);
  cword.at(0, 0) = kTileCorner;
  cword.rect(80, 0, 88, 14, kLevel0);
  cword.rect(80, 14, 88, 14, kLevel5);
  cword.rect(80, 42, 64, 14, kQuit);
  cword.rect(80, 56, 64, 14, kStart);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 80; ++x) cword.at(80 + x, 70 + y) = hand_off_pixel(x, y) ? kHandOff : 0;
  cword.rect(80, 84, 64, 14, kSingleTitle);
  cword.rect(80, 98, 64, 14, kGroupTitle);
  for (int g = 1; g <= 4; ++g) cword.rect(80, 98 + 14 * g, 64, 14, static_cast<uint8_t>(kGroupCaption + g));
  cword.rect(0, 106, 64, 14, kHeading);
  for (int p = 0; p < 3; ++p) cword.rect(0, 121 + 14 * p, 64, 13, static_cast<uint8_t>(kPlayerCaption + p));
  cword.rect(0, 162, 24, 14, kComputerCaption);
  for (int k = 0; k < 4; ++k) cword.rect(171, 15 * k, 64, 13, static_cast<uint8_t>(kContestant + k));
  for (int k = 0; k < 3; ++k) cword.rect(241, 15 * k, 64, 13, static_cast<uint8_t>(kContestant + 4 + k));
  cword.rect(160, 120, 160, 80, kBoxInside);
  for (int x = 160; x < 320; ++x) cword.at(x, 120) = cword.at(x, 199) = kBoxEdge;
  for (int y = 120; y < 200; ++y) cword.at(160, y) = cword.at(319, y) = kBoxEdge;
  cword.save(dir + "/CWORD.GRH");

  Picture act(78, 26);
  for (int f = 1; f <= 3; ++f)
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x) act.at(26 * (f - 1) + 1 + x, 1 + y) = act_pixel(f, x, y);
  act.save(dir + "/ACT1.GRH");

  Picture heads(199, 17);
  for (int n = 1; n <= 11; ++n) heads.rect(18 * (n - 1) + 1, 1, 17, 15, static_cast<uint8_t>(kHead + n));
  heads.save(dir + "/HEAD2.GRH");

  Picture faces(300, 99);
  for (int n = 1; n <= 11; ++n)
    faces.rect(50 * ((n - 1) % 6), 50 * ((n - 1) / 6), 50, 50, static_cast<uint8_t>(kFace + n));
  faces.save(dir + "/FACE.GRH");

  Picture title(320, 200);
  title.rect(60, 20, 200, 40, kTitle);
  title.save(dir + "/MAIN.GRH");

  Picture mode(320, 200);
  mode.rect(36, 40, 68, 20, 98);
  mode.rect(36, 80, 68, 70, 98);
  mode.rect(36, 170, 68, 15, 98);
  for (int n = 2; n <= 8; ++n) {
    mode.rect(66 + 24 * n, 54, 15, 13, 34);
    mode.at(73 + 24 * n, 60) = 15;
  }
  for (int g = 1; g <= 5; ++g) {
    mode.rect(128, 55 + 18 * g, 130, 18, 34);
    mode.rect(150, 60 + 18 * g, 40, 5, 15);
  }
  for (int v = 1; v <= 2; ++v) {
    mode.rect(24 + 90 * v, 168, 67, 18, 34);
    mode.rect(40 + 90 * v, 174, 20, 5, 15);
  }
  mode.save(dir + "/mode.grh");

  for (int p = 1; p <= 3; ++p)
    Picture(106, 168, static_cast<uint8_t>(kKeyPanel + p)).save(dir + "/KEY" + std::to_string(p) + ".GRH");
  for (int c = 1; c <= 11; ++c) {
    Picture(106, 168, static_cast<uint8_t>(kSuperPanel + c))
        .save(dir + "/SUPER" + std::string(1, static_cast<char>('a' + c - 1)) + ".GRH");
  }
  Picture groups(106, 168, kGroupPanel);
  for (int g = 1; g <= 4; ++g) {
    const int top = 50 + 17 * (g - 1);
    groups.rect(21, top, 64, 15, 108);
    groups.rect(30, top + 5, 30, 5, 15);
    // Text in the row's corners, and text and row colour just outside it
    // (beside it and in the gap below), so that its edges show.
    groups.at(21, top) = groups.at(84, top) = groups.at(21, top + 14) = groups.at(84, top + 14) = 15;
    groups.at(20, top + 7) = groups.at(85, top + 7) = groups.at(40, top + 15) = 15;
    groups.at(20, top + 3) = groups.at(85, top + 3) = groups.at(45, top + 15) = 108;
  }
  groups.save(dir + "/cgroup.grh");
  Picture(106, 168, kEndPanel).save(dir + "/endc.grh");

  for (int v = 1; v <= 2; ++v) {
    Picture hm(267, 175);
    for (int k = 1; k <= 9; ++k) hm.rect(24 + 16 * (k - 1), 75, 16, 15, 108);
    if (v == 1) hm.rect(168, 75, 24, 15, 108);  // the two-digit 10
    hm.save(dir + "/c" + std::to_string(v) + "hm.grh");
    Picture(212, 167, v == 1 ? kBoard1 : kBoard2).save(dir + "/c" + std::to_string(v) + "board.grh");
  }

  write_file(dir + "/data.dat", roster_text());
}

// ---- The state file and the record ---------------------------------------------------

// A view of a state file (or snapshot): screen pixels, the DAC, the mode.
struct State {
  const std::vector<uint8_t>& bytes;
  bool valid() const { return bytes.size() == static_cast<size_t>(kStateBytes); }
  uint8_t pixel(int x, int y) const { return bytes[static_cast<size_t>(y * 320 + x)]; }
  std::array<uint8_t, 3> dac(int entry) const {
    const size_t o = 64000 + 3 * static_cast<size_t>(entry);
    return {bytes[o], bytes[o + 1], bytes[o + 2]};
  }
  uint8_t mode() const { return bytes[64768]; }
  // Pixels of colour c in the rectangle (x, y, w, h).
  int count(int x, int y, int w, int h, uint8_t c) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += pixel(i, j) == c;
    return n;
  }
  int count(uint8_t c) const { return count(0, 0, 320, 200, c); }
};

// The match set-up record in rows 0..7 of the screen, decoded pixel by pixel.
struct Record {
  int choi = 0, pmode = 0, single = 0;
  int exist[8] = {}, control[8] = {}, cha[8] = {}, g8[8] = {}, mx[8] = {}, my[8] = {}, control1[8] = {};
  int lev = 0, quit_mark = 0;
};

inline Record decode_record(const std::vector<uint8_t>& state) {
  const State s{state};
  Record r;
  r.choi = s.pixel(0, 0);
  r.pmode = s.pixel(1, 0);
  r.single = s.pixel(3, 0);
  for (int i = 0; i < 8; ++i) {
    r.exist[i] = s.pixel(i, 1);
    r.control[i] = s.pixel(i, 2);
    r.cha[i] = s.pixel(i, 3);
    r.g8[i] = s.pixel(i, 4);
    r.mx[i] = s.pixel(i, 5);
    r.my[i] = s.pixel(i, 6);
    r.control1[i] = s.pixel(i + 3, 7);
  }
  r.lev = s.pixel(0, 7);
  r.quit_mark = s.pixel(1, 7);
  return r;
}

// ---- The C library generator, for expected values ---------------------------------------
struct DosRand {
  uint32_t state = 1;
  explicit DosRand(uint32_t seed) : state(seed) {}
  int next() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  // floor(r * n / 32768) with a 32-bit product.
  int draw(int n) { return static_cast<int>(static_cast<int32_t>(next()) * n / 32768); }
};

}  // namespace ffprog
