// The versus screen: the faces of the coming match in one or two rows with
// their controllers' captions (single play), or by group with the group
// captions (group play); then a wait for the last sound effect and a key.

#include "frontend.h"
#include "sbkit.h"

using namespace frontend::pictures;
using namespace frontend::setup;

namespace {

// Single play, by pno - 2: faces in the top and bottom rows, their y.
constexpr int16_t bw1[7] = {2, 3, 4, 3, 3, 4, 4};
constexpr int16_t bw2[7] = {0, 0, 0, 2, 3, 3, 4};
constexpr int16_t by1[7] = {75, 75, 75, 36, 36, 36, 36};
constexpr int16_t by2[7] = {75, 75, 75, 106, 106, 106, 106};

// The 50 x 50 face of the character in slot i, opaque at (px, py).
void draw_face(int16_t i, int16_t px, int16_t py) { Put_Face(cha[i], px, py); }

// Under the face at X: the caption of the keyboard player controlling slot
// i, or the computer caption.
void draw_controller(int16_t i, int16_t px, int16_t py) {
  if (control[i] >= 0 && control[i] < 3) {
    pp(0, static_cast<int16_t>(120 + 14 * control[i]), 64, 14, static_cast<int16_t>(px - 7), py);
  } else {
    pp(0, 162, 24, 14, static_cast<int16_t>(px + 12), py);
  }
}

void group_caption(int16_t g, int16_t px, int16_t py) { pp(80, static_cast<int16_t>(98 + 14 * g), 64, 14, px, py); }

void single_play() {
  const int16_t k = static_cast<int16_t>(pno - 2);
  if (k < 0 || k > 6) return;  // mode selection and the demo keep pno in 2..8
  const int16_t m = bw1[k];
  const int16_t n = bw2[k];
  const int16_t y1 = by1[k];
  const int16_t y2 = by2[k];
  clearback();
  int16_t xx = static_cast<int16_t>((320 - 50 * m) / (m + 1));
  const int16_t sx1 = static_cast<int16_t>(xx / 2);
  makebox(sx1, static_cast<int16_t>(320 - sx1), static_cast<int16_t>(y1 - 8), static_cast<int16_t>(y2 + 71));
  pp(80, 84, 64, 14, 128, static_cast<int16_t>(y1 - 30));
  for (int16_t i = 0; i < m; ++i) {
    const int16_t px = static_cast<int16_t>(xx + i * (xx + 50));
    draw_face(i, px, y1);
    draw_controller(i, px, static_cast<int16_t>(y1 + 51));
  }
  xx = static_cast<int16_t>((320 - 50 * n) / (n + 1));
  for (int16_t i = 0; i < n; ++i) {
    const int16_t px = static_cast<int16_t>(xx + i * (xx + 50));
    draw_face(static_cast<int16_t>(m + i), px, y2);
    draw_controller(static_cast<int16_t>(m + i), px, static_cast<int16_t>(y2 + 51));
  }
}

void group_play() {
  clearback();
  pp(80, 98, 64, 14, 128, 6);
  if (pgn == 2) {
    makebox(50, 269, 28, 181);
    if (pgm == 1) {
      draw_face(0, 95, 51);
      draw_face(1, 175, 51);
      draw_face(2, 95, 121);
      draw_face(3, 175, 121);
    } else if (pgm == 2) {
      // Two groups of three: slots 3 and 7 take no part and are not shown.
      draw_face(0, 68, 51);
      draw_face(1, 135, 51);
      draw_face(2, 202, 51);
      draw_face(4, 68, 121);
      draw_face(5, 135, 121);
      draw_face(6, 202, 121);
    } else if (pgm == 3) {
      for (int16_t i = 0; i < 8; ++i) {
        draw_face(i, static_cast<int16_t>(60 + 50 * (i % 4)), static_cast<int16_t>(51 + 70 * (i / 4)));
      }
    }
    group_caption(1, 128, 36);
    group_caption(2, 128, 106);
  } else if (pgn == 3) {
    makebox(40, 279, 28, 181);
    draw_face(0, 50, 51);
    draw_face(1, 100, 51);
    draw_face(2, 170, 51);
    draw_face(3, 220, 51);
    draw_face(4, 110, 121);
    draw_face(5, 160, 121);
    group_caption(1, 68, 36);
    group_caption(2, 188, 36);
    group_caption(3, 128, 106);
  } else {
    makebox(40, 279, 28, 181);
    draw_face(0, 50, 51);
    draw_face(1, 100, 51);
    draw_face(2, 170, 51);
    draw_face(3, 220, 51);
    draw_face(4, 50, 121);
    draw_face(5, 100, 121);
    draw_face(6, 170, 121);
    draw_face(7, 220, 121);
    group_caption(1, 68, 36);
    group_caption(2, 188, 36);
    group_caption(3, 68, 106);
    group_caption(4, 188, 106);
  }
}

}  // namespace

void puthead() {
  if (pmode == 1) {
    single_play();
  } else {
    group_play();
  }
  put(0, 0, virscn, 256);

  // Let a sound effect that is still playing finish; Enter cuts it short.
  for (;;) {
    const uint8_t key = kbschit();
    if (sounds_in_queue.load() == 0 || key == 13) break;
    paa();
  }
  for (int k = 0; k < 10; ++k) paa();
  // Any key ends the screen; the idle demo needs none.
  for (;;) {
    if (kbschit() != 0 || choi == 4) break;
    paa();
  }
  cls();
}
