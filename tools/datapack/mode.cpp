// mode.grh: the mode screen, drawn with colour 0 transparent over the
// background. The program recolours it: cells 34 (31 under the cursor, 35
// dimmed), text 15 (13 dimmed), mode labels and icons 98 (118 dimmed).
#include <string>

#include "fonts.h"
#include "palette.h"
#include "pictures.h"

namespace pack {

using namespace col;

namespace {

Style label_style() {
  Style s;
  s.fill = {kModeLabel};
  s.outline = kInk;
  return s;
}

// A fighter in guard, 26 rows tall from y, facing right (or left), into a
// mask.
void icon_fighter(Pic& m, int x, int y, bool left) {
  int d = left ? -1 : 1;
  fill_ellipse(m, x, y + 3, 3, 3, 1);
  thick_line(m, x, y + 8, x - d, y + 15, 1, 1);               // body
  thick_line(m, x - d, y + 15, x + 2 * d, y + 20, 1, 1);      // front thigh
  thick_line(m, x + 2 * d, y + 20, x + 3 * d, y + 25, 0, 1);  // front shin
  thick_line(m, x + 3 * d, y + 20, x + 4 * d, y + 25, 0, 1);
  thick_line(m, x - d, y + 15, x - 3 * d, y + 20, 1, 1);      // back thigh
  thick_line(m, x - 3 * d, y + 20, x - 4 * d, y + 25, 0, 1);  // back shin
  thick_line(m, x - 2 * d, y + 20, x - 3 * d, y + 25, 0, 1);
  thick_line(m, x + d, y + 9, x + 4 * d, y + 12, 0, 1);  // arm
  thick_line(m, x + d, y + 10, x + 4 * d, y + 13, 0, 1);
  thick_line(m, x + 4 * d, y + 12, x + 6 * d, y + 8, 0, 1);  // forearm
  fill_ellipse(m, x + 6 * d, y + 7, 1, 1, 1);                // fist
}

void cell(Pic& p, int x0, int y0, int x1, int y1, const std::string& text) {
  fill(p, x0, y0, x1 - x0 + 1, y1 - y0 + 1, kCell);
  frame(p, x0, y0, x1 - x0 + 1, y1 - y0 + 1, kInk);
  small_text_centred(p, (x0 + x1 + 1) / 2, (y0 + y1) / 2 - 3, text, kWhite);
}

}  // namespace

Pic make_mode() {
  Pic p(320, 200);
  Style title = fire_style();
  title.glow_rings = 1;
  big_text(p, 160, 7, "GAME MODE", title);

  const std::vector<int> ramp = {bg(3), bg(2), bg(2), bg(1)};
  plate(p, 30, 34, 260, 34, ramp);
  plate(p, 30, 69, 260, 96, ramp);
  // The contest plate ends 2 rows below its cells (y 168..185), which
  // leaves the key hints room above the bottom edge.
  plate(p, 30, 166, 260, 22, ramp);

  // Single play: fighter-count cells x 66 + 24n .. 80 + 24n, y 54..66.
  {
    Pic icon(p.w, p.h);
    icon_fighter(icon, 45, 39, false);
    stamp(p, 0, 0, icon, label_style());
    bold_text(p, 80, 41, "SINGLE", label_style());
    bold_text(p, 80, 54, "PLAY", label_style());
    small_text_centred(p, 193, 43, "NUMBER OF FIGHTERS", kWhite);
    for (int n = 2; n <= 8; ++n) cell(p, 66 + 24 * n, 54, 80 + 24 * n, 66, std::to_string(n));
  }
  // Group play: five layouts x 128..257, y 55 + 18g .. 72 + 18g.
  {
    Pic icon(p.w, p.h);
    icon_fighter(icon, 44, 76, false);
    icon_fighter(icon, 54, 80, false);
    icon_fighter(icon, 84, 76, true);
    icon_fighter(icon, 94, 80, true);
    stamp(p, 0, 0, icon, label_style());
    bold_text(p, 69, 112, "GROUP", label_style());
    bold_text(p, 69, 125, "PLAY", label_style());
    const char* layouts[5] = {"2 VS 2", "3 VS 3", "4 VS 4", "2 VS 2 VS 2", "2 VS 2 VS 2 VS 2"};
    for (int g = 1; g <= 5; ++g) cell(p, 128, 55 + 18 * g, 257, 72 + 18 * g, layouts[g - 1]);
  }
  // Contest: two cells x 24 + 90v .. 90 + 90v, y 168..185.
  {
    Pic icon(p.w, p.h);
    fill_ellipse(icon, 44, 173, 5, 3, 1);
    fill(icon, 43, 176, 3, 5, 1);
    fill(icon, 40, 181, 9, 3, 1);
    ellipse(icon, 38, 173, 2, 2, 1);
    ellipse(icon, 50, 173, 2, 2, 1);
    stamp(p, 0, 0, icon, label_style());
    bold_text(p, 79, 173, "CONTEST", label_style());
    cell(p, 114, 168, 180, 185, "SOLO CUP");
    cell(p, 204, 168, 270, 185, "TEAM CUP");
  }
  // Key hints in rows 190..196: 2 rows below the plate, 3 above the edge.
  small_text_centred(p, 160, 190, "W X  MOVE     A D  CHANGE     S  OK", kGrey);
  return p;
}

}  // namespace pack
