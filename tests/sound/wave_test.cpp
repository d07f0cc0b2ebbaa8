// LoadWave: 8-bit mono PCM WAVE files into signed samples, and a null result
// (never a crash, never a read past the file) for everything else.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <utility>

#include "machine.h"
#include "sbkit.h"
#include "sbmix.h"
#include "sound_test_util.h"
#include "temp_dir.h"

namespace {

using fftest::TempDir;
using soundtest::MakeWave;
using soundtest::WaveFields;

// LoadWave and ParseWave hand out raw blocks that the caller must give back through SBFreeWave. As
// a unique_ptr deleter this also happens when an assertion fails, and it is not called for a null
// result.
struct Freer {
  void operator()(int8_t* p) const { SBFreeWave(p); }
};
using Samples = std::unique_ptr<int8_t, Freer>;

// The two lists match entry by entry: signed = raw - 128, so 0 gives -128, 127 gives -1, 128 gives
// 0 and 200 gives 72. Change them together.
const std::vector<uint8_t> kRaw = {0, 1, 127, 128, 129, 255, 200};
const std::vector<int8_t> kSigned = {-128, -127, -1, 0, 1, 127, 72};

// The null and length checks are ASSERTs because they guard the range below: without them a null
// pointer or too large an n would be read through. A failed ASSERT leaves only this helper, not
// the calling test.
void ExpectSamples(const int8_t* got, uint32_t n, const std::vector<int8_t>& want) {
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(n, want.size());
  EXPECT_EQ(std::vector<int8_t>(got, got + n), want);
}

// `what` also becomes the test name suffix, so it must be unique within the list and hold only
// letters, digits and underscores, as GoogleTest demands.
struct GoodCase {
  const char* what;
  WaveFields fields;
};
// The case by its name in test listings, not as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.what; }

class GoodWave : public ::testing::TestWithParam<GoodCase> {};

// The same bytes go through the file loader and the memory parser, and both must agree with
// kSigned. The lengths start at 99, so a call that leaves its output untouched fails against the
// expected 7.
TEST_P(GoodWave, LoadsSignedSamples) {
  TempDir dir;
  const auto bytes = MakeWave(GetParam().fields);
  const std::string file = dir.write("b1.wav", bytes);
  uint32_t n = 99;
  Samples s(LoadWave(file.c_str(), &n));
  ExpectSamples(s.get(), n, kSigned);

  uint32_t m = 99;
  Samples t(sbmix::ParseWave(bytes.data(), bytes.size(), &m));
  ExpectSamples(t.get(), m, kSigned);
}

WaveFields Of(std::vector<uint8_t> samples) {
  WaveFields w;
  w.samples = std::move(samples);
  return w;
}
WaveFields Good() { return Of(kRaw); }
// Takes a plain function pointer, so only lambdas without captures fit. Each call changes its own
// fresh copy of the good fields.
WaveFields With(void (*change)(WaveFields&)) {
  WaveFields w = Good();
  change(w);
  return w;
}

// fmt18 and fmtOddPadded both place the "data" tag at offset 38: 12 bytes of RIFF header, 8 of
// chunk header, then 18 of body, or 17 and a pad byte. A loader that skips the odd size without
// rounding it up looks one byte too early.
INSTANTIATE_TEST_SUITE_P(Files, GoodWave,
                         ::testing::Values(GoodCase{"plain", Good()},
                                           // The header's rate is not checked: every effect plays at 11,000.
                                           GoodCase{"rate22050", With([](WaveFields& w) { w.rate = 22050; })},
                                           GoodCase{"fmt18", With([](WaveFields& w) { w.fmt_size = 18; })},
                                           GoodCase{"fmtOddPadded", With([](WaveFields& w) { w.fmt_size = 17; })},
                                           GoodCase{"chunkAfterData", With([](WaveFields& w) {
                                                      // A complete 12-byte chunk follows the samples. The
                                                      // result must still have 7 samples, so the length
                                                      // has to come from the data chunk and not from the
                                                      // rest of the file.
                                                      w.after = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 1, 2, 3, 4};
                                                    })}),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

// The shortest data that loads; with no samples at all the file is refused (noSamples below).
TEST(LoadWave, OneSampleIsMinus128) {
  TempDir dir;
  uint32_t n = 0;
  Samples s(LoadWave(dir.write("x.wav", MakeWave(Of({0}))).c_str(), &n));
  ExpectSamples(s.get(), n, {-128});
}

TEST(LoadWave, FindsTheFileInAnyCase) {
  // Data sets copied from DOS disks are upper case; the program gives the
  // kit its DOS-style opener.
  TempDir dir;
  // Written in upper case but asked for in lower case, so on a case-sensitive file system a plain
  // open would miss it.
  dir.write("B2.WAV", MakeWave(Good()));
  SBFileOpener(emu::dos_fopen);
  uint32_t n = 0;
  Samples s(LoadWave(dir.file("b2.wav").c_str(), &n));
  // The opener is a setting of the kit, not an argument of LoadWave, so it is withdrawn here
  // before other tests load files.
  SBFileOpener(nullptr);
  ExpectSamples(s.get(), n, kSigned);
}

// A file that is not there sets the length to 1, while one with unusable contents sets it to 0
// (GivesNull). Both return null, so only the length tells them apart.
TEST(LoadWave, MissingFileSetsLengthOne) {
  TempDir dir;
  uint32_t n = 77;
  EXPECT_EQ(LoadWave(dir.file("b3.wav").c_str(), &n), nullptr);
  EXPECT_EQ(n, 1u);
}

TEST(LoadWave, DirectoryIsNoWave) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("b1.wav"));
  uint32_t n = 77;
  EXPECT_EQ(LoadWave(dir.file("b1.wav").c_str(), &n), nullptr);
  // Only requires that the length was written. Whether opening a directory fails, or just reading
  // from it, differs between systems.
  EXPECT_NE(n, 77u);
}

