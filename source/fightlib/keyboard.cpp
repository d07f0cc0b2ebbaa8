// The replacement keyboard interrupt handler (vector 9): the held-key table
// by make code, the typed-key queue and its translation into characters.

#include <array>

#include "fightlib.h"

volatile int16_t raw_key = 0;
volatile int16_t key_pressed[84] = {};
volatile uint8_t inkey[30] = {};
volatile uint8_t ikp = 0;
uint8_t schit[84] = {};
emu::isr_t Old_Key_Isr = nullptr;

namespace {

constexpr uint16_t kPortKeyboardData = 0x60;
constexpr uint16_t kPortKeyboardControl = 0x61;
constexpr uint16_t kPortPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr int kKeyboardVector = 9;
constexpr uint8_t kQueueCapacity = 29;  // inkey[1..29]; inkey[0] is no slot

constexpr uint8_t kCtrl = 0x1D;
constexpr uint8_t kAlt = 0x38;
constexpr uint8_t kKeypadDel = 0x53;

// Make code 00h..53h -> character; 0 for no character. Letters lower case,
// the top row's digits, minus and backslash shifted, digits from the keypad.
constexpr std::array<uint8_t, 84> kSchit = {
    0,   27,                                                         // 00 none, 01 Esc
    '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_',  '=',     // 02..0D top row
    8,   9,                                                          // 0E Backspace, 0F Tab
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[',  ']',     // 10..1B
    13,  0,                                                          // 1C Enter, 1D Ctrl
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`',     // 1E..29
    0,   '|',                                                        // 2A left Shift, 2B backslash
    'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/',                // 2C..35
    0,   0,   0,   ' ',                                              // 36 right Shift, 37 kp *, 38 Alt, 39 Space
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,  // 3A..46 Caps, F1..F10, Num, Scroll
    '7', '8', '9', '-',                                              // 47..49 keypad 7 8 9, 4A keypad minus
    '4', '5', '6', '+',                                              // 4B..4D keypad 4 5 6, 4E keypad plus
    '1', '2', '3', '0', '.',                                         // 4F..51 keypad 1 2 3, 52 keypad 0, 53 keypad Del
};
static_assert(kSchit[0x1C] == 13 && kSchit[0x39] == ' ' && kSchit[0x47] == '7' && kSchit[0x53] == '.');

}  // namespace

void Install_Keyboard() {
  for (size_t i = 0; i < kSchit.size(); ++i) schit[i] = kSchit[i];
  // A second installation keeps the vector found by the first, so removing
  // the handler never "restores" the handler itself.
  const emu::isr_t current = emu::getvect(kKeyboardVector);
  if (current != New_Key_Int) Old_Key_Isr = current;
  emu::setvect(kKeyboardVector, New_Key_Int);
  for (auto& k : key_pressed) k = 0;
  for (auto& k : inkey) k = 0;
}

// One keyboard byte: acknowledge it, end the interrupt, then keep the
// held-key table and queue a new press. Repeats of a held key are not queued
// again; E0h and other bytes outside the make and break ranges change
// nothing, so the grey keys count as their keypad twins. The byte is never
// handed on to the previous handler.
void New_Key_Int() {
  const uint8_t byte = emu::inp(kPortKeyboardData);
  raw_key = byte;
  const uint8_t v = static_cast<uint8_t>(emu::inp(kPortKeyboardControl) | 0x82);
  emu::outp(kPortKeyboardControl, v);
  emu::outp(kPortKeyboardControl, static_cast<uint8_t>(v & 0x7F));
  emu::outp(kPortPicCommand, kEndOfInterrupt);

  if (byte >= 0x81 && byte <= 0xD3) {
    key_pressed[byte - 0x80] = 0;
  } else if (byte >= 0x01 && byte <= 0x53 && key_pressed[byte] == 0) {
    if (ikp < kQueueCapacity) {
      ikp = static_cast<uint8_t>(ikp + 1);
      inkey[ikp] = byte;
    }
    key_pressed[byte] = 1;
  }

  // Ctrl + Alt + keypad Del: the handler removes itself. Vector 9 is called on
  // the program's own thread here, so setting the vector at once is safe.
  if (key_pressed[kCtrl] == 1 && key_pressed[kAlt] == 1 && key_pressed[kKeypadDel] == 1 && Old_Key_Isr != nullptr)
    emu::setvect(kKeyboardVector, Old_Key_Isr);
}

// The oldest queued key, translated; 0 when the queue is empty or the key
// has no character. Keyboard bytes reach vector 9 only at the emulated PC's
// service points (clock reads, console waits), on this same thread, so this
// removal never interleaves with the handler's append and needs no lock.
uint8_t kbschit() {
  const uint8_t n = ikp < kQueueCapacity ? ikp : kQueueCapacity;
  if (n == 0) return 0;
  const uint8_t c = inkey[1];
  for (uint8_t i = 0; i < n; ++i) inkey[i] = inkey[i + 1];
  ikp = static_cast<uint8_t>(n - 1);
  return c < sizeof schit ? schit[c] : 0;
}

void Delete_Keyboard() {
  if (Old_Key_Isr != nullptr) emu::setvect(kKeyboardVector, Old_Key_Isr);
}
