// The data pack as files: every name present, sizes within what the
// program's buffers hold, the palette file, the roster text and the sound
// effects in their exact formats, and the pinned checksum of the whole pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <sstream>

#include "pack_fixture.h"

namespace {

using packtest::Grh;
using packtest::Pack;

// Reads the generated pack back as plain files and checks it against limits and formats written
// down here, apart from the generator's own code. The tests share one pack, made on first use and
// then only read; tests that run datapack again write to their own scratch folder. Small readers
// split the roster into tokens and take the wave headers apart, and the tests judge the values
// they return. One checksum function serves both the pinned value and the comparison of repeated
// runs.
class PackFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Pack::get().ok()) << "datapack failed: " << Pack::get().message(); }
  const Pack& pack() { return Pack::get(); }
};

TEST_F(PackFiles, HoldsExactlyTheFilesTheProgramReads) {
  std::vector<std::string> want = packtest::pack_file_names();
  std::sort(want.begin(), want.end());
  std::vector<std::string> have;
  for (const auto& e : std::filesystem::directory_iterator(pack().dir())) have.push_back(e.path().filename().string());
  // Directory order is unspecified, so both lists are sorted. Comparing them whole makes a surplus
  // file fail as well as a missing one.
  std::sort(have.begin(), have.end());
  EXPECT_EQ(have, want);
}

TEST_F(PackFiles, PicturesAreWholeGrhFilesOfTheirSizes) {
  for (const packtest::PictureFile& s : packtest::picture_files()) {
    const std::string& name = s.name;
    SCOPED_TRACE(name);
    std::string bytes = pack().bytes(name);
    Grh g;
    ASSERT_TRUE(packtest::parse_grh(bytes, g)) << "size does not match the header";
    // The whole file, header included, must stay below 64 KiB. A full 320 x 200 screen takes
    // 64,300 bytes.
    EXPECT_LT(bytes.size(), 65536u);
    EXPECT_TRUE(g.reserved_zero);
    EXPECT_GE(g.w, s.min_w);
    EXPECT_GE(g.h, s.min_h);
    EXPECT_LE(g.w, s.max_w);
    EXPECT_LE(g.h, s.max_h);
    // A separate limit, because the largest width and height may not be allowed together.
    // HEAD2.GRH may be 320 wide or 200 high but hold only 3,400 pixels: 199 x 16 = 3,184 fits, 199
    // x 18 = 3,582 does not.
    EXPECT_LE(g.w * g.h, s.max_pixels);
  }
}

