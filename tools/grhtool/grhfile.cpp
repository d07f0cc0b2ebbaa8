/*
 * Reads and writes GRH pictures and palette files, exports pictures as PNG and converts bytes to
 * and from hex text. Loading goes through one bounded reader that also reports whether the file
 * ended within the limit; the format checks then compare that and the size with what the format
 * demands before any result is stored. Failures return false, and the file functions also put a
 * message starting with the path into the error string. Palettes are held in entry order in
 * memory, which differs from their order on disk.
 */
#include "grhfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "files.h"
#include "machine.h"
#include "palette.h"
#include "replace_file.h"

namespace grht {
namespace {

// Reads at most `limit` bytes of an open file; `whole` tells whether the
// file ended within. Closes `f`.
bool read_open(std::FILE* f, const std::string& path, size_t limit, std::vector<uint8_t>& out, bool& whole,
               std::string& error) {
  out.clear();
  uint8_t chunk[65536];
  size_t n = 0;
  // The loop goes on at exactly `limit` bytes because only a further read can tell a file that
  // ends there from a longer one. A 768-byte palette needs a second, empty read, while a 769-byte
  // one passes the limit at once. The overshoot is at most one chunk and is cut off below.
  while (out.size() <= limit && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    out.insert(out.end(), chunk, chunk + n);
  // The error flag has to be fetched before fclose, after which the stream may no longer be used.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = path + ": read error: " + std::strerror(errno);
    return false;
  }
  whole = out.size() <= limit;
  if (!whole) out.resize(limit);
  return true;
}

bool read_bytes(const std::string& path, size_t limit, std::vector<uint8_t>& out, bool& whole, std::string& error) {
  // Tested ahead of opening so that a directory gets a message of its own.
  if (platform::is_directory(path)) {
    error = path + ": is a directory";
    return false;
  }
  std::FILE* f = platform::open_regular_file(path.c_str());
  if (!f) {
    error = path + ": cannot open: " + common::error_text(errno);
    return false;
  }
  return read_open(f, path, limit, out, whole, error);
}

// 768 bytes of 6-bit values, reordered to entry order.
bool decode_pal(const std::string& path, const std::vector<uint8_t>& b, bool whole, std::array<uint8_t, 768>& dac,
                std::string& error) {
  // The reader trims a longer file to the limit, so its size alone would look right; `whole` is
  // what tells the two apart.
  if (!whole || b.size() != 768) {
    error = path + ": not a palette file: a palette has exactly 768 bytes, this file has " +
            (whole ? std::to_string(b.size()) : std::string("more"));
    return false;
  }
  for (size_t i = 0; i < 768; ++i)
    if (b[i] > 63) {
      error = path + ": not a 6-bit palette: byte " + std::to_string(i) + " holds " + std::to_string(b[i]) +
              " (values are 0..63)";
      return false;
    }
  // Entry 0 comes from offset 765, entry 1 from 0 and entry 255 from 762. The copy runs after both
  // checks, so a rejected file leaves `dac` as it was.
  for (int n = 0; n < 256; ++n) std::copy_n(b.begin() + static_cast<long>(pack::pal_offset(n)), 3, dac.begin() + 3 * n);
  return true;
}

}  // namespace

bool Grh::reserved_used() const {
  return std::any_of(reserved.begin(), reserved.end(), [](uint8_t b) { return b != 0; });
}

// `g` is filled only once every check has passed, so a failed read leaves the caller's picture
// unchanged.
bool read_grh(const std::string& path, Grh& g, std::string& error) {
  std::vector<uint8_t> b;
  bool whole = false;
  if (!read_bytes(path, kLimit, b, whole, error)) return false;
  if (b.size() < static_cast<size_t>(kHeader)) {
    error = path + ": not a GRH file: " + std::to_string(b.size()) + " bytes, shorter than the 300-byte header";
    return false;
  }
  // Width and height are stored high byte first: 01 40 00 C8 means 320 x 200, which needs 300 +
  // 64,000 = 64,300 bytes.
  int w = b[0] << 8 | b[1], h = b[2] << 8 | b[3];
  long need = kHeader + static_cast<long>(w) * h;
  if (need >= kLimit) {
    error = path + ": not a GRH file: its header says " + std::to_string(w) + " x " + std::to_string(h) +
            ", too large for a GRH picture (300 + width x height must stay below 65,536)";
    return false;
  }
  // The size must match exactly, so trailing bytes are refused as well as missing ones. Only a
  // file that was read whole and is too short is called truncated.
  if (!whole || static_cast<long>(b.size()) != need) {
    long have = static_cast<long>(b.size());
    if (whole && have < need)
      error = path + ": truncated GRH file: its header says " + std::to_string(w) + " x " + std::to_string(h) + " (" +
              std::to_string(need) + " bytes) but the file has only " + std::to_string(have);
    else
      error = path + ": not a GRH file: its header says " + std::to_string(w) + " x " + std::to_string(h) + " (" +
              std::to_string(need) + " bytes) but the file has " + (whole ? std::to_string(have) : "more");
    return false;
  }
  g.pic.w = w;
  g.pic.h = h;
  std::copy(b.begin() + 4, b.begin() + kHeader, g.reserved.begin());
  g.pic.px.assign(b.begin() + kHeader, b.end());
  return true;
}

bool write_grh(const std::string& path, const Grh& g, std::string& error) {
  const pack::Pic& p = g.pic;
  // The negative tests come first, since a negative size cast to size_t in the last comparison
  // would become huge. That comparison ties the pixel buffer to the stated dimensions.
  if (p.w < 0 || p.h < 0 || p.w > 65535 || p.h > 65535 || kHeader + static_cast<long>(p.w) * p.h >= kLimit ||
      p.px.size() != static_cast<size_t>(p.w) * static_cast<size_t>(p.h)) {
    error = path + ": a " + std::to_string(p.w) + " x " + std::to_string(p.h) +
            " picture does not fit a GRH file (300 + width x height must stay below 65,536)";
    return false;
  }
  std::vector<uint8_t> b = pack::grh_bytes(p);
  // Puts the picture's own header bytes, from offset 4 on, over those grh_bytes produced, so that
  // a picture read and written again keeps them.
  std::copy(g.reserved.begin(), g.reserved.end(), b.begin() + 4);
  if (common::replace_file(path, b.data(), b.size())) return true;
  error = path + ": cannot write: " + common::error_text(errno);
  return false;
}

bool read_pal(const std::string& path, std::array<uint8_t, 768>& dac, std::string& error) {
  std::vector<uint8_t> b;
  bool whole = false;
  return read_bytes(path, 768, b, whole, error) && decode_pal(path, b, whole, dac, error);
}

bool read_dir_pal(const std::string& dir, std::array<uint8_t, 768>& dac, bool& missing, std::string& error) {
  const std::string path = dir + "/pal";
  // Cleared so that an ENOENT left by an earlier call cannot make `missing` true. A missing file
  // still returns false with a message; the flag lets the caller tell that case from a file that
  // cannot be opened or is malformed.
  errno = 0;
  std::FILE* f = emu::dos_fopen(path.c_str(), "rb");
  missing = f == nullptr && errno == ENOENT;
  if (f == nullptr) {
    error = path + ": cannot open: " + common::error_text(errno);
    return false;
  }
  std::vector<uint8_t> b;
  bool whole = false;
  return read_open(f, path, 768, b, whole, error) && decode_pal(path, b, whole, dac, error);
}

bool write_png(const std::string& path, const pack::Pic& pic, const std::array<uint8_t, 768>& dac,
               const std::vector<common::PngText>& texts, std::string& error) {
  uint8_t rgb[768];
  common::dac_to_rgb8(dac.data(), rgb, 256);
  // Cleared so that the message gives a system reason only if this write set one.
  errno = 0;
  if (!common::png_write_indexed(path, pic.w, pic.h, pic.px.data(), rgb, 256, texts)) {
    error = path + ": cannot write the PNG" + (errno ? std::string(": ") + common::error_text(errno) : std::string());
    return false;
  }
  return true;
}

std::string hex_encode(const uint8_t* data, size_t n) {
  std::string s(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    char* at = s.data() + 2 * i;
    // to_chars writes no leading zero, so a value below 16 starts one place later and keeps the
    // '0' already there: 10 becomes "0a", 171 becomes "ab".
    std::to_chars(at + (data[i] < 16 ? 1 : 0), at + 2, data[i], 16);
  }
  return s;
}

bool hex_decode(const std::string& s, uint8_t* out, size_t n) {
  if (s.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char* at = s.data() + 2 * i;
    // Both characters must be consumed: "1g" stops after one and "g1" before the first, and either
    // fails. Upper and lower case are accepted. Bytes decoded before a bad pair stay in `out`, so
    // it is valid only on true.
    if (std::from_chars(at, at + 2, out[i], 16).ptr != at + 2) return false;
  }
  return true;
}

}  // namespace grht
