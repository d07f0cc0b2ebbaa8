// Indexed PNG files (libpng): snapshots, screenshots and the picture tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace common {

// A PNG text chunk: a keyword of 1..79 Latin-1 characters (no space at
// either end, no two in a row) and a text without NUL bytes.
struct PngText {
  std::string keyword;
  std::string text;
};

// Writes an 8-bit indexed PNG of w x h pixels (row by row, `w` bytes a row)
// with `colours` palette entries given as 8-bit red, green, blue triples,
// and `texts` as uncompressed tEXt chunks ahead of the picture data.
// Written in one piece (OnePieceFile, replace_file.h). False on failure,
// a keyword libpng would alter or a chunk png_read_indexed would refuse
// included.
bool png_write_indexed(const std::string& path, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                       const std::vector<PngText>& texts = {});
// The same PNG written to an open stream, which the caller closes.
bool png_write_indexed_to(std::FILE* out, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                          const std::vector<PngText>& texts = {});

// The DAC's 6-bit components as 8-bit ones: v * 255 / 63, rounded.
void dac_to_rgb8(const uint8_t* dac6, uint8_t* rgb8, int colours);

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;   // width * height indices
  std::vector<uint8_t> palette;  // 8-bit RGB triples
  std::vector<PngText> texts;    // tEXt, zTXt and iTXt chunks, before and after the picture data
};

// Reads a PNG. Fails (with `error` set) when the file cannot be read or is
// no regular file, is no PNG, is damaged (a CRC error in any chunk), claims
// a chunk other than the picture data larger than 1 MiB, or is not a
// palette-indexed image with 8 or fewer bits per pixel. The picture's size
// is checked from its header before anything is decoded: wider or higher
// than 16,384 pixels, or more than `max_pixels`, it is refused with both
// sizes in `error` ("W x H is too large for " + `too_large_for`).
inline constexpr uint64_t kMaxPngPixels = 64ull * 1024 * 1024;
bool png_read_indexed(const std::string& path, IndexedImage& image, std::string& error,
                      uint64_t max_pixels = kMaxPngPixels,
                      const char* too_large_for = "this reader (at most 16,384 pixels a side and 67,108,864 in all)");

}  // namespace common
