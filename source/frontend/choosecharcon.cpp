// ChooseCharcon: the contest set-up. First the number of human contestants,
// then each contestant's pick, which lands on a random free slot of the
// contest board, then the computer's characters on the slots left over.
// The board ends in mancon (characters) and concon (owners, 0 = computer).
#include "frontend.h"

using namespace frontend::keys;
using namespace frontend::pictures;
using namespace frontend::screens;
using namespace frontend::setup;

namespace {

// Board slot k's head position; its label goes to (x + 3, kBoardLabelY).
int16_t slot_x(int16_t k) { return contest_slot_x(pcm, k); }

// The head of character c (17 x 15) onto the board in backgrd, colour 0 clear.
void board_head(int16_t c, int16_t k) {
  const int h = heads[c - 1];
  getm(static_cast<int16_t>(((h - 1) % 11) * 18 + 1), static_cast<int16_t>(((h - 1) / 11) * 13 + 1), 17, 15, picture,
       head);
  putm(slot_x(k), kBoardSlotY, picture, backgrd, 0);
}

void show_frame() {
  put(0, 0, virscn, 256);
  putm(0, 0, backgrd, virscn, 256);
  paa();
}

}  // namespace

void ChooseCharcon() {
  char fn[11] = "SUPER?.GRH";
  char stg[3] = "??";
  int16_t nowcm = 1;
  int16_t who = 1;
  const int16_t mmn = pcm == 1 ? 10 : 9;

  load(pcm == 1 ? "c1hm.grh" : "c2hm.grh", picture);
  putm(53, 25, picture, backgrd, 0);
  // Slot colours 201..219 take the loaded colour of entry 108.
  for (int c = 201; c <= 219; ++c) palette(static_cast<uint8_t>(c), pal[321], pal[322], pal[323]);

  // Count of human contestants.
  uint8_t key = 0;
  do {
    key = kbschit();
    for (int i = 0; i < 3; ++i) {
      if (key == a[i]) {
        playing_sound(3, 25);
        --cmn;
      }
      if (key == d[i]) {
        playing_sound(3, 25);
        ++cmn;
      }
    }
    if (cmn < 1) cmn = mmn;
    if (cmn > mmn) cmn = 1;
    const int16_t bx = static_cast<int16_t>((cmn - 1) * 16 + 77);
    const int16_t bx2 = static_cast<int16_t>((cmn - 1) * 16 + (cmn < 10 ? 92 : 100));
    changecol(bx, 100, bx2, 114, 108, 106);
    show_frame();
  } while (!any_player_key(key, s));
  playing_sound(2, 25);
  for (int i = 0; i < 3; ++i) paa();

  // Picking, one contestant after another.
  clearback();
  load(pcm == 1 ? "c1board.grh" : "c2board.grh", picture);
  putm(kBoardX, kBoardY, picture, backgrd, 256);
  while (who <= cmn) {
    key = kbschit();

    pp(0, 106, 64, 14, 21, 0);
    if (who <= 3)
      pp(0, static_cast<int16_t>(121 + 14 * (who - 1)), 64, 14, 21, 17);
    else if (who <= 7)
      pp(171, static_cast<int16_t>(15 * (who - 4)), 64, 13, 21, 18);
    else
      pp(241, static_cast<int16_t>(15 * (who - 8)), 64, 13, 21, 18);

    if (key_pressed[0x42] != 0) choom = 11;  // F8 held: character 11 selectable

    fn[5] = static_cast<char>('a' + nowcm - 1);
    load(fn, picture);
    putm(0, 32, picture, virscn, 256);
    Put_Face(nowcm, 53, 35);

    ++step;
    if (step > 4) step = 1;
    Put_Man2(9, 45, nowcm, static_cast<int16_t>(step < 4 ? step : 2));

    bool advance = false;
    if (any_player_key(key, s)) {
      cman[nowcm - 1] = who;
      ++who;
      if (who <= cmn) advance = true;
      playing_sound(2, 25);
      int16_t j = 0;
      do {
        j = random_draw(mmn);  // rand() * mmn / 32768, 32-bit product
      } while (mancon[j] != 0);
      mancon[j] = nowcm;
      concon[j] = static_cast<int16_t>(who - 1);
      board_head(nowcm, j);
      const int16_t n = static_cast<int16_t>(who - 1);
      if (n < 10) {
        stg[0] = ' ';
        stg[1] = static_cast<char>('0' + n);
      } else {
        stg[0] = '1';
        stg[1] = '0';
      }
      stg[2] = 0;
      wordfm(static_cast<int16_t>(slot_x(j) + 3), kBoardLabelY, 0, stg, backgrd);
    }

    if (any_player_key(key, a)) {
      playing_sound(3, 25);
      do {
        --nowcm;
        if (nowcm < 1) nowcm = choom;
      } while (cman[nowcm - 1] != 0);
    }

    if (any_player_key(key, d) || advance) {
      if (!advance) playing_sound(3, 25);
      do {
        ++nowcm;
        if (nowcm > choom) nowcm = 1;
      } while (cman[nowcm - 1] != 0);
    }

    show_frame();
  }

  // The computer's characters on the free slots, all different.
  for (int16_t i = 0; i < mmn; ++i) {
    if (mancon[i] != 0) continue;
    char canexit = 'F';
    do {
      canexit = 'T';
      mancon[i] = static_cast<int16_t>(random_draw(choom) + 1);
      for (int j = 0; j < 10; ++j)
        if (j != i && mancon[j] == mancon[i]) canexit = 'F';
    } while (canexit == 'F');
    board_head(mancon[i], i);
    addput = -14;
    wordfm(static_cast<int16_t>(slot_x(i) + 3), kBoardLabelY, 0, " c", backgrd);
    addput = 0;
  }

  // The final board.
  load("endc.grh", picture);
  putm(0, 32, picture, backgrd, 256);
  put(0, 0, backgrd, 256);
  for (int i = 0; i < 15; ++i) paa();
  clearback();
}
