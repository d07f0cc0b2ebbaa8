// The title menu: start, level and quit over "MAIN.GRH"; left untouched for
// more than 200 ticks it ends by itself into the idle demo (choi 4).

#include "frontend.h"

using namespace frontend::keys;
using namespace frontend::pictures;
using namespace frontend::screens;
using namespace frontend::setup;

namespace {

constexpr int32_t kIdleTicks = 200;

}  // namespace

// The loop ends in three ways: choi 1 to start, choi 3 with QUIT set, or choi 4 when idle.
void MainMenu() {
  clearback();
  load("MAIN.GRH", picture);
  putm(0, 0, picture, backgrd, 0);
  putm(0, 0, backgrd, virscn, 256);

  for (;;) {
    dcn = dos::clock();
    const uint8_t key = kbschit();
    // Only a key press moves dcb, and it is not set on entry, so idle time runs from the last key
    // seen.
    if (key != 0) dcb = dos::clock();
    // Subtracting as unsigned keeps a wrapped clock from overflowing; a difference of 200 stays,
    // 201 leaves.
    if (static_cast<int32_t>(static_cast<uint32_t>(dcn) - static_cast<uint32_t>(dcb)) > kIdleTicks) {
      choi = 4;
      return;
    }

    if (any_player_key(key, x)) {
      playing_sound(3, 25);
      choi = static_cast<int16_t>(choi + 1);
      if (choi > 3) choi = 1;
    } else if (any_player_key(key, w)) {
      playing_sound(3, 25);
      choi = static_cast<int16_t>(choi - 1);
      if (choi < 1) choi = 3;
    } else if (key == 13 || any_player_key(key, s)) {
      if (choi == 1) {
        playing_sound(2, 25);
        return;
      }
      if (choi == 2) {
        playing_sound(1, 25);
        // Swaps 0 and 5, the only two values drawn below.
        lev = static_cast<int16_t>(5 - lev);
      } else if (choi == 3) {
        playing_sound(2, 25);
        QUIT = 1;
        return;
      }
    }

    // The selected row gets 0, the others 47; set before each pp.
    addput = choi == 1 ? 0 : 47;
    pp(80, 56, 64, 14, 128, 112);
    addput = choi == 2 ? 0 : 47;
    if (lev == 0) pp(80, 0, 88, 14, 116, 133);
    if (lev == 5) pp(80, 14, 88, 14, 116, 133);
    addput = choi == 3 ? 0 : 47;
    pp(80, 42, 64, 14, 128, 154);
    addput = 0;

    put(0, 0, virscn, 256);
    // Refills virscn after it is put, so the next pass draws its rows over a fresh background.
    putm(0, 0, backgrd, virscn, 256);
    paa();
  }
}
