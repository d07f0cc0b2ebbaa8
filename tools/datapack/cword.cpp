// CWORD.GRH, the interface sheet: background tile, menu items, captions and
// the frame-box pieces, each in the rectangle the screens cut.
#include <algorithm>

#include "fonts.h"
#include "palette.h"
#include "pictures.h"

namespace pack {

using namespace col;

namespace {

// One 40 x 25 tread plate of the background tile.
void tread_plate(Pic& t, int x0, int y0) {
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 40; ++x) {
      int level = (x + 2 * y) * 16 / 88;  // faint diagonal sheen, 0..16
      t.set(x0 + x, y0 + y, dither_pick(16 - level, 2, x0 + x, y0 + y) ? bg(2) : bg(1));
    }
  // Raised diamonds in alternating directions.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) {
      int bx = x0 + 4 + 8 * i + (j % 2) * 4, by = y0 + 4 + 7 * j;
      if (bx + 3 >= x0 + 38) continue;
      bool up = (i + j) % 2 == 0;
      for (int k = 0; k < 3; ++k) {
        int yy = up ? by + 2 - k : by + k;
        t.set(bx + k, yy, bg(3));
        t.set(bx + k + 1, yy, bg(0));
      }
    }
  // Edges: lit top and left, ink seam bottom and right.
  hline(t, x0, x0 + 38, y0, bg(3));
  vline(t, x0, y0, y0 + 23, bg(3));
  hline(t, x0 + 1, x0 + 39, y0 + 24, kInk);
  vline(t, x0 + 39, y0, y0 + 24, kInk);
  hline(t, x0 + 1, x0 + 38, y0 + 23, bg(0));
  // Rivets.
  for (int ry : {y0 + 3, y0 + 20})
    for (int rx : {x0 + 3, x0 + 35}) {
      t.set(rx, ry, bg(5));
      t.set(rx + 1, ry, bg(4));
      t.set(rx, ry + 1, bg(4));
      t.set(rx + 1, ry + 1, bg(0));
    }
}

// A w x h strip with centred bold text whose letters start at row y.
Pic text_strip(int w, int h, const std::string& s, const Style& st, int y) {
  Pic strip(w, h);
  bold_text(strip, w / 2, y, s, st);
  return strip;
}

// The frame-box area, 160 x 80: a bevelled steel band whose colours depend
// only on the distance to the nearest edge, so that the four 150 x 70 pieces
// join into boxes of any size; plain inside.
Pic frame_area() {
  Pic f(160, 80);
  for (int j = 0; j < 80; ++j)
    for (int i = 0; i < 160; ++i) {
      int dl = i, dr = 159 - i, dt = j, db = 79 - j;
      int d = std::min({dl, dr, dt, db});
      bool lit = std::min(dl, dt) <= std::min(dr, db);
      int c;
      switch (d) {
        case 0:
          c = kInk;
          break;
        case 1:
          c = lit ? kMetal : kMetal + 3;
          break;
        case 2:
          c = kMetal + 1;
          break;
        case 3:
          c = lit ? kMetal + 1 : kMetal + 2;
          break;
        case 4:
          c = kMetal + 2;
          break;
        case 5:
          c = kInk;
          break;
        case 6:
          c = lit ? bg(0) : bg(1);
          break;
        default:
          c = bg(1);
          break;
      }
      f.set(i, j, c);
    }
  // Gold rivets in the corners only (the edges must stay uniform).
  for (int cy : {2, 76})
    for (int cx : {2, 156}) {
      f.set(cx, cy, kGold);
      f.set(cx + 1, cy, kGold + 1);
      f.set(cx, cy + 1, kGold + 1);
      f.set(cx + 1, cy + 1, kGold + 3);
    }
  return f;
}

}  // namespace

Pic make_tile() {
  Pic t(80, 50);
  for (int py = 0; py < 2; ++py)
    for (int px = 0; px < 2; ++px) tread_plate(t, 40 * px, 25 * py);
  return t;
}

Pic make_cword() {
  Pic w(320, 200);
  blit(w, make_tile(), 0, 0, -1);

  // Main-menu items (drawn +47 when not under the cursor).
  Style gold = gold_style();
  blit(w, text_strip(88, 14, "LEVEL 0", gold, 2), 80, 0, -1);
  blit(w, text_strip(88, 14, "LEVEL 5", gold, 2), 80, 14, -1);
  blit(w, text_strip(64, 14, "QUIT", gold, 2), 80, 42, -1);
  blit(w, text_strip(64, 14, "START", gold, 2), 80, 56, -1);

  // Hand-off caption: the one colour left visible on the blackened screen.
  Style handoff;
  handoff.fill = {kHandoff};
  blit(w, text_strip(80, 14, "PLEASE WAIT", handoff, 2), 80, 70, -1);

  // Versus titles and group captions.
  blit(w, text_strip(64, 14, "SINGLE", fire_style(), 2), 80, 84, -1);
  blit(w, text_strip(64, 14, "GROUPS", fire_style(), 2), 80, 98, -1);
  for (int g = 1; g <= 4; ++g)
    blit(w, text_strip(64, 14, "GROUP " + std::to_string(g), theme_style(g - 1), 2), 80, 98 + 14 * g, -1);

  // Selection heading; player captions with two blank top rows (the contest
  // cuts them one row lower); computer caption.
  blit(w, text_strip(64, 14, "SELECT", fire_style(), 2), 0, 106, -1);
  for (int p = 0; p < 3; ++p)
    blit(w, text_strip(64, 14, "PLAYER " + std::to_string(p + 1), theme_style(p), 3), 0, 120 + 14 * p, -1);
  Style metal;
  metal.fill = {kMetal, kMetal + 1, kMetal + 2};
  metal.outline = kInk;
  blit(w, text_strip(24, 14, "CPU", metal, 3), 0, 162, -1);

  // Contestants 4..10 (13 rows; letters one row down like the cut of 1..3).
  for (int n = 4; n <= 10; ++n) {
    int x = n <= 7 ? 171 : 241, y = n <= 7 ? 15 * (n - 4) : 15 * (n - 8);
    blit(w, text_strip(64, 13, "PLAYER " + std::to_string(n), theme_style(3), 1), x, y, -1);
  }

  blit(w, frame_area(), 160, 120, -1);
  return w;
}

}  // namespace pack
