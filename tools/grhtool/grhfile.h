// GRH pictures and "pal" palettes for grhtool, read strictly: every reader
// checks sizes against the file and reports problems as "path: what is
// wrong". PNG files go through common's libpng code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "art.h"
#include "png.h"

namespace grht {

inline constexpr int kHeader = 300;
inline constexpr int kReserved = 296;
inline constexpr long kLimit = 65536;  // 300 + width x height stays below this

struct Grh {
  pack::Pic pic;
  std::array<uint8_t, kReserved> reserved{};

  bool reserved_used() const;
};

// Reads a GRH file: at least the header, exactly 300 + w x h bytes, and
// below 65,536 bytes.
bool read_grh(const std::string& path, Grh& g, std::string& error);
bool write_grh(const std::string& path, const Grh& g, std::string& error);

// Reads a "pal" file (768 bytes of 6-bit values; triple k is entry k + 1,
// the last triple entry 0) into `dac`, entry 0 first.
bool read_pal(const std::string& path, std::array<uint8_t, 768>& dac, std::string& error);
// The "pal" of a data directory, found whatever its letter case as the
// program finds its data files. `missing` tells that there is none.
bool read_dir_pal(const std::string& dir, std::array<uint8_t, 768>& dac, bool& missing, std::string& error);

// Writes the picture as an indexed PNG with the 256 colours of `dac` (6-bit,
// entry order) and the given text chunks.
bool write_png(const std::string& path, const pack::Pic& pic, const std::array<uint8_t, 768>& dac,
               const std::vector<common::PngText>& texts, std::string& error);

// The text chunk that carries a GRH's reserved header bytes, as hexadecimal.
inline constexpr const char* kReservedKeyword = "GRH reserved";

std::string hex_encode(const uint8_t* data, size_t n);
bool hex_decode(const std::string& s, uint8_t* out, size_t n);

}  // namespace grht
