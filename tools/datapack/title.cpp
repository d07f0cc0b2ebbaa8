// MAIN.GRH: the title screen, drawn with colour 0 transparent over the tiled
// background; the three menu item areas stay clear.
#include "fonts.h"
#include "palette.h"
#include "pictures.h"

namespace pack {

using namespace col;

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
