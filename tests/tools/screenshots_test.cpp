// The screenshot tools: state2png turns a state file into the PNG of the
// display it holds; both it and the script answer a wrong command line with
// exit code 64.
#include <gtest/gtest.h>

#include "machine.h"
#include "pack_fixture.h"
#include "png.h"

namespace {

// The success case comes first, on a state built by hand; the table after it covers failures of
// both tools, each run as a separate process.
TEST(Screenshots, State2pngWritesTheDisplayOfAStateFile) {
  const packtest::TempDir scratch;
  const std::string& dir = scratch.path();
  ASSERT_FALSE(dir.empty());
  std::string state(emu::kStateBytes, '\0');
  // 251 does not divide the row width, so each row starts at a different value and a wrong width
  // or offset would show in the comparison.
  for (int i = 0; i < emu::kScreenBytes; ++i) state[static_cast<size_t>(i)] = static_cast<char>(i % 251);
  // Palette components take 6-bit values, 0 to 63.
  for (int k = 0; k < 768; ++k) state[static_cast<size_t>(emu::kScreenBytes + k)] = static_cast<char>(k % 64);
  state.back() = 0x13;
  packtest::spit(dir + "/run.vga", state);
  // One byte short, so the tool has to refuse it by size.
  packtest::spit(dir + "/short.vga", state.substr(1));

  packtest::Outcome r = packtest::run({STATE2PNG_BINARY, dir + "/run.vga", dir + "/run.png"});
  ASSERT_EQ(r.code, 0) << r.err;
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(dir + "/run.png", image, error)) << error;
  ASSERT_EQ(image.width, emu::kScreenWidth);
  ASSERT_EQ(image.height, emu::kScreenHeight);
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(state.begin(), state.begin() + emu::kScreenBytes));
  ASSERT_EQ(image.palette.size(), 768u);
  // Six-bit values are scaled to eight bits with rounding: 1 gives (255 + 31) / 63 = 4, and 63
  // gives 255.
  for (int k : {0, 1, 63, 64, 767}) EXPECT_EQ(image.palette[static_cast<size_t>(k)], (k % 64 * 255 + 31) / 63) << k;

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // part of standard error
  };
  // Code 64 means a wrong number of arguments; code 1 means the arguments were accepted but a file
  // was not.
  const std::vector<Case> cases = {
      {{STATE2PNG_BINARY, dir + "/short.vga", dir + "/o.png"}, 1, "not a state file (64768 bytes"},
      {{STATE2PNG_BINARY, dir + "/missing.vga", dir + "/o.png"}, 1, "cannot open"},
      {{STATE2PNG_BINARY, dir + "/run.vga"}, 64, "usage: state2png"},
      {{"/bin/bash", SCREENSHOTS_SCRIPT, "a", "b"}, 64, "make-screenshots.sh FIGHTFRONT STATE2PNG DATA OUTDIR"},
      {{"/bin/bash", SCREENSHOTS_SCRIPT, "a", "b", "c", "d"}, 1, "a is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    packtest::Outcome o = packtest::run(c.args);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // The failing conversions must not leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir + "/o.png"));
}

}  // namespace
