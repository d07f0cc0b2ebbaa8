#include "grhfile.h"


#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "replace_file.h"
#include "png.h"

namespace grht {
namespace {

// Reads at most `limit` bytes; `whole` tells whether the file ended within.
bool read_bytes(const std::string& path, size_t limit, std::vector<uint8_t>& out, bool& whole, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  out.clear();
  uint8_t chunk[65536];
  size_t n = 0;
  while (out.size() <= limit && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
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

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  if (common::replace_file(path, bytes.data(), bytes.size())) return true;
  error = path + ": cannot write: " + std::strerror(errno);
  return false;
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void put_be32(std::vector<uint8_t>& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kMaxPng = 64u * 1024 * 1024;

// Walks the chunks of a PNG file image; calls fn(type, data offset, length)
// for each until it returns false. False with `error` set when the chunk
// list runs past the file.
template <typename Fn>
bool walk_chunks(const std::string& path, const std::vector<uint8_t>& b, std::string& error, Fn fn) {
  if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) {
    error = path + ": not a PNG file";
    return false;
  }
  size_t at = 8;
  while (at + 12 <= b.size()) {
    uint32_t len = be32(&b[at]);
    if (len > b.size() - at - 12) break;
    std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
    if (!fn(type, at, static_cast<size_t>(len))) return true;
    if (type == "IEND") return true;
    at += 12 + len;
  }
  error = path + ": broken PNG: its chunks run past the end of the file";
  return false;
}

}  // namespace

bool Grh::reserved_used() const {
  return std::any_of(reserved.begin(), reserved.end(), [](uint8_t b) { return b != 0; });
}

bool read_grh(const std::string& path, Grh& g, std::string& error) {
  std::vector<uint8_t> b;
  bool whole = false;
  if (!read_bytes(path, kLimit, b, whole, error)) return false;
  if (b.size() < static_cast<size_t>(kHeader)) {
    error = path + ": not a GRH file: " + std::to_string(b.size()) +
            " bytes, shorter than the 300-byte header";
    return false;
  }
  int w = b[0] << 8 | b[1], h = b[2] << 8 | b[3];
  long need = kHeader + static_cast<long>(w) * h;
  if (need >= kLimit) {
    error = path + ": not a GRH file: its header says " + std::to_string(w) + " x " + std::to_string(h) +
            ", too large for a GRH picture (300 + width x height must stay below 65,536)";
    return false;
  }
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
  g.w = w;
  g.h = h;
  std::copy(b.begin() + 4, b.begin() + kHeader, g.reserved.begin());
  g.px.assign(b.begin() + kHeader, b.end());
  return true;
}

bool write_grh(const std::string& path, const Grh& g, std::string& error) {
  if (g.w < 0 || g.h < 0 || g.w > 65535 || g.h > 65535 || kHeader + static_cast<long>(g.w) * g.h >= kLimit ||
      g.px.size() != static_cast<size_t>(g.w) * static_cast<size_t>(g.h)) {
    error = path + ": a " + std::to_string(g.w) + " x " + std::to_string(g.h) +
            " picture does not fit a GRH file (300 + width x height must stay below 65,536)";
    return false;
  }
  std::vector<uint8_t> b(kHeader + g.px.size());
  b[0] = static_cast<uint8_t>(g.w >> 8);
  b[1] = static_cast<uint8_t>(g.w);
  b[2] = static_cast<uint8_t>(g.h >> 8);
  b[3] = static_cast<uint8_t>(g.h);
  std::copy(g.reserved.begin(), g.reserved.end(), b.begin() + 4);
  std::copy(g.px.begin(), g.px.end(), b.begin() + kHeader);
  return write_whole(path, b, error);
}

bool read_pal(const std::string& path, std::array<uint8_t, 768>& dac, std::string& error) {
  std::vector<uint8_t> b;
  bool whole = false;
  if (!read_bytes(path, 768, b, whole, error)) return false;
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
  // Triple k is entry k + 1; the last triple is entry 0.
  for (int n = 0; n < 256; ++n) {
    size_t at = n == 0 ? 765 : static_cast<size_t>(3 * (n - 1));
    for (int c = 0; c < 3; ++c) dac[static_cast<size_t>(3 * n + c)] = b[at + static_cast<size_t>(c)];
  }
  return true;
}

std::string find_in_dir(const std::string& dir, const std::string& name) {
  std::error_code ec;
  std::string exact = (std::filesystem::path(dir) / name).string();
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string want = lower(name), found;
  for (auto it = std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (lower(n) == want && it->is_regular_file(ec) && (found.empty() || n < found)) found = n;
  }
  return found.empty() ? std::string() : (std::filesystem::path(dir) / found).string();
}

bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& px,
               const std::array<uint8_t, 768>& dac, std::string& error) {
  uint8_t rgb[768];
  common::dac_to_rgb8(dac.data(), rgb, 256);
  errno = 0;
  if (!common::png_write_indexed(path, w, h, px.data(), rgb, 256)) {
    error = path + ": cannot write the PNG" + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

bool png_add_text(const std::string& path, const std::string& keyword, const std::string& text, std::string& error) {
  std::vector<uint8_t> b;
  bool whole = false;
  if (!read_bytes(path, kMaxPng, b, whole, error)) return false;
  size_t iend = 0;
  if (!walk_chunks(path, b, error, [&](const std::string& type, size_t at, size_t) {
        if (type == "IEND") iend = at;
        return true;
      }))
    return false;
  if (iend == 0) {
    error = path + ": broken PNG: no IEND chunk";
    return false;
  }
  std::vector<uint8_t> chunk;
  put_be32(chunk, static_cast<uint32_t>(keyword.size() + 1 + text.size()));
  for (char c : std::string("tEXt") + keyword) chunk.push_back(static_cast<uint8_t>(c));
  chunk.push_back(0);
  for (char c : text) chunk.push_back(static_cast<uint8_t>(c));
  put_be32(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
  b.insert(b.begin() + static_cast<long>(iend), chunk.begin(), chunk.end());
  return write_whole(path, b, error);
}

bool png_find_text(const std::string& path, const std::string& keyword, std::string& text, std::string& error) {
  std::vector<uint8_t> b;
  bool whole = false;
  error.clear();
  if (!read_bytes(path, kMaxPng, b, whole, error)) return false;
  bool found = false;
  if (!walk_chunks(path, b, error, [&](const std::string& type, size_t at, size_t len) {
        if (type != "tEXt") return true;
        const char* data = reinterpret_cast<const char*>(&b[at + 8]);
        size_t k = 0;
        while (k < len && data[k] != 0) ++k;
        if (k < len && std::string(data, k) == keyword) {
          text.assign(data + k + 1, len - k - 1);
          found = true;
          return false;
        }
        return true;
      }))
    return false;
  return found;
}

std::string hex_encode(const uint8_t* data, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[data[i] >> 4];
    s += kDigits[data[i] & 15];
  }
  return s;
}

bool hex_decode(const std::string& s, uint8_t* out, size_t n) {
  if (s.size() != 2 * n) return false;
  auto val = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < n; ++i) {
    int hi = val(s[2 * i]), lo = val(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

}  // namespace grht
