// The match preview's picture: composed in the art's canvas with the
// graphics library's block operations and the pack's pictures, then put on
// the display with its palette. Coordinates are screen pixels; the fighters
// stand where the record starts them.
#include <cstdio>
#include <cstring>

#include "cells.h"
#include "fightlib.h"
#include "preview.h"

namespace preview {

namespace {

using common::ContestBoard;
using common::HandOffRecord;
using common::HandOffSlot;

constexpr int kWidth = emu::kScreenWidth;
constexpr int kHeight = emu::kScreenHeight;

// Entries every pack gives these jobs (docs/datapack.md): text, dimmed
// text, the fighters' outline.
constexpr int kText = 15;
constexpr int kTextDim = 13;
constexpr int kOutline = 10;
constexpr int kRow = 108;  // the contest board's slots take its colour

struct Rgb {
  uint8_t r, g, b;  // 6-bit DAC components
};
// Groups 1..8: the pack's caption colours for 1..4 (red, blue, green, gold),
// then violet, teal, pink and silver.
constexpr Rgb kGroupRgb[8] = {{60, 16, 12}, {22, 34, 63}, {22, 56, 20}, {63, 50, 12},
                              {48, 26, 62}, {14, 52, 52}, {63, 36, 50}, {50, 50, 56}};
constexpr Rgb kAccentRgb = {63, 52, 20};
constexpr Rgb kHintRgb = {34, 38, 50};

// The walking frame shown (1..3 in ACT1.GRH) and its size.
constexpr int kFrame = 2;
constexpr int kFigure = 25;
constexpr int kHeadW = 17, kHeadH = 12;

const Art* art = nullptr;  // the pictures of the Draw under way

uint8_t* pixels(uint8_t* pic) { return pic + kHeaderBytes; }

// A rectangle of the canvas in one colour, cut to the screen.
void fill(int x, int y, int w, int h, int colour) {
  for (int j = y; j < y + h; ++j) {
    if (j < 0 || j >= kHeight) continue;
    for (int i = x; i < x + w; ++i)
      if (i >= 0 && i < kWidth) pixels(art->canvas)[j * kWidth + i] = static_cast<uint8_t>(colour);
  }
}

// Width in pixels of a line of the pack's 5 x 7 font, glyphs 6 apart.
int text_width(const char* s) {
  const int n = static_cast<int>(std::strlen(s));
  return n == 0 ? 0 : 6 * n - 1;
}

// The pack's font into the canvas by the library's wordfm, glyphs
// `length` + 5 apart, its colours shifted by `shift` (addput).
void words(int x, int y, int length, const char* s, int shift) {
  uint8_t* const saved = new_words;
  new_words = art->font;
  addput = static_cast<int16_t>(shift);
  wordfm(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(length), s, art->canvas);
  addput = 0;
  new_words = saved;
}

// The font into the canvas in one colour, with the outline colour a pixel
// below and to the right so that it reads on any background. (x, y) is the
// first glyph's top-left corner.
void text(int x, int y, const char* s, int colour) {
  // A shift of 250 or more paints every drawn pixel (shift + 6) mod 256.
  words(x + 1, y + 1, 1, s, 250 + kOutline);
  words(x, y, 1, s, 250 + colour);
}

void text_centred(int cx, int y, const char* s, int colour) { text(cx - text_width(s) / 2, y, s, colour); }
void text_right(int right, int y, const char* s, int colour) { text(right - text_width(s) + 1, y, s, colour); }

// A block of a picture into the canvas, colour 0 clear.
void block(const uint8_t* from, int sx, int sy, int w, int h, int x, int y, bool mirror = false) {
  getm(static_cast<int16_t>(sx), static_cast<int16_t>(sy), static_cast<int16_t>(w), static_cast<int16_t>(h),
       art->scratch, from);
  invput = mirror ? 1 : 0;
  putm(static_cast<int16_t>(x), static_cast<int16_t>(y), art->scratch, art->canvas, 0);
  invput = 0;
}

// The background: the interface sheet's 80 x 50 tile, 4 x 4 times (the
// front end's clearback).
void background() {
  getm(0, 0, 80, 50, art->scratch, art->cword);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      putm(static_cast<int16_t>(80 * c), static_cast<int16_t>(50 * r), art->scratch, art->canvas, 256);
}

// A frame box over (x1, y1)..(x2, y2), at least 160 x 80, of pieces of the
// sheet's frame (160, 120)..(319, 199) as the front end's makebox puts them
// together, and as wide as the screen: its first piece has the left edge
// (sheet column 160 on), its last the right edge (to 319), and the pieces
// between come from columns 170..309, which hold neither; rows the same
// way. The sheet's edges are narrower than 10 pixels (makebox's pieces need
// it so) and its inside is plain, so the overlaps agree.
struct Piece {
  int at, sheet, size;
};

int pieces(int first, int last, int sheet, int big, Piece (&out)[8]) {
  int n = 0;
  out[n++] = {first, sheet, big};
  for (int p = first + big - 10; p < last - big + 1 && n < 7; p += big - 10) out[n++] = {p, sheet + 10, big - 10};
  out[n++] = {last - big + 1, sheet + 10, big};
  return n;
}

void box(int x1, int x2, int y1, int y2) {
  Piece columns[8], rows[8];
  const int nc = pieces(x1, x2, 160, 150, columns);
  const int nr = pieces(y1, y2, 120, 70, rows);
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) {
      getm(static_cast<int16_t>(columns[c].sheet), static_cast<int16_t>(rows[r].sheet),
           static_cast<int16_t>(columns[c].size), static_cast<int16_t>(rows[r].size), art->scratch, art->cword);
      putm(static_cast<int16_t>(columns[c].at), static_cast<int16_t>(rows[r].at), art->scratch, art->canvas, 256);
    }
}

// Character c's head cell of HEAD2.GRH, `high` rows of it (12 over the
// walking figure, 15 on the contest board).
void head(int c, int x, int y, int high, bool mirror = false) {
  if (c < 1 || c > 11) return;
  const int h = heads[c - 1];
  block(art->head, (h - 1) % 11 * 18 + 1, (h - 1) / 11 * 13 + 1, kHeadW, high, x, y, mirror);
}

// Character c standing at (x, y) (the figure's top-left corner), facing
// right or, mirrored, left: the walking frame in the roster's colours of
// the character (its entries 151..160 replaced by them in the cut block),
// then its head over the figure's top corner, as the selection screens
// draw it.
void figure(const Roster& roster, int c, int x, int y, bool mirror) {
  if (c < 1 || c > 11) return;
  getm(static_cast<int16_t>((kFrame - 1) * 26 + 1), 1, kFigure, kFigure, art->scratch, art->act1);
  const int n = pic_width(art->scratch) * pic_height(art->scratch);
  const uint8_t* walk = roster.character[c - 1].walk;
  for (int i = 0; i < n; ++i) {
    uint8_t& p = pixels(art->scratch)[i];
    if (p >= 151 && p <= 160) p = walk[p - 151];
  }
  invput = mirror ? 1 : 0;
  putm(static_cast<int16_t>(x), static_cast<int16_t>(y), art->scratch, art->canvas, 0);
  invput = 0;
  head(c, mirror ? x + kFigure - kHeadW : x, y, kHeadH, mirror);
}

const char* name_of(const Roster& roster, int c) { return c >= 1 && c <= 11 ? roster.character[c - 1].name : "?"; }

int group_colour(int group) { return group >= 1 && group <= 8 ? kGroupColour + group : kText; }

void controller_words(int control, char* out, size_t size) {
  if (control <= 2)
    std::snprintf(out, size, "PLAYER %d", control + 1);
  else
    std::snprintf(out, size, "CPU");
}

// ---- Single and group play ----------------------------------------------------------

// The legend: one cell of 78 x 16 a fighter, four to a row: its head, its
// name in the group's colour and who controls it. A group that does not fit
// in what is left of a row starts the next one, so that the groups of
// three and four each have a row.
constexpr int kLegendX = 4, kLegendY = 21, kCellW = 78, kCellH = 16;

void legend(const HandOffRecord& r, const Roster& roster) {
  int column = 0, row = 0;
  for (int i = 0; i < 8; ++i) {
    const HandOffSlot& s = r.slot[i];
    if (s.exist != 1) continue;
    const bool group_start = i == 0 || r.slot[i - 1].group != s.group || r.slot[i - 1].exist != 1;
    if (group_start && column > 0) {
      int members = 0;
      for (int j = i; j < 8; ++j) members += r.slot[j].exist == 1 && r.slot[j].group == s.group;
      if (column + members > 4) {
        column = 0;
        ++row;
      }
    }
    if (column == 4) {
      column = 0;
      ++row;
    }
    if (row > 1) break;  // eight fighters at most: never reached
    const int x = kLegendX + kCellW * column, y = kLegendY + kCellH * row;
    head(s.character, x + 1, y + 2, kHeadH);
    text(x + 20, y + 1, name_of(roster, s.character), group_colour(s.group));
    char who[24];
    controller_words(s.control, who, sizeof who);
    text(x + 20, y + 9, who, s.control <= 2 ? kText : kTextDim);
    ++column;
  }
}

// Every fighter who takes part at its start position, the far ones (smaller
// y) first, so that the near ones stand in front. Those right of the middle
// face left, towards the others.
void arena(const HandOffRecord& r, const Roster& roster) {
  int order[8], n = 0;
  for (int i = 0; i < 8; ++i)
    if (r.slot[i].exist == 1) order[n++] = i;
  for (int a = 1; a < n; ++a)  // stable: slot order where y is the same
    for (int b = a; b > 0 && r.slot[order[b]].y < r.slot[order[b - 1]].y; --b) std::swap(order[b], order[b - 1]);
  // A start x of 256 or more arrives as x - 256: the pixel's own value is
  // the reading the preview takes.
  for (int k = 0; k < n; ++k) {
    const HandOffSlot& s = r.slot[order[k]];
    figure(roster, s.character, s.x, s.y, s.x + kFigure / 2 >= kWidth / 2);
  }
  // Over every head, on top of all, a mark in the group's colour: a
  // triangle 7 wide pointing down, outlined; a keyboard player's number
  // beside it.
  for (int k = 0; k < n; ++k) {
    const HandOffSlot& s = r.slot[order[k]];
    const bool mirror = s.x + kFigure / 2 >= kWidth / 2;
    const int cx = (mirror ? s.x + kFigure - kHeadW : s.x) + kHeadW / 2;
    for (int row = 0; row < 4; ++row) {
      fill(cx - 4 + row, s.y - 6 + row, 9 - 2 * row, 1, kOutline);
      if (row < 3) fill(cx - 3 + row, s.y - 6 + row, 7 - 2 * row, 1, group_colour(s.group));
    }
    fill(cx - 4, s.y - 7, 9, 1, kOutline);
    if (s.control <= 2) {  // a keyboard player's number beside it
      const char digit[2] = {static_cast<char>('1' + s.control), '\0'};
      text(cx + 6, s.y - 8, digit, kText);
    }
  }
}

void match(const HandOffRecord& r, const Roster& roster) {
  // The heading: the versus screen's caption of the mode, the level and the
  // number of fighters beside it.
  block(art->cword, 80, r.pmode == 1 ? 84 : 98, 64, 14, 128, 2);
  char words[48];
  std::snprintf(words, sizeof words, "LEVEL %d", r.level);
  text(8, 6, words, kAccent);
  if (r.pmode == 1) {
    std::snprintf(words, sizeof words, "%d FIGHTERS", common::fighters(r));
  } else {
    std::snprintf(words, sizeof words, "%s", common::group_layout_name(common::group_layout(r)));
    for (char* p = words; *p != '\0'; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  text_right(311, 6, words, kAccent);

  box(0, 319, 17, 172);
  legend(r, roster);
  arena(r, roster);
  if (r.choi == 4) text_centred(160, 177, "IDLE DEMO: THE COMPUTER PLAYS EVERY FIGHTER", kAccent);
}

// ---- Contest ---------------------------------------------------------------------------

// The pack's board of the variant at (kBoardLeft, kBoardTop), without its
// bottom rows (the keys of the picking), with every slot's head and label as
// the contest screen leaves them: the contestant's number, or "c" in the
// font's colours 14 entries lower for the computer.
constexpr int kBoardLeft = 4, kBoardTop = 4, kBoardRows = 146;

void contest_board(const ContestBoard& b) {
  getm(0, 0, 212, kBoardRows, art->scratch, art->board[b.variant - 1]);
  putm(kBoardLeft, kBoardTop, art->scratch, art->canvas, 256);
  const auto pcm = static_cast<int16_t>(b.variant);
  for (int k = 0; k < b.slots; ++k) {
    const int x = kBoardLeft + contest_slot_x(pcm, static_cast<int16_t>(k)) - kBoardX;
    head(b.character[k], x, kBoardTop + kBoardSlotY - kBoardY, 15);
    char label[12];
    if (b.owner[k] > 0)
      std::snprintf(label, sizeof label, "%2d", b.owner[k]);
    else
      std::snprintf(label, sizeof label, " c");
    words(x + 3, kBoardTop + kBoardLabelY - kBoardY, 0, label, b.owner[k] > 0 ? 0 : -14);
  }
}

// Beside the board: the contest, its level and contestants, and the board
// slot by slot, from the left: the slot's number, its character and who
// picked it (contestant n as Pn, the computer as CPU).
constexpr int kListX = 222;

void contest(const HandOffRecord& r, const Roster& roster, const ContestBoard* b) {
  char words[48];
  text(kListX, 6, "CONTEST", kAccent);
  std::snprintf(words, sizeof words, "LEVEL %d", r.level);
  text(kListX, 16, words, kAccent);
  if (b == nullptr) {
    box(kBoardLeft, kBoardLeft + 211, kBoardTop, kBoardTop + kBoardRows - 1);
    text_centred(kBoardLeft + 106, 66, "THE BOARD IS IN", kText);
    text_centred(kBoardLeft + 106, 76, "CONTEST.DAT,", kText);
    text_centred(kBoardLeft + 106, 86, "WHICH WAS NOT GIVEN", kText);
    return;
  }
  text(kListX, 26, b->variant == 1 ? "ONE ROW OF 10" : "3 POOLS OF 3", kText);
  std::snprintf(words, sizeof words, "%d CONTESTANT%s", b->contestants, b->contestants == 1 ? "" : "S");
  text(kListX, 36, words, kText);
  contest_board(*b);
  for (int k = 0; k < b->slots; ++k) {
    const int y = 52 + 10 * k;
    std::snprintf(words, sizeof words, "%2d", k + 1);
    text(kListX, y, words, kTextDim);
    text(kListX + 18, y, name_of(roster, b->character[k]), kText);
    if (b->owner[k] > 0)
      std::snprintf(words, sizeof words, "P%d", b->owner[k]);
    else
      std::snprintf(words, sizeof words, "CPU");
    text_right(316, y, words, b->owner[k] > 0 ? kText : kTextDim);
  }
}

// The palette: the pack's, the preview's own colours, and for a contest
// the board slots in the row colour as the contest screen sets them.
void colours(bool contest_screen) {
  rtpal(art->pal);
  palette(0, 0, 0, 0);
  for (int g = 1; g <= 8; ++g) {
    const Rgb& c = kGroupRgb[g - 1];
    palette(static_cast<uint8_t>(kGroupColour + g), c.r, c.g, c.b);
  }
  palette(kAccent, kAccentRgb.r, kAccentRgb.g, kAccentRgb.b);
  palette(kHint, kHintRgb.r, kHintRgb.g, kHintRgb.b);
  if (contest_screen) {
    const uint8_t* row = art->pal + 3 * (kRow - 1);
    for (int c = 201; c <= 219; ++c) palette(static_cast<uint8_t>(c), row[0], row[1], row[2]);
  }
}

}  // namespace

void Draw(const HandOffRecord& record, const Roster& roster, const ContestBoard* board, const Art& pictures) {
  art = &pictures;
  background();
  if (record.pmode == 3)
    contest(record, roster, board);
  else
    match(record, roster);
  text_centred(160, 189, "NO FIGHT PROGRAM IS SET - ANY KEY: BACK TO THE TITLE", kHint);
  colours(record.pmode == 3);
  put(0, 0, pictures.canvas, 256);
  art = nullptr;
}

}  // namespace preview
