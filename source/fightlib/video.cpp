// Mode-13h screen, the DAC, single pixels, the palette file and the
// allocate-or-end routines.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fightlib.h"

namespace {

constexpr uint16_t kPortDacReadIndex = 0x3C7;
constexpr uint16_t kPortDacWriteIndex = 0x3C8;
constexpr uint16_t kPortDacData = 0x3C9;
constexpr int kPaletteBytes = 768;
constexpr uint32_t kFontBytes = 14124;  // 300-byte header + 13,824 pixels

void fill_ymode() {
  for (int y = 0; y < emu::kScreenHeight; ++y) ymode[y] = static_cast<uint16_t>(y * emu::kScreenWidth);
}

// The row table is valid from program start on, so a stray pixel before ini
// lands where it would after it.
[[maybe_unused]] const bool ymode_ready = (fill_ymode(), true);

// Bytes of a caller's buffer that may be touched, at most `want`.
uint32_t room_for(const void* p, uint32_t want) {
  if (p == nullptr) return 0;
  const uint32_t room = emu::block_room(p);
  return room != 0 && room < want ? room : want;
}

}  // namespace

uint8_t* Videosegment = emu::vga_memory;
uint16_t ymode[200];
uint8_t* pal = nullptr;

// BIOS interrupt 10h, function 0.
void screen(uint8_t screenmode) { emu::bios_set_mode(screenmode); }

// 32,000 words of 0 at A000:0000; the DAC stays as it is.
void cls() { std::memset(emu::vga_memory, 0, emu::kScreenBytes); }

// Positions off the screen are dropped rather than written elsewhere.
void pset(int16_t x, int16_t y, int16_t col) {
  if (x < 0 || x >= emu::kScreenWidth || y < 0 || y >= emu::kScreenHeight) return;
  const uint32_t offset = static_cast<uint32_t>(ymode[y]) + static_cast<uint32_t>(x);
  if (offset < room_for(Videosegment, 65536)) Videosegment[offset] = static_cast<uint8_t>(col & 0xFF);
}

int16_t point(int16_t x, int16_t y) {
  if (x < 0 || x >= emu::kScreenWidth || y < 0 || y >= emu::kScreenHeight) return 0;
  const uint32_t offset = static_cast<uint32_t>(ymode[y]) + static_cast<uint32_t>(x);
  if (offset >= room_for(Videosegment, 65536)) return 0;
  return static_cast<int16_t>(Videosegment[offset]);
}

void palette(uint8_t col, uint8_t r, uint8_t g, uint8_t b) {
  emu::outp(kPortDacWriteIndex, col);
  emu::outp(kPortDacData, r);
  emu::outp(kPortDacData, g);
  emu::outp(kPortDacData, b);
}

// From entry 1 on: the DAC moves to the next entry after every third byte and
// wraps from 255 to 0, so the buffer's last triple lands on entry 0.
void rtpal(const uint8_t* pat) {
  const uint32_t n = room_for(pat, kPaletteBytes);
  emu::outp(kPortDacWriteIndex, 1);
  for (uint32_t i = 0; i < n; ++i) emu::outp(kPortDacData, pat[i]);
}

// Reads the DAC from entry 1 on into both buffers, in the layout rtpal takes.
void getpal(uint8_t* pala, uint8_t* palb) {
  const uint32_t na = room_for(pala, kPaletteBytes);
  const uint32_t nb = room_for(palb, kPaletteBytes);
  emu::outp(kPortDacReadIndex, 1);
  for (uint32_t i = 0; i < kPaletteBytes; ++i) {
    const uint8_t v = emu::inp(kPortDacData);
    if (i < na) pala[i] = v;
    if (i < nb) palb[i] = v;
  }
}

// "pal" is the one palette the front end has: without it nothing can be
// shown, so a missing, short or longer file ends the run in text mode (exit
// code 4), with the data folder named.
void loadpal(uint8_t* pat) {
  std::FILE* f = emu::dos_fopen("pal", "rb");
  if (f == nullptr) {
    const int error = errno;
    screen(3);
    std::fprintf(stderr, "fightfront: pal: cannot open the palette file: %s%s\n", emu::file_error(error),
                 emu::data_place().c_str());
    emu::exit(4);
  }
  const uint64_t file_bytes = emu::file_bytes(f);
  if (file_bytes > kPaletteBytes) {
    std::fclose(f);
    screen(3);
    std::fprintf(stderr, "fightfront: pal: file is %llu bytes, a palette has 768%s\n",
                 static_cast<unsigned long long>(file_bytes), emu::data_place().c_str());
    emu::exit(4);
  }
  uint8_t buffer[kPaletteBytes];
  const size_t got = std::fread(buffer, 1, sizeof buffer, f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    screen(3);
    std::fprintf(stderr, "fightfront: pal: read error%s\n", emu::data_place().c_str());
    emu::exit(4);
  }
  if (got < sizeof buffer) {
    screen(3);
    std::fprintf(stderr, "fightfront: pal: file is %zu bytes, a palette needs 768%s\n", got, emu::data_place().c_str());
    emu::exit(4);
  }
  std::memcpy(pat, buffer, room_for(pat, kPaletteBytes));
}

// emu::exit puts vector 9 back, so ending here with the keyboard handler
// installed leaves no vector pointing into the ended program.
uint8_t* ualloc(uint32_t bytes) {
  void* p = emu::farmalloc(bytes);
  if (p == nullptr) {
    emu::console_printf("Memory alloc error ! %lu", static_cast<unsigned long>(bytes));
    emu::exit(1);
  }
  return static_cast<uint8_t*>(p);
}

// The front end's buffers; the request uses the low 16 bits of the count.
uint8_t* valloc(uint32_t bytes) {
  void* p = emu::farmalloc(bytes & 0xFFFFu);
  if (p == nullptr) {
    screen(3);
    emu::console_printf("Not enough main memory! ( at least 575k )\n");
    emu::exit(3);
  }
  return static_cast<uint8_t*>(p);
}

void ini() {
  pal = ualloc(kPaletteBytes);
  screen(19);
  fill_ymode();
  loadpal(pal);
  rtpal(pal);
  new_words = valloc(kFontBytes);
  load("newfonts", new_words);
}
