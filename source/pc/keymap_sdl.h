// Host keys to PC keyboard bytes: SDL scancodes (key positions, so the same
// on every national layout) to set-1 make codes.
#pragma once

#include <cstdint>

namespace emu::host {

struct Set1Key {
  uint8_t make = 0;       // make code; the break code is make | 80h
  bool extended = false;  // a grey key: E0h comes before make and break
};

// False for keys the PC keyboard of the front end has no code for.
bool set1_from_sdl_scancode(int scancode, Set1Key& key);

}  // namespace emu::host
