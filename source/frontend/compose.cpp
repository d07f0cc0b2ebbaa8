// Screen composition helpers shared by every screen, and the frame routine
// paa: 2-tick pacing, the blinking colour 250 and the colour cycle 181..186.

#include "frontend.h"

using namespace frontend::pacing;
using namespace frontend::pictures;
using namespace frontend::roster;
using namespace frontend::setup;

namespace {

// Sets DAC entry `entry` to the loaded colour of colour number `colour`
// (bytes 3 (colour - 1) .. of the palette buffer). Colour numbers that do
// not name an entry of the buffer leave the DAC entry alone.
void set_loaded_colour(int entry, int16_t colour) {
  if (pal == nullptr || colour < 1 || colour > 256) return;
  const uint8_t* rgb = pal + 3 * (colour - 1);
  palette(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
}

}  // namespace

void clearback() {
  getm(0, 0, 80, 50, picture, cword);
  for (int16_t r = 0; r < 4; ++r) {
    for (int16_t c = 0; c < 4; ++c)
      putm(static_cast<int16_t>(80 * c), static_cast<int16_t>(50 * r), picture, backgrd, 256);
  }
  putm(0, 0, backgrd, virscn, 256);
}

void pp(int16_t col, int16_t row, int16_t width, int16_t high, int16_t px, int16_t py) {
  getm(col, row, width, high, picture, cword);
  putm(px, py, picture, virscn, 0);
}

void changecol(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t oc, int16_t nc) {
  if (oc < 0 || oc > 255) return;
  uint8_t* pixels = virscn + kHeaderBytes;
  const uint8_t to = static_cast<uint8_t>(nc & 0xFF);
  for (int32_t r = y1; r <= y2; ++r) {
    if (r < 0 || r > 199) continue;  // the screens keep inside; never leave the buffer
    uint8_t* row = pixels + ymode[r];
    for (int32_t c = x1; c <= x2; ++c) {
      if (c < 0 || c > 319) continue;
      if (row[c] == oc) row[c] = to;
    }
  }
}

void makebox(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  const int16_t m = static_cast<int16_t>((y1 + y2 + 70) / 2 - 70);
  const int16_t right = static_cast<int16_t>(x2 - 150);
  const int16_t bottom = static_cast<int16_t>(y2 - 70);
  struct Piece {
    int16_t sx, sy, dx, dy;
  };
  const Piece pieces[6] = {
      {160, 130, x1, m},      {170, 130, right, m},  {160, 120, x1, y1},
      {160, 130, x1, bottom}, {170, 120, right, y1}, {170, 130, right, bottom},
  };
  for (const Piece& p : pieces) {
    getm(p.sx, p.sy, 150, 70, picture, cword);
    putm(p.dx, p.dy, picture, virscn, 256);
  }
}

void Put_Man(int16_t px, int16_t py, int16_t pl, int16_t act) {
  // act1 holds walking frames 1..3 only, the tables 11 characters and 3 players.
  if (act < 1 || act > 3 || pl < 0 || pl > 2 || mans[pl] < 1 || mans[pl] > 11) {
    addput = 0;
    invput = 0;
    return;
  }
  const int k = mans[pl] - 1;
  const Character& ch = man[k];
  for (int j = 0; j <= 8; ++j) set_loaded_colour(151 + 10 * pl + j, ch.color[j]);
  if (ch.head >= 1 && ch.head <= 55) set_loaded_colour(160 + 10 * pl, hair[ch.head - 1]);

  addput = static_cast<int16_t>(10 * pl);
  getm(static_cast<int16_t>((act - 1) % 12 * 26 + 1), static_cast<int16_t>((act - 1) / 12 * 26 + 1), 25, 25, picture,
       act1);
  putm(px, py, picture, virscn, 0);

  addput = 0;
  const int16_t h = heads[k];
  getm(static_cast<int16_t>((h - 1) % 11 * 18 + 1), static_cast<int16_t>((h - 1) / 11 * 13 + 1), 17, 12, picture, head);
  putm(px, py, picture, virscn, 0);
  addput = 0;
  invput = 0;
}

void Put_Face(int16_t c, int16_t px, int16_t py) {
  if (c < 1 || c > 11) return;
  const int16_t f = faces[c - 1];
  getm(static_cast<int16_t>((f - 1) % 6 * 50), static_cast<int16_t>((f - 1) / 6 * 50), 50, 50, picture, face);
  putm(px, py, picture, virscn, 256);
}

void Put_Man2(int16_t px, int16_t py, int16_t c, int16_t act) {
  mans[0] = c;
  Put_Man(px, py, 0, act);
}

void paa() {
  // Pacing: frames at least 2 ticks apart; a late frame is not made up for.
  do now = dos::clock();
  while (static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(past)) < 2);
  past = dos::clock();

  // Blink: entry 250 alternates the loaded colour of entry 108 and white.
  dig = static_cast<int16_t>(1 - dig);
  if (dig == 1) {
    set_loaded_colour(250, 108);
  } else {
    palette(250, 63, 63, 63);
  }

  // Colour wander: one step of the phase held at entry.
  pc2 = pc;
  if (pc2 == 1) {
    pr = static_cast<int16_t>(pr - 2);
    pb = static_cast<int16_t>(pb + 2);
    if (pb == 40) pc = 2;
  } else if (pc2 == 2) {
    pb = static_cast<int16_t>(pb - 2);
    pg = static_cast<int16_t>(pg + 2);
    if (pg == 40) pc = 3;
  } else if (pc2 == 3) {
    pg = static_cast<int16_t>(pg - 2);
    pr = static_cast<int16_t>(pr + 2);
    if (pr == 40) pc = 1;
  }

  // The brightest level moves down one entry per frame through 186..182.
  pex = static_cast<int16_t>(pex - 1);
  if (pex < 1) pex = 5;

  // Entries 181..186: the wandering colour at 12/12 down to 7/12.
  ex3 = pex;
  for (ex2 = 1; ex2 <= 6; ex2 = static_cast<int16_t>(ex2 + 1)) {
    ex = static_cast<int16_t>(7 - ex2);
    ex3 = static_cast<int16_t>(ex3 + 1);
    if (ex3 == 7) ex3 = 1;
    palette(static_cast<uint8_t>(180 + ex3), static_cast<uint8_t>((ex + 6) * pr / 12),
            static_cast<uint8_t>((ex + 6) * pg / 12), static_cast<uint8_t>((ex + 6) * pb / 12));
  }
}
