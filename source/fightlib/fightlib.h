// The graphics and input library: mode-13h screen, palette and pixels;
// picture buffers and the rectangle operations; GRH files and the bitmap
// font; the keyboard interrupt handler with its held-key table and queue.
//
// A picture buffer is a 300-byte header (bytes 0..1 width, 2..3 height,
// unsigned 16-bit big-endian; 4..299 reserved) followed by width x height
// palette indices, row by row. The library reaches the hardware only through
// the emulated PC's memory, ports and vectors; the front end reaches the
// machine only through this header (the DOS C library's calls below).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine.h"

// Puts every global of the library back to its value at program load (the
// front end's ResetFrontEnd does the same for its own). A test runs it
// before and after each case; it releases nothing.
void ResetLibrary();

// ---- The DOS C library, as the front end called it -----------------------------
// The C library calls of the DOS program, on the emulated PC. In a namespace
// of their own because the host's C library has the same names.
namespace dos {
// clock(): BIOS ticks since start. A service point (input, the host, a quit
// request, --max-ticks).
inline int32_t clock() { return emu::clock(); }
// exit(code): the run ends; the state file is written. Never returns.
[[noreturn]] inline void exit(int code) { emu::exit(code); }
// fopen for data files, as DOS found them: in the data folder, whatever the
// letter case, regular files only. Results are written where named.
inline std::FILE* fopen(const char* name, const char* mode) { return emu::dos_fopen(name, mode); }
// What a failed fopen's errno means, for a message.
inline const char* file_error(int err) { return emu::file_error(err); }
// " in FOLDER (how it was chosen)", the data folder, to end a message on a
// data file the run cannot do without; empty when not known.
inline std::string data_place() { return emu::data_place(); }
// filelength: the size in bytes of an open file (0 when unknown).
inline uint64_t filelength(std::FILE* f) { return emu::file_bytes(f); }
// rand(): 0..32767 from the C library's generator.
inline int rand() { return emu::rand(); }
// randomize(): seeds the generator from the time (or the seed the run was given).
inline void randomize() { emu::srand(emu::startup_seed()); }
// ctrlbrk(handler): what a quit request (Ctrl+Break; here also the window's
// close and SIGINT or SIGTERM) calls; the handler must not return.
inline void ctrlbrk(void (*handler)()) { emu::set_quit_handler(handler); }
}  // namespace dos

// ---- Video mode, palette and pixels ----------------------------------------
extern uint8_t* Videosegment;  // screen memory, A000:0000
extern uint16_t ymode[200];    // row offsets, ymode[y] = y * 320
extern uint8_t* pal;           // palette buffer: triple k is entry k + 1, the last entry 0

void screen(uint8_t screenmode);  // BIOS set video mode (19 = 13h, 3 = text)
void cls();                       // screen memory to colour 0
void pset(int16_t x, int16_t y, int16_t col);
int16_t point(int16_t x, int16_t y);
void palette(uint8_t col, uint8_t r, uint8_t g, uint8_t b);  // one DAC entry
void rtpal(const uint8_t* pat);                              // whole DAC from entry 1 on
void getpal(uint8_t* pala, uint8_t* palb);                   // whole DAC from entry 1 on, twice
void loadpal(uint8_t* pat);                                  // "pal" into pat (768 bytes)
uint8_t* ualloc(uint32_t bytes);                             // far heap or exit code 1
void ini();                                                  // video start-up of the front end

// Far-heap allocation of the front end's picture buffers: on failure, text
// mode, "Not enough main memory! ( at least 575k )" and exit code 3.
uint8_t* valloc(uint32_t bytes);
// The C library's valloc(size_t) is declared too: an int count (a literal)
// comes here rather than being ambiguous between the two.
inline uint8_t* valloc(int bytes) { return valloc(static_cast<uint32_t>(bytes)); }

// ---- Picture blocks ---------------------------------------------------------
inline constexpr int kHeaderBytes = 300;
extern int16_t addput;  // colour shift of transparent copies (250+: flat colour in putm)
extern int16_t invput;  // non-zero: putm's transparent copy mirrored left to right

void get(int16_t col, int16_t row, int16_t width, int16_t high, uint8_t* buf);
void getm(int16_t col, int16_t row, int16_t width, int16_t high, uint8_t* buf, const uint8_t* back);
void put(int16_t col, int16_t row, const uint8_t* buf, int16_t make_bit);
void putm(int16_t x, int16_t y, const uint8_t* pic1, uint8_t* back, int16_t mb);

// Width and height from a picture header.
inline uint16_t pic_width(const uint8_t* pic) { return static_cast<uint16_t>(pic[0] << 8 | pic[1]); }
inline uint16_t pic_height(const uint8_t* pic) { return static_cast<uint16_t>(pic[2] << 8 | pic[3]); }

// ---- GRH files and the bitmap font ------------------------------------------
extern uint8_t* new_words;  // font sheet from "newfonts" (14,124-byte buffer)

void load(const char* filename, uint8_t* pic);
void save(const char* filename, const uint8_t* pic);
void wordfm(int16_t x, int16_t y, int16_t length, const char* strings, uint8_t* back);

// ---- Keyboard interrupt handler ----------------------------------------------
extern volatile int16_t raw_key;          // last byte read from port 60h
extern volatile int16_t key_pressed[84];  // held keys by make code
extern volatile uint8_t inkey[30];        // typed-key queue, inkey[1..ikp]
extern volatile uint8_t ikp;              // queued keys, 0..29
extern uint8_t schit[84];                 // make code -> character
extern emu::isr_t Old_Key_Isr;            // vector 9 found at installation

void Install_Keyboard();
void New_Key_Int();
uint8_t kbschit();
void Delete_Keyboard();
