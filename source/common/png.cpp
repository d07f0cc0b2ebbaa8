// Indexed PNG files through libpng: snapshots and screenshots of the display,
// and the pictures the tools convert.
//
// libpng reports errors by longjmp: every object with a destructor lives
// before the setjmp point, so a jump back to it skips none.
#include "png.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "files.h"
#include "libpng_api.h"
#include "replace_file.h"

namespace common {

namespace {

// Largest picture read: far beyond any screen, small enough that the pixel
// buffer of a hostile file stays reasonable.
constexpr uint32_t kMaxReadSide = 16384;
// Largest chunk other than the picture data, and largest text after
// decompression: texts and colour profiles of real pictures are far smaller,
// and a file claiming more is refused before anything that size is allocated.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
// Text chunks kept at the most; a file with more is refused.
constexpr png_uint_32 kMaxStoredChunks = 256;
// The only ancillary chunks parsed; all others are skipped unread.
constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";

// A keyword libpng writes as it is: 1..79 Latin-1 printable characters, no
// space at either end nor two in a row (it would trim or shorten others).
bool plain_keyword(const std::string& k) {
  if (k.empty() || k.size() > 79 || k.front() == ' ' || k.back() == ' ' || k.find("  ") != std::string::npos)
    return false;
  for (char ch : k) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || (c > 126 && c < 161)) return false;
  }
  return true;
}

struct ErrorSink {
  char message[200] = {};
};

void on_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink != nullptr) std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// The part of the write that may longjmp; plain data only.
bool write_png_file(std::FILE* f, int w, int h, png_bytep* rows, const png_color* palette, int colours, png_textp texts,
                    int text_count) {
  ErrorSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  if (text_count > 0) png_set_text(png, info, texts, text_count);  // written ahead of the picture data
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);      // best for indexed pictures
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct ReadResult {
  bool ok = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int palette_size = 0;
  png_color palette[256] = {};
  ErrorSink sink;
};

// Reads the header, checks it, sizes `pixels`, reads the rows, then the
// texts of both sides of the picture data. Plain data only inside; the
// vectors are owned by the caller.
void read_png_file(std::FILE* f, ReadResult& r, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows,
                   std::vector<PngText>& texts, uint64_t max_pixels, const char* too_large_for) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.sink, on_error, on_warning);
  if (png == nullptr) {
    std::snprintf(r.sink.message, sizeof r.sink.message, "out of memory");
    return;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(r.sink.message, sizeof r.sink.message, "out of memory");
    return;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_init_io(png, f);
  png_set_sig_bytes(png, 8);
  // The sides are checked below, with a message that gives them; libpng's
  // own limit only says "Invalid IHDR data".
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxStoredChunks);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTextChunks, 3);
  // What libpng calls benign errors fail the read: as mere warnings, a chunk
  // over the size limit would still be allocated at its claimed size, and a
  // damaged or oversized text would be dropped. So does a damaged chunk.
  png_set_benign_errors(png, 0);
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);

  int bit_depth = 0;
  int colour_type = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &r.width, &r.height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);
  if (colour_type != PNG_COLOR_TYPE_PALETTE) {
    std::snprintf(r.sink.message, sizeof r.sink.message,
                  "not an indexed (palette) PNG; the picture must use a palette of at most 256 colours");
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  if (r.width > kMaxReadSide || r.height > kMaxReadSide || static_cast<uint64_t>(r.width) * r.height > max_pixels) {
    std::snprintf(r.sink.message, sizeof r.sink.message, "%u x %u is too large for %s", r.width, r.height,
                  too_large_for);
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_colorp plte = nullptr;
  int plte_size = 0;
  if (png_get_PLTE(png, info, &plte, &plte_size) != PNG_INFO_PLTE || plte_size < 1 || plte_size > 256) {
    std::snprintf(r.sink.message, sizeof r.sink.message, "indexed PNG without a palette");
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  r.palette_size = plte_size;
  std::memcpy(r.palette, plte, sizeof(png_color) * static_cast<size_t>(plte_size));

  if (bit_depth < 8) png_set_packing(png);  // one index a byte
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  // The vectors were made before the setjmp point; growing them here may
  // throw std::bad_alloc, which is no longjmp and unwinds normally.
  pixels.assign(static_cast<size_t>(r.width) * r.height, 0);
  rows.resize(r.height);
  for (png_uint_32 y = 0; y < r.height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * r.width;
  png_read_image(png, rows.data());
  png_read_end(png, info);  // texts after the picture data join those before it
  png_textp text = nullptr;
  const int text_count = png_get_text(png, info, &text, nullptr);
  for (int i = 0; i < text_count; ++i) texts.push_back({text[i].key, text[i].text != nullptr ? text[i].text : ""});
  png_destroy_read_struct(&png, &info, nullptr);
  r.ok = true;
}

}  // namespace

bool png_write_indexed_to(std::FILE* out, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                          const std::vector<PngText>& texts) {
  if (w < 1 || h < 1 || w > 65535 || h > 65535 || pixels == nullptr || rgb8 == nullptr || colours < 1 || colours > 256)
    return false;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < count; ++i)
    if (pixels[i] >= colours) return false;  // an index past the palette makes a broken PNG

  png_color palette[256];
  for (int i = 0; i < colours; ++i) palette[i] = {rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2]};
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * w);
  std::vector<png_text> chunks(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i].text;
    if (!plain_keyword(texts[i].keyword) || text.find('\0') != std::string::npos ||
        texts[i].keyword.size() + 1 + text.size() > kMaxChunkBytes)  // more than a read takes
      return false;
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<char*>(texts[i].keyword.c_str());  // libpng copies both
    chunks[i].text = const_cast<char*>(text.c_str());
    chunks[i].text_length = text.size();
  }

  return write_png_file(out, w, h, rows.data(), palette, colours, chunks.data(), static_cast<int>(chunks.size()));
}

