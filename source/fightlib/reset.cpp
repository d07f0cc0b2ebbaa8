// ResetLibrary: the one statement of the library's globals at program load.

#include <algorithm>
#include <iterator>

#include "fightlib.h"

void ResetLibrary() {
  // Video: screen memory at A000:0000, no row table before ini, no palette
  // buffer before loadpal.
  Videosegment = emu::vga_memory;
  std::fill(std::begin(ymode), std::end(ymode), uint16_t{0});
  pal = nullptr;
  // Picture blocks: no colour shift, no mirror.
  addput = 0;
  invput = 0;
  // Font: not loaded.
  new_words = nullptr;
  // Keyboard handler: not installed, nothing held, nothing queued.
  raw_key = 0;
  for (auto& k : key_pressed) k = 0;
  for (auto& k : inkey) k = 0;
  ikp = 0;
  std::fill(std::begin(schit), std::end(schit), uint8_t{0});
  Old_Key_Isr = nullptr;
}
