// MAIN.GRH: the title screen, drawn with colour 0 transparent over the tiled
// background; the three menu item areas stay clear.
#include "fonts.h"
#include "palette.h"
#include "pictures.h"

namespace pack {

using namespace col;

namespace {

// A fighter in guard, about 76 rows tall from y0, facing right (d = 1) or
// left (d = -1), as a mask.
void hero(Pic& m, int x, int y0, int d) {
  fill_ellipse(m, x + 2 * d, y0 + 8, 6, 7, 1);                   // head
  thick_line(m, x, y0 + 17, x - 3 * d, y0 + 40, 6, 1);           // torso
  thick_line(m, x - 8 * d, y0 + 21, x + 8 * d, y0 + 21, 4, 1);   // shoulders
  thick_line(m, x + 8 * d, y0 + 22, x + 19 * d, y0 + 31, 3, 1);  // front arm
  thick_line(m, x + 19 * d, y0 + 31, x + 25 * d, y0 + 17, 3, 1);
  fill_ellipse(m, x + 26 * d, y0 + 13, 4, 4, 1);
  thick_line(m, x - 6 * d, y0 + 23, x + 3 * d, y0 + 35, 3, 1);  // back arm
  thick_line(m, x + 3 * d, y0 + 35, x + 10 * d, y0 + 26, 3, 1);
  fill_ellipse(m, x + 11 * d, y0 + 24, 4, 4, 1);
  thick_line(m, x - 2 * d, y0 + 44, x + 11 * d, y0 + 58, 5, 1);  // front leg
  thick_line(m, x + 11 * d, y0 + 58, x + 16 * d, y0 + 73, 3, 1);
  thick_line(m, x + 16 * d, y0 + 75, x + 22 * d, y0 + 75, 1, 1);
  thick_line(m, x - 7 * d, y0 + 44, x - 16 * d, y0 + 58, 5, 1);  // back leg
  thick_line(m, x - 16 * d, y0 + 58, x - 22 * d, y0 + 73, 3, 1);
  thick_line(m, x - 22 * d, y0 + 75, x - 16 * d, y0 + 75, 1, 1);
}

// Paints a hero mask as a dark figure lit from the side it faces.
void paint_hero(Pic& p, const Pic& m, int d) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      if (!m.get(x, y)) {
        if (m.get(x - 1, y) || m.get(x + 1, y) || m.get(x, y - 1) || m.get(x, y + 1)) p.set(x, y, kInk);
        continue;
      }
      int c = kSky + 5 + dither_pick(y * 32 / 200, 3, x, y);
      if (!m.get(x + d, y) || !m.get(x, y - 1))
        c = kFire + 2;
      else if (!m.get(x + 2 * d, y))
        c = kFire + 5;
      else if (!m.get(x + 3 * d, y))
        c = kBlood + 1;
      p.set(x, y, c);
    }
}

}  // namespace

Pic make_main() {
  Pic m(320, 200);

  // Emblem behind the title: a dark red sun with dithered bands.
  const int cx = 160, cy = 50, rx = 92, ry = 46;
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      if (!in_ellipse(x, y, cx, cy, rx, ry)) continue;
      int level = (y - (cy - ry)) * 3 * 16 / (2 * ry);
      int c = kBlood + dither_pick(level, 4, x, y);
      // Horizontal cuts through the lower half.
      int yy = y - cy;
      if (yy > 8 && (yy % 9 == 0 || (yy > 26 && yy % 9 == 1))) continue;
      m.set(x, y, c);
    }
  ellipse(m, cx, cy, rx, ry, kBlood + 1);

  // Title letters: fire fill, ink and dark-red outlines, a glow in the
  // colour cycle.
  Style title;
  title.fill = {kFire + 1, kFire + 1, kFire + 2, kFire + 3, kFire + 4, kFire + 5, kFire + 6};
  title.highlight = kFire;
  title.outline = kInk;
  title.outline2 = kBlood + 3;
  title.glow_rings = 2;
  Pic fight = title_mask("FIGHT", 2, 1);
  Pic front = title_mask("FRONT", 2, 1);
  stamp(m, cx - fight.w / 2, 8, fight, title);
  stamp(m, cx - front.w / 2, 52, front, title);

  // Two fighters squaring up beside the menu.
  for (int d : {1, -1}) {
    Pic mask(320, 200);
    hero(mask, d == 1 ? 52 : 268, 104, d);
    paint_hero(m, mask, d);
  }

  // Subtitle and key help.
  small_text_centred(m, cx, 99, "THREE FIGHTERS  ONE KEYBOARD", kGold + 1);
  small_text_centred(m, cx, 186, "MOVE  W X / I , / 8 2     SELECT  S K 5 ENTER", kTextDim);

  // The item areas: start, level, quit.
  fill(m, 128, 112, 64, 14, 0);
  fill(m, 116, 133, 88, 14, 0);
  fill(m, 128, 154, 64, 14, 0);
  return m;
}

}  // namespace pack
