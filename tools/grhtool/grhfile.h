// GRH pictures, "pal" palettes and the PNG text chunk that carries a GRH's
// reserved header bytes, for grhtool. Every reader checks sizes against the
// file and reports problems as "path: what is wrong".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace grht {

inline constexpr int kHeader = 300;
inline constexpr int kReserved = 296;
inline constexpr long kLimit = 65536;  // 300 + width x height stays below this

struct Grh {
  int w = 0;
  int h = 0;
  std::array<uint8_t, kReserved> reserved{};
  std::vector<uint8_t> px;

  bool reserved_used() const;
};

// Reads a GRH file: at least the header, exactly 300 + w x h bytes, and
// below 65,536 bytes.
bool read_grh(const std::string& path, Grh& g, std::string& error);
bool write_grh(const std::string& path, const Grh& g, std::string& error);

// Reads a "pal" file (768 bytes of 6-bit values; triple k is entry k + 1,
// the last triple entry 0) into `dac`, entry 0 first.
bool read_pal(const std::string& path, std::array<uint8_t, 768>& dac, std::string& error);

// The file `name` in `dir`, matched without regard to letter case; empty if
// there is none.
std::string find_in_dir(const std::string& dir, const std::string& name);

// Writes an indexed PNG with the 256 colours of `dac` (6-bit, entry order).
bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& px,
               const std::array<uint8_t, 768>& dac, std::string& error);

// Adds a tEXt chunk (keyword, text) before the PNG's IEND chunk.
bool png_add_text(const std::string& path, const std::string& keyword, const std::string& text, std::string& error);
// Finds the tEXt chunk with that keyword. False if there is none; `error`
// is set only when the file cannot be read or its chunks are broken.
bool png_find_text(const std::string& path, const std::string& keyword, std::string& text, std::string& error);

inline constexpr const char* kReservedKeyword = "GRH reserved";

std::string hex_encode(const uint8_t* data, size_t n);
bool hex_decode(const std::string& s, uint8_t* out, size_t n);

}  // namespace grht