// Holds finished bytes, not WaveFields, because several cases cut or patch a complete file in ways
// the fields cannot express.
struct BadCase {
  const char* what;
  std::vector<uint8_t> bytes;
};
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

std::vector<uint8_t> Bytes(void (*change)(WaveFields&)) { return MakeWave(With(change)); }
// Overwrites four bytes in little-endian order, as RIFF stores its sizes. It works on a copy, so
// kGood stays intact; at + 4 must not exceed the size.
std::vector<uint8_t> Patch32(std::vector<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  return b;
}
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n) {
  b.resize(n);
  return b;
}

class BadWave : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadWave, GivesNull) {
  TempDir dir;
  const auto& bytes = GetParam().bytes;
  const std::string file = dir.write("b1.wav", bytes);
  uint32_t n = 77;
  EXPECT_EQ(LoadWave(file.c_str(), &n), nullptr);
  EXPECT_EQ(n, 0u);

  // The same from memory, in a block exactly the file's size (ASan sees any
  // read past it).
  auto copy = std::make_unique<uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
  // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  n = 77;
  EXPECT_EQ(sbmix::ParseWave(copy.get(), bytes.size(), &n), nullptr);
  EXPECT_EQ(n, 0u);
}

// 51 bytes: 12 RIFF header, 8 + 16 format chunk, 8 data header, 7 samples. The cuts and patches
// below count on these offsets. It is built from kRaw during static initialisation, so it must
// stay below it.
const std::vector<uint8_t> kGood = MakeWave(Good());

// The sizes probe the borders. In fmtPastEnd, 20 + 0xFFFFFFF0 wraps to 4 in 32-bit arithmetic and
// would seem to lie inside the file. fmtUpToTheEnd declares 31 bytes, ending exactly at byte 51
// with no room for a data chunk. dataPastEnd claims 8 samples where 7 exist.
INSTANTIATE_TEST_SUITE_P(
    Files, BadWave,
    ::testing::Values(
        BadCase{"empty", {}}, BadCase{"riffOnly", Cut(kGood, 4)}, BadCase{"truncatedHeader", Cut(kGood, 11)},
        BadCase{"noRiff", Bytes([](WaveFields& w) { w.riff = "RIFX"; })},
        BadCase{"noWave", Bytes([](WaveFields& w) { w.wave = "AVI "; })}, BadCase{"noFmtChunk", Cut(kGood, 12)},
        BadCase{"truncatedFmtHeader", Cut(kGood, 18)}, BadCase{"truncatedFmt", Cut(kGood, 30)},
        BadCase{"fmtTooShort", Bytes([](WaveFields& w) { w.fmt_size = 14; })},
        BadCase{"fmtPastEnd", Patch32(kGood, 16, 0xFFFFFFF0u)},
        BadCase{"fmtUpToTheEnd", Patch32(kGood, 16, static_cast<uint32_t>(kGood.size() - 20))},
        BadCase{"otherFirstChunk", Bytes([](WaveFields& w) { w.fmt = "fact"; })},
        BadCase{"stereo", Bytes([](WaveFields& w) { w.channels = 2; })},
        BadCase{"sixteenBit", Bytes([](WaveFields& w) { w.bits = 16; })},
        BadCase{"floatFormat", Bytes([](WaveFields& w) { w.format = 3; })},
        BadCase{"adpcm", Bytes([](WaveFields& w) { w.format = 2; })}, BadCase{"extensible", Bytes([](WaveFields& w) {
                                                                                w.format = 0xFFFE;
                                                                                w.fmt_size = 40;
                                                                              })},
        BadCase{"chunkBetweenFmtAndData",
                Bytes([](WaveFields& w) { w.between = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'}; })},
        BadCase{"noDataChunk", Cut(kGood, 36)}, BadCase{"truncatedDataHeader", Cut(kGood, 40)},
        BadCase{"dataPastEnd", Bytes([](WaveFields& w) { w.data_length = 8; })},
        BadCase{"dataLengthHuge", Bytes([](WaveFields& w) { w.data_length = 0xFFFFFFFFu; })},
        BadCase{"samplesCut", Cut(kGood, kGood.size() - 1)}, BadCase{"noSamples", MakeWave(WaveFields{})}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace
