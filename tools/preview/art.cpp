// The preview's pictures and roster, read from the data pack on the
// emulated PC: the files found as the front end finds them, each checked
// against what its kind may hold before it is read.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fightlib.h"
#include "frontend.h"
#include "preview.h"

namespace preview {

namespace {

// A GRH file: a picture buffer written whole; its offsets are 16-bit, so the
// file stays below 65,536 bytes.
constexpr uint64_t kLargestPicture = 65535;
constexpr int kPaletteBytes = 768;

std::string problem(const char* name, const std::string& what) { return std::string(name) + ": " + what; }

// Reads the GRH file `name` into a far-heap block of its header's size.
bool read_picture(const char* name, uint8_t*& pic, std::string& error) {
  std::FILE* f = emu::dos_fopen(name, "rb");
  if (f == nullptr) {
    error = problem(name, emu::file_error(errno));
    return false;
  }
  const uint64_t file_bytes = emu::file_bytes(f);
  uint8_t size[4];
  const bool sized = file_bytes <= kLargestPicture && std::fread(size, 1, sizeof size, f) == sizeof size;
  const uint64_t bytes = sized ? kHeaderBytes + uint64_t{pic_width(size)} * pic_height(size) : 0;
  if (!sized || bytes > kLargestPicture) {
    std::fclose(f);
    error =
        problem(name, file_bytes > kLargestPicture ? std::to_string(file_bytes) + " bytes, more than a picture may have"
                      : !sized                     ? "shorter than a picture header"
                                                   : "its header announces a picture larger than 65,535 bytes");
    return false;
  }
  pic = static_cast<uint8_t*>(emu::farmalloc(static_cast<uint32_t>(bytes)));
  size_t got = 0;
  if (pic != nullptr && std::fseek(f, 0, SEEK_SET) == 0) got = std::fread(pic, 1, static_cast<size_t>(bytes), f);
  std::fclose(f);
  if (got < bytes) {
    error = problem(name, pic == nullptr ? "out of memory"
                                         : "the file holds " + std::to_string(got) + " bytes, its header announces " +
                                               std::to_string(bytes));
    return false;
  }
  return true;
}

bool read_palette(uint8_t (&pal)[kPaletteBytes], std::string& error) {
  std::FILE* f = emu::dos_fopen("pal", "rb");
  if (f == nullptr) {
    error = problem("pal", emu::file_error(errno));
    return false;
  }
  uint8_t buffer[kPaletteBytes + 1];
  const size_t got = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  if (got != kPaletteBytes) {
    error = problem("pal", "the file is " + std::string(got > kPaletteBytes ? "more than " : "") +
                               std::to_string(got > kPaletteBytes ? kPaletteBytes : got) + " bytes, a palette has 768");
    return false;
  }
  std::memcpy(pal, buffer, kPaletteBytes);
  return true;
}

// A 320 x 200 picture buffer.
uint8_t* screen_block() {
  auto* pic = static_cast<uint8_t*>(emu::farmalloc(kHeaderBytes + emu::kScreenBytes));
  if (pic != nullptr) {
    pic[0] = emu::kScreenWidth >> 8;
    pic[1] = emu::kScreenWidth & 0xFF;
    pic[2] = 0;
    pic[3] = emu::kScreenHeight;
  }
  return pic;
}

}  // namespace

bool LoadArt(Art& art, std::string& error) {
  if (!read_palette(art.pal, error)) return false;
  struct File {
    const char* name;
    uint8_t*& pic;
  };
  const File files[] = {{"newfonts", art.font},  {"CWORD.GRH", art.cword},      {"ACT1.GRH", art.act1},
                        {"HEAD2.GRH", art.head}, {"c1board.grh", art.board[0]}, {"c2board.grh", art.board[1]}};
  for (const File& file : files)
    if (!read_picture(file.name, file.pic, error)) return false;
  art.canvas = screen_block();
  art.scratch = screen_block();
  if (art.canvas == nullptr || art.scratch == nullptr) {
    error = "out of memory for the picture";
    return false;
  }
  return true;
}

void RosterOfFrontEnd(Roster& roster) {
  using frontend::roster::hair;
  using frontend::roster::man;
  for (int c = 1; c <= 11; ++c) {
    const ::Character& from = man[c - 1];
    Character& to = roster.character[c - 1];
    std::memcpy(to.name, from.name, sizeof to.name);
    to.name[sizeof to.name - 1] = '\0';
    // The reader keeps colours within 1..255 and the hair numbers a record
    // uses too; the fixed colours 15, 31 and 10 follow the six.
    for (int j = 0; j < 9; ++j) to.walk[j] = static_cast<uint8_t>(from.color[j]);
    to.walk[9] = from.head >= 1 && from.head <= 55 ? static_cast<uint8_t>(hair[from.head - 1]) : 0;
  }
}

}  // namespace preview
