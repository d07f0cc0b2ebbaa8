// The contest pictures: the number-of-contestants panels (c1hm.grh,
// c2hm.grh) and the two boards (c1board.grh, c2board.grh).
#include <string>

#include "fonts.h"
#include "palette.h"
#include "pictures.h"

namespace pack {

using namespace col;

namespace {

// Where c?hm.grh is drawn, and its number boxes on the screen.
constexpr int kHmX = 53, kHmY = 25;
constexpr int kBoxTop = 100 - kHmY, kBoxBottom = 114 - kHmY;

// A trophy cup centred on cx with its rim at y.
void trophy(Pic& p, int cx, int y) {
  Pic cup(p.w, p.h);
  // Bowl, handles, stem and foot.
  for (int j = 0; j < 22; ++j) {
    int half = 16 - (j * j) / 40;
    for (int i = -half; i <= half; ++i) cup.set(cx + i, y + j, 1);
  }
  for (int side : {-1, 1})
    for (int t = 0; t < 3; ++t) ellipse(cup, cx + side * 18, y + 7, 5 - t / 2, 7 - t / 2, 1);
  fill(cup, cx - 3, y + 22, 7, 9, 1);
  fill(cup, cx - 10, y + 31, 21, 4, 1);
  fill(cup, cx - 13, y + 35, 27, 4, 1);
  Style gold;
  gold.fill = {kGold, kGold + 1, kGold + 1, kGold + 2, kGold + 3};
  gold.highlight = kWhite;
  gold.outline = kInk;
  stamp(p, 0, 0, cup, gold);
  // Inside of the rim, a shine and a star that glows in the colour cycle.
  hline(p, cx - 14, cx + 14, y + 1, kGold + 3);
  for (int j = 3; j < 16; ++j) p.set(cx - 9 + j / 4, y + j, kWhite);
  for (int d = -3; d <= 3; ++d) {
    p.set(cx + d, y + 11, kCycle + (d + 3) % 6);
    p.set(cx, y + 11 + d, kCycle + (d + 6) % 6);
  }
}

void number_box(Pic& p, int x, int w, const std::string& digits) {
  fill(p, x, kBoxTop, w, kBoxBottom - kBoxTop + 1, kRow);
  frame(p, x, kBoxTop, w, kBoxBottom - kBoxTop + 1, kInk);
  Style s;
  s.fill = {kWhite};
  s.shadow = kInk;
  bold_text(p, x + w / 2, kBoxTop + 3, digits, s);
}

}  // namespace

Pic make_hm(int variant) {
  Pic p(214, 112);
  plate(p, 0, 0, 214, 112, {bg(4), bg(3), bg(2), bg(1)});
  big_text(p, 107, 6, "CONTEST", fire_style());
  small_text_centred(p, 107, 32, "HOW MANY PLAYERS?", kWhite);
  small_text_centred(p, 107, 45, variant == 1 ? "SOLO CUP  -  10 PLACES" : "TEAM CUP  -  3 X 3 PLACES", theme(3, 0));
  // Boxes k = 1..9 at screen x 77 + 16(k - 1) .. 92 + 16(k - 1); 10 at 221..244.
  int last = variant == 1 ? 10 : 9;
  for (int k = 1; k <= last; ++k) {
    int x = 77 + 16 * (k - 1) - kHmX;
    number_box(p, x, k < 10 ? 16 : 24, std::to_string(k));
  }
  small_text_centred(p, 107, 97, "< >  CHANGE     ACTION  OK", kGrey);
  return p;
}

int board_slot_x(int variant, int k) {
  return contest_slot_x(static_cast<int16_t>(variant), static_cast<int16_t>(k)) - kBoardX;
}

Pic make_board(int variant) {
  Pic p(212, 167);
  plate(p, 0, 0, 212, 167, {bg(3), bg(2), bg(2), bg(1)});
  big_text(p, 106, 6, variant == 1 ? "SOLO CUP" : "TEAM CUP", fire_style());
  trophy(p, 106, 34);

  const int slots = variant == 1 ? 10 : 9;
  const int bar = 111;
  auto gold_line_h = [&](int x0, int x1, int y) {
    hline(p, x0, x1, y, kGold + 1);
    hline(p, x0, x1, y + 1, kGold + 3);
  };
  auto gold_line_v = [&](int x, int y0, int y1) {
    vline(p, x, y0, y1, kGold + 1);
    vline(p, x + 1, y0, y1, kGold + 3);
  };
  if (variant == 1) {
    gold_line_h(board_slot_x(1, 0) + 8, board_slot_x(1, 9) + 8, bar);
    gold_line_v(106, 74, 88);
    gold_line_v(106, 101, bar);
    small_text_centred(p, 107, 92, "10 FIGHTERS", theme(3, 0));
  } else {
    const char* pools[3] = {"POOL A", "POOL B", "POOL C"};
    for (int g = 0; g < 3; ++g) {
      int x0 = board_slot_x(2, 3 * g) + 8, x2 = board_slot_x(2, 3 * g + 2) + 8;
      gold_line_h(x0, x2, bar);
      small_text_centred(p, (x0 + x2) / 2, bar - 10, pools[g], theme(g, 0));
    }
    gold_line_h(board_slot_x(2, 1) + 8, board_slot_x(2, 7) + 8, 80);
    gold_line_v(106, 74, 80);
    for (int g = 0; g < 3; ++g) gold_line_v(board_slot_x(2, 3 * g + 1) + 8, 80, bar - 12);
  }
  // Slots: head 17 x 15 at (x, 119), label at (x + 3, 135).
  for (int k = 0; k < slots; ++k) {
    int x = board_slot_x(variant, k);
    gold_line_v(x + 8, bar, kBoardHeadRow - 3);
    frame(p, x - 1, kBoardHeadRow - 2, 19, 27, kInk);
    fill(p, x, kBoardHeadRow - 1, 17, 25, kSlot + k);
    hline(p, x, x + 16, kBoardHeadRow - 1, kRowLight);
  }
  small_text_centred(p, 106, 150, "< >  BROWSE     ACTION  PICK", kGrey);
  return p;
}

}  // namespace pack
