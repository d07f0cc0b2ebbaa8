// SetMode: the mode selection screen. Over "mode.grh" one vertical cursor
// runs through seven positions (the fighter-count row, the five group
// layouts, the contest row), wrapping at both ends; the areas not under the
// cursor are dimmed and the current value of the active one is highlighted.
#include "frontend.h"

using namespace frontend::keys;
using namespace frontend::pictures;
using namespace frontend::setup;

namespace {

// The three stacked areas of "mode.grh", rows inclusive.
constexpr int16_t kCountTop = 36, kCountBottom = 67;
constexpr int16_t kLayoutTop = 69, kLayoutBottom = 164;
constexpr int16_t kContestTop = 166, kContestBottom = 188;

// Dims an inactive area: mode labels 98 -> 118, cells 34 -> 35, text 15 -> 13.
void dim(int16_t y1, int16_t y2) {
  changecol(36, y1, 103, y2, 98, 118);
  changecol(105, y1, 280, y2, 34, 35);
  changecol(36, y1, 280, y2, 15, 13);
}

// Number of groups of a layout.
void setpgn() { pgn = pgm < 4 ? 2 : static_cast<int16_t>(pgm - 1); }

bool accept_key(uint8_t k) { return k == 13 || any_player_key(k, s); }

}  // namespace

void SetMode() {
  load("mode.grh", picture);
  putm(0, 0, picture, backgrd, 0);

  for (;;) {
    const uint8_t key = kbschit();

    if (accept_key(key)) {
      playing_sound(2, 25);
      clearback();
      return;
    }

    // A key belongs to one player only, so a change of mode made for one
    // player cannot be taken up again by a later player in the same frame.
    for (int p = 0; p < 3; ++p) {
      if (pmode == 1) {
        if (key == a[p]) {
          playing_sound(3, 25);
          --pno;
        }
        if (key == d[p]) {
          playing_sound(3, 25);
          ++pno;
        }
        if (key == w[p]) {
          playing_sound(3, 25);
          pmode = 3;
        }
        if (key == x[p]) {
          playing_sound(3, 25);
          pgm = 1;
          pgn = 2;
          pmode = 2;
        }
        if (pno < 2) pno = 8;
        if (pno > 8) pno = 2;
      } else if (pmode == 2) {
        if (key == w[p]) {
          playing_sound(3, 25);
          --pgm;
          setpgn();
        }
        if (key == x[p]) {
          playing_sound(3, 25);
          ++pgm;
          setpgn();
        }
        if (pgm < 1) pmode = 1;
        if (pgm > 5) pmode = 3;
      } else if (pmode == 3) {
        if (key == a[p] || key == d[p]) {
          playing_sound(3, 25);
          pcm = static_cast<int16_t>(3 - pcm);
        }
        if (key == w[p]) {
          playing_sound(3, 25);
          pgm = 5;
          pgn = 4;
          pmode = 2;
        }
        if (key == x[p]) {
          playing_sound(3, 25);
          pmode = 1;
        }
      }
    }

    switch (pmode) {
      case 1:
        dim(kContestTop, kContestBottom);
        dim(kLayoutTop, kLayoutBottom);
        changecol(static_cast<int16_t>(66 + 24 * pno), 54, static_cast<int16_t>(80 + 24 * pno), 66, 34, 31);
        break;
      case 2:
        dim(kContestTop, kContestBottom);
        dim(kCountTop, kCountBottom);
        changecol(128, static_cast<int16_t>(55 + 18 * pgm), 257, static_cast<int16_t>(72 + 18 * pgm), 34, 31);
        break;
      case 3:
        dim(kLayoutTop, kLayoutBottom);
        dim(kCountTop, kCountBottom);
        changecol(static_cast<int16_t>(24 + 90 * pcm), 168, static_cast<int16_t>(90 + 90 * pcm), 185, 34, 31);
        break;
      default:
        break;
    }

    put(0, 0, virscn, 256);
    putm(0, 0, backgrd, virscn, 256);
    paa();
  }
}
