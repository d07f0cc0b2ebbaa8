// GRH picture files (a picture buffer written whole) and the bitmap font.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fightlib.h"

uint8_t* new_words = nullptr;

namespace {

// A picture buffer's offsets are 16-bit: 300 + width x height stays below
// 65,536, so a header announcing more is no GRH picture, and a larger file
// is no picture file.
constexpr uint32_t kLargestPicture = 65535;

// The file the program could not use: its name on the console, no line end,
// then a key, as the DOS program did; standard error also says why.
void refuse(const char* filename, const char* why) {
  std::fprintf(stderr, "fightfront: %s: %s\n", filename, why);
  emu::console_printf("%s", filename);
  emu::getch();
}

}  // namespace

// Reads a GRH file into pic, header included. A missing file, one that is
// no regular file, one of 65,536 bytes or more (the font sheet: more than
// its buffer), one shorter than its 4 size bytes, or one announcing more
// than pic holds leaves pic as it was: its name is printed and a key
// awaited. A file shorter than its header announces fills what it holds,
// with a warning on standard error.
void load(const char* filename, uint8_t* pic) {
  std::FILE* f = emu::dos_fopen(filename, "rb");
  if (f == nullptr) {
    refuse(filename, emu::file_error(errno));
    return;
  }
  const uint32_t room = pic == nullptr ? 4 : emu::block_room(pic);
  const uint64_t file_bytes = emu::file_bytes(f);
  const uint64_t cap = pic != nullptr && pic == new_words && room != 0 ? room : kLargestPicture;
  if (file_bytes > cap) {
    std::fclose(f);
    char why[120];
    std::snprintf(why, sizeof why, "%llu bytes, more than the %llu a %s may have, not read",
                  static_cast<unsigned long long>(file_bytes), static_cast<unsigned long long>(cap),
                  cap == kLargestPicture ? "picture" : "font sheet");
    refuse(filename, why);
    return;
  }
  uint8_t size[4];
  if (std::fread(size, 1, sizeof size, f) != sizeof size) {
    std::fclose(f);
    refuse(filename, "shorter than a picture header, not read");
    return;
  }
  const uint32_t width = uint32_t{size[0]} << 8 | size[1];
  const uint32_t height = uint32_t{size[2]} << 8 | size[3];
  const uint64_t bytes = kHeaderBytes + uint64_t{width} * height;
  if (bytes > kLargestPicture || (room != 0 && bytes > room)) {
    std::fclose(f);
    refuse(filename, "its header announces a picture larger than its buffer, not read");
    return;
  }
  size_t got = 0;
  if (std::fseek(f, 0, SEEK_SET) == 0) got = std::fread(pic, 1, static_cast<size_t>(bytes), f);
  std::fclose(f);
  if (got < bytes) {
    std::fprintf(stderr,
                 "fightfront: %s: the file holds %zu bytes, its header announces %llu; the rest of the picture is "
                 "left as it was\n",
                 filename, got, static_cast<unsigned long long>(bytes));
  }
}

// Writes the header and pixels of pic, replacing the file; never reads past
// pic's block.
void save(const char* filename, const uint8_t* pic) {
  std::FILE* f = emu::dos_fopen(filename, "wb");
  if (f == nullptr) {
    emu::console_printf("Bad file name: %s\n", filename);
    emu::getch();
    return;
  }
  const uint32_t room = pic == nullptr ? 0 : emu::block_room(pic);
  uint64_t bytes = 0;
  if (pic != nullptr && (room == 0 || room >= 4)) bytes = kHeaderBytes + uint64_t{pic_width(pic)} * pic_height(pic);
  if (room != 0 && bytes > room) bytes = room;
  const bool written = bytes == 0 || std::fwrite(pic, 1, static_cast<size_t>(bytes), f) == bytes;
  if (std::fclose(f) != 0 || !written) std::fprintf(stderr, "fightfront: %s: could not write the picture\n", filename);
}

// Draws strings into back: glyph c is the 5 x 7 cell at ((c mod 16) x 6,
// (c div 16) x 8) of the font sheet, colour 0 transparent, addput and invput
// applying as to any putm; each glyph stands length + 5 pixels after the last.
void wordfm(int16_t x, int16_t y, int16_t length, const char* strings, uint8_t* back) {
  uint8_t* glyph = ualloc(500);
  int32_t at = x;
  for (const char* p = strings; p != nullptr && *p != '\0'; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    getm(static_cast<int16_t>(c % 16 * 6), static_cast<int16_t>(c / 16 * 8), 5, 7, glyph, new_words);
    putm(static_cast<int16_t>(at), y, glyph, back, 0);
    at = static_cast<int16_t>(static_cast<uint16_t>(at + length + 5));  // 16-bit wrap
  }
  emu::farfree(glyph);
}
