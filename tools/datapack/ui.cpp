// Panels, text styles and key caps shared by the pictures.
#include "fonts.h"
#include "palette.h"
#include "pictures.h"

namespace pack {

using namespace col;

// The gradient is inset by 2 to leave room for the ink edge and the bevel. The dark lines start at
// x + 2 and y + 2, so the light ones keep the top right and bottom left corners of the bevel.
void plate(Pic& p, int x, int y, int w, int h, const std::vector<int>& ramp) {
  vgrad(p, x + 2, y + 2, w - 4, h - 4, ramp);
  frame(p, x, y, w, h, kInk);
  hline(p, x + 1, x + w - 2, y + 1, bg(6));
  vline(p, x + 1, y + 1, y + h - 2, bg(5));
  hline(p, x + 2, x + w - 2, y + h - 2, bg(0));
  vline(p, x + w - 2, y + 2, y + h - 2, bg(0));
}

// The border is one pixel wide, so a 52 x 52 well leaves 50 x 50 inside.
void well(Pic& p, int x, int y, int w, int h, int inside) {
  fill(p, x + 1, y + 1, w - 2, h - 2, inside);
  hline(p, x, x + w - 1, y, kInk);
  vline(p, x, y, y + h - 1, kInk);
  hline(p, x + 1, x + w - 1, y + h - 1, bg(5));
  vline(p, x + w - 1, y + 1, y + h - 1, bg(5));
}

Pic panel_base() {
  Pic p(106, 168);
  plate(p, 0, 0, 106, 168, {bg(3), bg(2), bg(2), bg(1)});
  return p;
}

Style fire_style() {
  Style s;
  s.fill = {kFire + 1, kFire + 2, kFire + 3, kFire + 4, kFire + 5, kFire + 6};
  s.highlight = kFire;
  s.outline = kInk;
  s.shadow = kInk;
  return s;
}

Style gold_style() {
  Style s;
  s.fill = {kMenu + 1, kMenu + 2, kMenu + 3, kMenu + 4, kMenu + 5};
  s.highlight = kMenu;
  s.outline = kMenuOutline;
  s.shadow = kMenuOutline;
  return s;
}

Style theme_style(int t) {
  Style s;
  // t must be 0..3; a 4 would give entry 199, past the last caption ramp.
  s.fill = {theme(t, 0), theme(t, 1), theme(t, 1), theme(t, 2)};
  s.highlight = kWhite;
  s.outline = kInk;
  return s;
}

Style plain_style(int c) {
  Style s;
  s.fill = {c};
  s.shadow = kInk;
  return s;
}

void bold_text(Pic& p, int cx, int y, const std::string& s, const Style& st, int spacing) {
  Pic m = bold_mask(s, spacing);
  // The halving rounds down: a 51-pixel mask at column 53 starts at 28 and is exactly centred,
  // while a 50-pixel one reaches one pixel further left of cx than right.
  stamp(p, cx - m.w / 2, y, m, st);
}

void big_text(Pic& p, int cx, int y, const std::string& s, const Style& st) {
  Pic m = title_mask(s, 1);
  stamp(p, cx - m.w / 2, y, m, st);
}

void keycap(Pic& p, int x, int y, int w, int h, const std::string& label, int face, int light, int dark, int ink) {
  // The face stops a row short of the dark bottom edge, and the label's height sum leaves out that
  // row as well.
  fill(p, x + 1, y + 1, w - 2, h - 3, face);
  frame(p, x, y, w, h, kInk);
  hline(p, x + 1, x + w - 2, y + 1, light);
  vline(p, x + 1, y + 1, y + h - 3, light);
  hline(p, x + 1, x + w - 2, y + h - 2, dark);
  vline(p, x + w - 2, y + 2, y + h - 2, dark);
  small_text(p, x + (w - small_width(label)) / 2, y + (h - 1 - kSmallH) / 2, label, ink);
}

}  // namespace pack