bool png_write_indexed(const std::string& path, int w, int h, const uint8_t* pixels, const uint8_t* rgb8, int colours,
                       const std::vector<PngText>& texts) {
  OnePieceFile file;
  if (!file.open(path)) return false;
  if (!png_write_indexed_to(file.stream(), w, h, pixels, rgb8, colours, texts)) {
    const int saved = errno;
    file.abandon();
    errno = saved;
    return false;
  }
  return file.commit();
}

bool png_read_indexed(const std::string& path, IndexedImage& image, std::string& error, uint64_t max_pixels,
                      const char* too_large_for) {
  image = IndexedImage{};
  error.clear();
  std::FILE* f = platform::open_regular_file(path.c_str());
  if (f == nullptr) {
    error = path + ": cannot open: " + error_text(errno);
    return false;
  }
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, f) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(f);
    error = path + ": not a PNG file";
    return false;
  }
  ReadResult result;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  std::vector<PngText> texts;
  read_png_file(f, result, pixels, rows, texts, max_pixels, too_large_for);
  std::fclose(f);
  if (!result.ok) {
    error = path + ": " + (result.sink.message[0] != '\0' ? result.sink.message : "cannot read the PNG");
    return false;
  }
  for (uint8_t index : pixels) {
    if (index >= result.palette_size) {
      error = path + ": pixel index " + std::to_string(index) + " is past the palette of " +
              std::to_string(result.palette_size) + " colours";
      return false;
    }
  }
  image.width = static_cast<int>(result.width);
  image.height = static_cast<int>(result.height);
  image.pixels = std::move(pixels);
  image.texts = std::move(texts);
  image.palette.resize(static_cast<size_t>(result.palette_size) * 3);
  for (int i = 0; i < result.palette_size; ++i) {
    image.palette[3 * i] = result.palette[i].red;
    image.palette[3 * i + 1] = result.palette[i].green;
    image.palette[3 * i + 2] = result.palette[i].blue;
  }
  return true;
}

}  // namespace common
