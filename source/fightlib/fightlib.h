// The graphics and input library: mode-13h screen, palette and pixels;
// picture buffers and the rectangle operations; GRH files and the bitmap
// font; the keyboard interrupt handler with its held-key table and queue.
//
// A picture buffer is a 300-byte header (bytes 0..1 width, 2..3 height,
// unsigned 16-bit big-endian; 4..299 reserved) followed by width x height
// palette indices, row by row. The library reaches the hardware only through
// the emulated PC's memory, ports and vectors.
#pragma once

#include <cstdint>

#include "machine.h"

// Puts every global of the library back to its value at program load (the
// front end's ResetFrontEnd does the same for its own). A test runs it
// before and after each case; it releases nothing.
void ResetLibrary();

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
