// Shared fixture of the library tests: a machine at power-on, the library's
// globals at their start values, and a fresh temporary directory as the
// current directory for the files a test writes and reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fightlib.h"
#include "temp_dir.h"

// ---- helpers ----
// A far-heap picture buffer of exactly 300 + w * h bytes (or `bytes`).
inline uint8_t* make_pic(int w, int h, uint8_t fill = 0, uint32_t bytes = 0) {
  const uint32_t size = bytes != 0 ? bytes : static_cast<uint32_t>(kHeaderBytes + w * h);
  auto* p = static_cast<uint8_t*>(emu::farmalloc(size));
  p[0] = static_cast<uint8_t>(w >> 8);
  p[1] = static_cast<uint8_t>(w & 0xFF);
  p[2] = static_cast<uint8_t>(h >> 8);
  p[3] = static_cast<uint8_t>(h & 0xFF);
  if (size > static_cast<uint32_t>(kHeaderBytes)) std::memset(p + kHeaderBytes, fill, size - kHeaderBytes);
  return p;
}

inline uint8_t& px(uint8_t* pic, int c, int r) { return pic[kHeaderBytes + r * pic_width(pic) + c]; }

using fftest::write_file;
inline std::vector<uint8_t> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::reset_for_tests();
    reset_library();
  }
  void TearDown() override {
    emu::reset_for_tests();
    reset_library();
  }

  // The library as at program load, with the row table that ini sets up.
  static void reset_library() {
    ResetLibrary();
    for (int y = 0; y < 200; ++y) ymode[y] = static_cast<uint16_t>(y * 320);
  }

  fftest::TempDir dir_;
  fftest::CurrentDir in_dir_{dir_.path()};
};