TEST_F(PackFiles, PaletteHasSixBitValuesInTheShiftedLayout) {
  std::string pal = pack().bytes("pal");
  ASSERT_EQ(pal.size(), 768u);
  // The loop variable is unsigned on purpose: where char is signed, a byte of 128 or more would
  // turn negative and pass the upper limit.
  for (unsigned char v : pal) EXPECT_LE(v, 63);
  // The last triple is entry 0: black. Entry 15 (text) is white; 255 (the
  // hand-off caption) must show on the blackened screen.
  EXPECT_EQ(pack().colour(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(pack().colour(15), (std::array<int, 3>{63, 63, 63}));
  // The luminance weights 30, 59 and 11 add up to 100, so this asks for more than a grey of level
  // 40 on the 0 to 63 scale.
  EXPECT_GT(pack().luminance(255), 40 * 100);
  // Contest slots and the blink start as the row colour they are set to.
  for (int e = 201; e <= 219; ++e) EXPECT_EQ(pack().colour(e), pack().colour(108)) << e;
  EXPECT_EQ(pack().colour(250), pack().colour(108));
}

// ---- data.dat -----------------------------------------------------------------------
std::vector<std::string> tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> t;
  // Splits at any white space, so line breaks and column alignment in the roster have no effect on
  // the tests.
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

// Accepts a token only when strtol consumes all of it: "12x" stops at the x and is refused. An
// empty string needs its own check, since there the end pointer already rests on the terminating
// zero. v may be changed even when the result is false.
bool integer(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return *end == 0;
}

// Walks the tokens with one shared position, so a missing or extra token shifts everything after
// it. A record takes 38 tokens; eleven records, the end label and 55 colours make 474.
TEST_F(PackFiles, RosterHasElevenRecordsThenTheEndLabelAndFiftyFiveHairColours) {
  std::vector<std::string> t = tokens(pack().bytes("data.dat"));
  size_t at = 0;
  // Past the end this gives an empty string and leaves the position alone, so a short file fails
  // as "not a number" instead of reading outside the vector.
  auto next = [&]() -> std::string { return at < t.size() ? t[at++] : std::string(); };
  // Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
  // value. After a bad token the walk goes on.
  auto number = [&](long lo, long hi) {
    long v = 0;
    std::string s = next();
    EXPECT_TRUE(integer(s, v)) << "not a number: " << s;
    EXPECT_GE(v, lo) << s;
    EXPECT_LE(v, hi) << s;
    return v;
  };
  std::set<std::string> names;
  int records = 0;
  // A token starting with E in the label position ends the records, so no record label may begin
  // with that letter.
  while (at < t.size() && t[at][0] != 'E') {
    SCOPED_TRACE("record " + std::to_string(records + 1));
    next();  // label
    std::string name = next();
    EXPECT_GE(name.size(), 1u);
    EXPECT_LE(name.size(), 9u);
    for (char c : name) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << name;
    names.insert(name);
    next();
    number(1, 55);  // head: picks the hair colour
    next();
    number(0, 319);  // facex
    number(0, 199);  // facey
    for (int pair = 0; pair < 3; ++pair) {
      next();
      number(1, 255);
      number(1, 255);
    }
    next();
    for (int s = 0; s < 3; ++s) {
      std::string form = next();
      EXPECT_EQ(form.size(), 1u) << "form character " << form;
      for (int k = 0; k < 6; ++k) number(-32768, 32767);
    }
    ++records;
    // Stops early when the end label is missed, before the hair colours are taken for more and
    // more records.
    ASSERT_LE(records, 31);
  }
  EXPECT_EQ(records, 11);
  EXPECT_EQ(names.size(), 11u) << "names are distinct";
  // Must be fatal, since the next line indexes the token list directly.
  ASSERT_LT(at, t.size());
  EXPECT_EQ(t[at++][0], 'E');
  for (int h = 0; h < 55; ++h) number(1, 255);
  EXPECT_EQ(at, t.size()) << "nothing after the hair colours";
}

// ---- Sound effects ------------------------------------------------------------------
struct Wave {
  bool ok = false;
  uint32_t rate = 0, samples = 0;
  std::string why;
};

// Goes from the highest byte down, so the result does not depend on the machine's byte order: F8
// 2A gives 0x2AF8 = 11000. The cast prevents sign extension. The caller must make sure that the
// bytes exist.
uint32_t le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

Wave parse_wave(const std::string& b) {
  Wave w;
  // Has to come first: the checks below read fixed offsets up to byte 43. Each failing return sets
  // the reason and then gives back w through the comma operator, with ok still false.
  if (b.size() < 44) return w.why = "shorter than a header", w;
  if (b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return w.why = "not RIFF WAVE", w;
  // The RIFF size leaves out its own 8 bytes, the tag and the size field.
  if (le(b, 4, 4) != b.size() - 8) return w.why = "RIFF size", w;
  if (b.compare(12, 4, "fmt ") || le(b, 16, 4) != 16) return w.why = "format chunk first, 16 bytes", w;
  if (le(b, 20, 2) != 1 || le(b, 22, 2) != 1 || le(b, 34, 2) != 8) return w.why = "8-bit mono PCM", w;
  // With one channel of 8 bits a sample frame is one byte, so bytes per second equal samples per
  // second.
  if (le(b, 32, 2) != 1 || le(b, 28, 4) != le(b, 24, 4)) return w.why = "block align / byte rate", w;
  if (b.compare(36, 4, "data")) return w.why = "data chunk right after the format chunk", w;
  // The samples must run exactly to the end of the file, which rules out further chunks after
  // them.
  if (le(b, 40, 4) != b.size() - 44) return w.why = "data size", w;
  w.rate = le(b, 24, 4);
  w.samples = le(b, 40, 4);
  w.ok = true;
  return w;
}

TEST_F(PackFiles, SoundEffectsAreShortDistinctEightBitMonoWaves) {
  struct Effect {
    const char* name;
    double max_seconds;
  };
  const Effect effects[] = {{"b1.wav", 0.5}, {"b2.wav", 1.0}, {"b3.wav", 0.1}};
  std::set<std::string> seen;
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.name);
    std::string b = pack().bytes(e.name);
    Wave w = parse_wave(b);
    ASSERT_TRUE(w.ok) << w.why;
    EXPECT_EQ(w.rate, 11000u);
    EXPECT_GT(w.samples, 100u);
    // Together with the next line this brackets the length: b3.wav, limited to 0.1 seconds, may
    // have 101 to 1,099 samples.
    EXPECT_LT(w.samples / 11000.0, e.max_seconds);
    // Audible: the samples swing well away from the 128 midpoint.
    int lo = 255, hi = 0;
    for (size_t i = 44; i < b.size(); ++i) {
      lo = std::min(lo, static_cast<int>(static_cast<uint8_t>(b[i])));
      hi = std::max(hi, static_cast<int>(static_cast<uint8_t>(b[i])));
    }
    EXPECT_GT(hi - lo, 40);
    // The set holds whole file contents, so two effects with the same bytes would leave fewer than
    // three entries.
    seen.insert(b);
  }
  EXPECT_EQ(seen.size(), 3u);
}

// ---- The whole pack -----------------------------------------------------------------
// FNV-1a 64 over each file (name, a zero byte, size as 8 bytes little-endian,
// bytes) in name order.
uint64_t checksum(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The hash depends on the order of its input, and directory iteration promises none.
  std::sort(names.begin(), names.end());
  uint64_t h = 0xcbf29ce484222325ULL;
  // FNV-1a mixes the byte in before multiplying, and the unsigned product wraps modulo 2 to the
  // 64th.
  auto eat = [&](uint8_t b) {
    h ^= b;
    h *= 0x100000001b3ULL;
  };
  for (const std::string& n : names) {
    std::string b = packtest::slurp(dir + "/" + n);
    for (char c : n) eat(static_cast<uint8_t>(c));
    eat(0);
    // Shifting fixes the byte order on any machine: a size of 300 feeds 2C, 01 and six zero bytes.
    // With the size in front of the contents, bytes cannot move from one file to the next
    // unnoticed.
    for (int i = 0; i < 8; ++i) eat(static_cast<uint8_t>(static_cast<uint64_t>(b.size()) >> (8 * i)));
    for (char c : b) eat(static_cast<uint8_t>(c));
  }
  return h;
}

// Changed on purpose only, when the pack is redrawn.
constexpr uint64_t kPackChecksum = 0xe5e13554c45eecccULL;

TEST_F(PackFiles, ChecksumIsPinned) {
  uint64_t h = checksum(pack().dir());
  char hex[32];
  // Pads to 16 digits so that the text can be compared with the program's output, which has no 0x
  // prefix and ends in a newline.
  std::snprintf(hex, sizeof hex, "0x%016" PRIx64, h);
  EXPECT_EQ(h, kPackChecksum) << "pack checksum is now " << hex;
  packtest::Outcome printed = packtest::run({packtest::datapack_binary(), "--checksum"});
  EXPECT_EQ(printed.code, 0);
  // datapack computes its checksum itself, so this line fails if its method and the one above
  // drift apart.
  EXPECT_EQ("0x" + printed.out, std::string(hex) + "\n");
}

TEST_F(PackFiles, EveryRunWritesTheSameBytes) {
  const packtest::TempDir scratch;
  const std::string& again = scratch.path();
  ASSERT_EQ(packtest::run({packtest::datapack_binary(), again}).code, 0);
  EXPECT_EQ(checksum(again), checksum(pack().dir()));
  // Writing over an existing pack gives the same files too.
  ASSERT_EQ(packtest::run({packtest::datapack_binary(), again}).code, 0);
  EXPECT_EQ(checksum(again), checksum(pack().dir()));
}

// Needs no generated pack, so it is a plain TEST and runs even when the fixture's setup would
// fail.
TEST(DatapackProgram, ReportsAnUnwritableDirectoryAndBadArguments) {
  const packtest::TempDir scratch;
  const std::string& dir = scratch.path();
  packtest::spit(dir + "/file", "x");
  // The parent is a regular file, so the directory cannot be created whatever rights the user has;
  // removing write permission would not stop an administrator.
  packtest::Outcome r = packtest::run({packtest::datapack_binary(), dir + "/file/sub"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(dir + "/file/sub"), std::string::npos) << r.err;
  // No argument, an unknown option and two directories are all usage errors with code 64, distinct
  // from the 1 of a failed write.
  EXPECT_EQ(packtest::run({packtest::datapack_binary()}).code, 64);
  EXPECT_EQ(packtest::run({packtest::datapack_binary(), "--nonsense"}).code, 64);
  EXPECT_EQ(packtest::run({packtest::datapack_binary(), "a", "b"}).code, 64);
  packtest::Outcome help = packtest::run({packtest::datapack_binary(), "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: datapack OUTDIR"), std::string::npos);
}

}  // namespace
