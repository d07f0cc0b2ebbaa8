// Indexed PNG files in the web build, where libpng is not at hand: written
// chunk for chunk as libpng writes them (IHDR, PLTE, IDAT in pieces of 8,192
// bytes, IEND; no filter). The zlib stream comes from the JavaScript side
// when it has a zlib deflater (the Node entry bundles one that gives zlib's
// own bytes, so snapshots match the native program's); without one the
// pixels go into stored deflate blocks: a larger file, the same picture.
// Reading PNG files is left to the native tools.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "png.h"
#include "replace_file.h"

namespace {

// Module.deflate(bytes) -> zlib stream (level 6, 32 KiB window), written at
// `dst`; its length, -1 without a deflater, -2 when `cap` is too small.
EM_JS(int, web_deflate, (const uint8_t* src, int n, uint8_t* dst, int cap), {
  if (typeof Module["deflate"] != "function") return -1;
  var z = Module["deflate"](HEAPU8.subarray(src, src + n));
  if (z.length > cap) return -2;
  HEAPU8.set(z, dst);
  return z.length;
});

constexpr size_t kIdatPiece = 8192;  // libpng's compression buffer

constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// One chunk: length, type, data, CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t n) {
  put32(out, static_cast<uint32_t>(n));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (n > 0) out.insert(out.end(), data, data + n);
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = start; i < out.size(); ++i) c = kCrcTable[(c ^ out[i]) & 0xFFu] ^ (c >> 8);
  put32(out, c ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks, for a host without a deflater.
std::vector<uint8_t> stored_zlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;  // Adler-32
  for (uint8_t v : raw) {
    a = (a + v) % 65521u;
    b = (b + a) % 65521u;
  }
  put32(z, (b << 16) | a);
  return z;
}

}  // namespace

namespace common {

namespace {

// The whole PNG file in `file`.
bool encode_png(std::vector<uint8_t>& file, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                const std::vector<PngText>& texts) {
  // The display is the only picture written here: keep well inside 32 bits.
  if (w < 1 || h < 1 || w > 4096 || h > 4096 || pixels == nullptr || rgb8 == nullptr || colours < 1 || colours > 256)
    return false;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < count; ++i)
    if (pixels[i] >= colours) return false;  // an index past the palette makes a broken PNG

  // Rows with filter type 0 in front of each.
  std::vector<uint8_t> raw;
  raw.reserve(count + static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
    raw.insert(raw.end(), row, row + w);
  }
  std::vector<uint8_t> z(raw.size() + raw.size() / 1000 + 64);
  const int n = web_deflate(raw.data(), static_cast<int>(raw.size()), z.data(), static_cast<int>(z.size()));
  if (n >= 0)
    z.resize(static_cast<size_t>(n));
  else
    z = stored_zlib(raw);

  file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const uint32_t uw = static_cast<uint32_t>(w), uh = static_cast<uint32_t>(h);
  const uint8_t head[13] = {static_cast<uint8_t>(uw >> 24),
                            static_cast<uint8_t>(uw >> 16),
                            static_cast<uint8_t>(uw >> 8),
                            static_cast<uint8_t>(uw),
                            static_cast<uint8_t>(uh >> 24),
                            static_cast<uint8_t>(uh >> 16),
                            static_cast<uint8_t>(uh >> 8),
                            static_cast<uint8_t>(uh),
                            8,  // bits a pixel
                            3,  // colour type: palette
                            0,
                            0,
                            0};  // deflate, adaptive filters, no interlace
  put_chunk(file, "IHDR", head, sizeof head);
  put_chunk(file, "PLTE", rgb8, static_cast<size_t>(colours) * 3);
  for (const PngText& t : texts) {  // keyword, NUL, text: as libpng writes tEXt
    if (t.keyword.empty() || t.keyword.size() > 79) return false;
    std::vector<uint8_t> body(t.keyword.begin(), t.keyword.end());
    body.push_back(0);
    body.insert(body.end(), t.text.begin(), t.text.end());
    put_chunk(file, "tEXt", body.data(), body.size());
  }
  for (size_t at = 0; at < z.size(); at += kIdatPiece)
    put_chunk(file, "IDAT", z.data() + at, std::min(kIdatPiece, z.size() - at));
  put_chunk(file, "IEND", nullptr, 0);
  return true;
}

}  // namespace

bool png_write_indexed(const std::string& path, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                       const std::vector<PngText>& texts) {
  std::vector<uint8_t> file;
  return encode_png(file, w, h, pixels, rgb8, colours, texts) && replace_file(path, file.data(), file.size());
}

bool png_write_indexed_to(std::FILE* out, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                          const std::vector<PngText>& texts) {
  std::vector<uint8_t> file;
  return encode_png(file, w, h, pixels, rgb8, colours, texts) &&
         std::fwrite(file.data(), 1, file.size(), out) == file.size();
}

bool png_read_indexed(const std::string& path, IndexedImage& image, std::string& error, uint64_t, const char*) {
  image = IndexedImage{};
  error = path + ": PNG files are read by the native tools only";
  return false;
}

}  // namespace common
