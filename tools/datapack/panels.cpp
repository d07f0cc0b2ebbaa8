// The 106 x 168 panels of the selection screens: one per character
// (SUPERa..k.GRH), the join panels (KEY1..3.GRH), the group choice
// (cgroup.grh) and the "done" panel (endc.grh).
#include <string>

#include "fonts.h"
#include "palette.h"
#include "pictures.h"
#include "roster.h"

namespace pack {

using namespace col;

namespace {

Style chrome_style() {
  Style s;
  s.fill = {kMetal, kMetal, kMetal + 1, kMetal + 2, kMetal + 1};
  s.highlight = kWhite;
  s.outline = kInk;
  s.shadow = kInk;
  return s;
}

// Five pips of a stat, 9 x 5 each.
void stat_bar(Pic& p, int x, int y, int value) {
  for (int i = 0; i < 5; ++i) {
    int px = x + 11 * i;
    if (i < value) {
      vgrad(p, px + 1, y + 1, 7, 3, {kFire + 1, kFire + 3, kFire + 5});
      frame(p, px, y, 9, 5, kInk);
    } else {
      fill(p, px + 1, y + 1, 7, 3, bg(1));
      frame(p, px, y, 9, 5, bg(4));
    }
  }
}

}  // namespace

Pic make_super(int c) {
  const Fighter& f = kRoster[c - 1];
  const bool special = c == kFighters;
  Pic p(106, 168);
  if (special) {
    plate(p, 0, 0, 106, 168, {kAura + 3, kAura + 4, kAura + 4, kAura + 5});
    // A gold inner border marks the hidden fighter.
    frame(p, 2, 2, 102, 164, kGold + 1);
  } else {
    p = panel_base();
  }

  // Stage for the walking figure (drawn over (9, 13)..(33, 37)).
  well(p, 3, 2, 48, 52, bg(1));
  for (int y = 3; y < 38; ++y)
    for (int x = 4; x < 50; ++x) {
      int dx = x - 21, dy = (y - 24) * 3 / 2;
      int d2 = dx * dx + dy * dy;  // 0 .. ~900
      int level = std::min(d2 * 7 * 16 / 700, 7 * 16);
      int ramp = special ? kAura : kSky;
      int n = special ? 6 : 8;
      p.set(x, y, ramp + dither_pick(level * (n - 1) / 7, n, x, y));
    }
  vgrad(p, 4, 38, 46, 15, {bg(5), bg(4), bg(3), bg(2)});
  hline(p, 4, 49, 38, bg(7));
  for (int x = 13; x <= 29; ++x) p.set(x, 39, bg(1));
  for (int x = 15; x <= 27; ++x) p.set(x, 40, bg(2));
  small_text_centred(p, 27, 44, "NO." + std::to_string(c), special ? kGold : kTextDim);

  // Window for the face ((53, 3)..(102, 52)).
  well(p, 52, 2, 52, 52, kInk);

  // Name, browse arrows, style.
  Style name = special ? fire_style() : chrome_style();
  if (special) name.glow_rings = 1;
  big_text(p, 53, 59, f.name, name);
  small_text(p, 3, 64, "<", kGrey);
  small_text(p, 98, 64, ">", kGrey);
  small_text_centred(p, 53, 82, f.style, special ? kGold : theme(3, 0));

  // Stats, a row every 9 pixels.
  hline(p, 6, 99, 91, bg(5));
  hline(p, 6, 99, 92, bg(0));
  const char* labels[4] = {"POWER", "SPEED", "GUARD", "REACH"};
  const int values[4] = {f.power, f.speed, f.guard, f.reach};
  for (int i = 0; i < 4; ++i) {
    int y = 95 + 9 * i;
    small_text(p, 6, y, labels[i], kGrey);
    stat_bar(p, 44, y + 1, values[i]);
  }

  // Special moves: a line every 10 pixels (3 rows between them), the last
  // ending 5 rows above the panel's bottom edge, which is the screen's.
  hline(p, 6, 99, 131, bg(5));
  hline(p, 6, 99, 132, bg(0));
  for (int i = 0; i < 3; ++i) small_text_centred(p, 53, 136 + 10 * i, f.moves[i], special ? kAura : kWhite);
  return p;
}

Pic make_key(int pl) {
  static const char* kCaps[3][5] = {{"W", "A", "S", "D", "X"}, {"I", "J", "K", "L", ","}, {"8", "4", "5", "6", "2"}};
  static const char* kMove[3] = {"W A D X", "I J L ,", "8 4 6 2"};
  static const char* kExtra[3] = {"TAB", "SPACE", "0"};
  Pic p = panel_base();
  bold_text(p, 53, 6, "JOIN IN", theme_style(pl));

  // The player's keys as on the keyboard: up above action, left, right,
  // down below.
  well(p, 16, 20, 74, 54, bg(1));
  const int cx = 44;
  const int pos[5][2] = {{cx, 23}, {cx - 21, 39}, {cx, 39}, {cx + 21, 39}, {cx, 55}};
  for (int k = 0; k < 5; ++k) {
    if (k == 2)
      keycap(p, pos[k][0], pos[k][1], 18, 16, kCaps[pl][k], theme(pl, 1), theme(pl, 0), theme(pl, 2), kWhite);
    else
      keycap(p, pos[k][0], pos[k][1], 18, 16, kCaps[pl][k], kKeyCap, kWhite, kKeyCap + 2, kInk);
  }

  small_text(p, 7, 79, "MOVE", kGrey);
  small_text(p, 99 - small_width(kMove[pl]), 79, kMove[pl], kWhite);
  small_text(p, 7, 89, "ACTION", kGrey);
  small_text(p, 99 - small_width(kCaps[pl][2]), 89, kCaps[pl][2], theme(pl, 0));
  small_text(p, 7, 99, "EXTRA", kGrey);
  small_text(p, 99 - small_width(kExtra[pl]), 99, kExtra[pl], kWhite);
  if (pl == 2) small_text_centred(p, 53, 109, "KEYPAD/ARROWS", kTextDim);

  // The blinking prompt.
  Style blink;
  blink.fill = {kBlink};
  blink.outline = kInk;
  bold_text(p, 53, 122, std::string("PRESS ") + kCaps[pl][2], blink);
  bold_text(p, 53, 136, "TO JOIN", blink);
  small_text_centred(p, 53, 155, "UP TO 3 PLAYERS", kTextDim);
  return p;
}

Pic make_cgroup() {
  Pic p = panel_base();
  big_text(p, 53, 8, "GROUP", fire_style());
  small_text_centred(p, 53, 33, "CHOOSE A SIDE", kGrey);
  Style row_text;
  row_text.fill = {kWhite};
  row_text.shadow = kInk;
  for (int g = 1; g <= 4; ++g) {
    int y = 50 + 17 * (g - 1);
    frame(p, 20, y - 1, 66, 17, kInk);
    fill(p, 21, y, 64, 15, kRow);
    bold_text(p, 53, y + 3, "GROUP " + std::to_string(g), row_text);
    // The group's colour beside its row.
    fill(p, 9, y + 4, 7, 7, theme(g - 1, 1));
    frame(p, 8, y + 3, 9, 9, kInk);
    p.set(9, y + 4, theme(g - 1, 0));
  }
  small_text_centred(p, 53, 126, "UP/DOWN  MOVE", kGrey);
  small_text_centred(p, 53, 136, "ACTION  OK", kGrey);
  small_text_centred(p, 53, 150, "DIM = FULL", kTextDim);
  return p;
}

Pic make_endc() {
  Pic p = panel_base();
  Style ready = fire_style();
  ready.glow_rings = 1;
  big_text(p, 53, 24, "READY", ready);
  // A big tick.
  Pic tick(106, 168);
  thick_line(tick, 30, 84, 45, 100, 4, 1);
  thick_line(tick, 45, 100, 76, 62, 4, 1);
  Style green;
  green.fill = {kTheme + 6, kTheme + 7, kTheme + 7, kTheme + 8};
  green.highlight = kWhite;
  green.outline = kInk;
  green.shadow = kInk;
  stamp(p, 0, 0, tick, green);
  small_text_centred(p, 53, 124, "WAITING FOR", kGrey);
  small_text_centred(p, 53, 134, "THE OTHERS", kGrey);
  return p;
}

}  // namespace pack
