// ChooseChar: character selection for single and group play, and
// ChooseGroup, which closes the groups that may no longer be chosen.
//
// Each keyboard player p owns the column at x = 107p: not joined (its key
// panel), choosing a character (the character's panel, face and walking
// figure), choosing a group (group mode only) and done. The steps of a
// column run in a fixed order within the frame, and some of them hand the
// frame's key on in a changed form to the steps after them: a join turns it
// into the player's right key (the cursor moves at once to a free
// character), a cursor resting on a closed group turns it into the down key.
#include "frontend.h"

using namespace frontend::keys;
using namespace frontend::pictures;
using namespace frontend::screens;
using namespace frontend::setup;

namespace {

constexpr int16_t kColumn = 107;  // width of a player column

// Top row of group g's line in column i, on the virtual screen.
constexpr int16_t group_row(int g) { return static_cast<int16_t>(82 + 17 * (g - 1)); }

bool open_group(int g) { return canjoy[g] != 'F'; }

// Another joined player holds character c.
bool held_by_other(int p, int16_t c) {
  for (int q = 0; q < 3; ++q)
    if (q != p && player[q] > 0 && mans[q] == c) return true;
  return false;
}

}  // namespace

void ChooseGroup(int16_t i) {
  const int16_t cx = static_cast<int16_t>(kColumn * i);
  for (int g = 1; g <= 4; ++g) {
    if (pmode == 2 && g > pgn) canjoy[g] = 'F';  // the layout has no such group
    if (pmode == 2 && (pgm == 1 || pgm == 4 || pgm == 5) && groupman[g] == 2)
      canjoy[g] = 'F';  // two a group, and this one is full
    if (canjoy[g] == 'F')
      changecol(static_cast<int16_t>(cx + 21), group_row(g), static_cast<int16_t>(cx + 84),
                static_cast<int16_t>(group_row(g) + 14), 15, 12);
  }
}

void ChooseChar() {
  char fnk[9] = "KEY?.GRH";
  char fn[11] = "SUPER?.GRH";
  int16_t npl = 0;
  int16_t mnpl = 8;
  int16_t startc = 0;
  if (pmode == 1) mnpl = pno;

  for (;;) {
    uint8_t key = kbschit();

    pp(0, 106, 64, 14, 128, 0);
    pp(0, 120, 64, 14, 21, 16);
    pp(0, 134, 64, 14, 127, 16);
    pp(0, 148, 64, 14, 233, 16);

    char finish = 'T';
    if (startc == 0) finish = 'F';

    if (key_pressed[0x42] != 0) choom = 11;  // F8 held: character 11 selectable

    for (int p = 0; p < 3; ++p) {
      const int16_t cx = static_cast<int16_t>(kColumn * p);

      // a. Someone still choosing: the screen goes on.
      if (player[p] != 0 && player[p] != 3) finish = 'F';

      // b, c. The panel of the current state, read anew every frame.
      fn[5] = static_cast<char>(96 + mans[p]);
      fnk[3] = static_cast<char>('1' + p);
      switch (player[p]) {
        case 0:
          load(fnk, picture);
          break;
        case 1:
          load(fn, picture);
          break;
        case 2:
          load("cgroup.grh", picture);
          break;
        default:
          load("endc.grh", picture);
          break;
      }

      // d. Key panels only while more players may join.
      if (npl < mnpl || player[p] > 0) putm(cx, 32, picture, virscn, 256);

      // e. Walking animation 1..4.
      ++step;
      if (step > 4) step = 1;

      // f. Face and walking figure of the character under the cursor.
      if (player[p] == 1) {
        Put_Face(mans[p], static_cast<int16_t>(cx + 53), 35);
        Put_Man(static_cast<int16_t>(cx + 9), 45, static_cast<int16_t>(p), static_cast<int16_t>(step < 4 ? step : 2));
      }

      // g. Group choice: closed groups dimmed, the cursor's row highlighted.
      if (player[p] == 2) {
        ChooseGroup(static_cast<int16_t>(p));
        changecol(static_cast<int16_t>(cx + 21), group_row(group[p]), static_cast<int16_t>(cx + 84),
                  static_cast<int16_t>(group_row(group[p]) + 14), 108, 106);
      }

      // h. Confirm the group (tested before the character, so one key moves
      // a player by one state only).
      if (key == s[p] && player[p] == 2 && open_group(group[p])) {
        playing_sound(2, 25);
        player[p] = 3;
        ++groupman[group[p]];
      }

      // i. Confirm the character.
      if (key == s[p] && player[p] == 1) {
        playing_sound(2, 25);
        player[p] = pmode == 2 ? 2 : 3;
      }

      // j. A cursor on a closed group is moved down.
      if (player[p] == 2 && !open_group(group[p])) key = x[p];

      // k. Join; the key becomes the right key, so the cursor moves at once.
      if (key == s[p] && player[p] == 0 && npl < mnpl) {
        playing_sound(1, 25);
        startc = 1;
        player[p] = 1;
        key = d[p];
        ++npl;
      }

      // l, m. Left and right, skipping characters of other joined players.
      if (key == a[p] && player[p] == 1) {
        playing_sound(3, 25);
        do {
          --mans[p];
          if (mans[p] < 1) mans[p] = choom;
        } while (held_by_other(p, mans[p]));
      }
      if (key == d[p] && player[p] == 1) {
        playing_sound(3, 25);
        do {
          ++mans[p];
          if (mans[p] > choom) mans[p] = 1;
        } while (held_by_other(p, mans[p]));
      }

      // n, o. Up and down, skipping closed groups.
      if (key == w[p] && player[p] == 2) {
        playing_sound(3, 25);
        do {
          --group[p];
          if (group[p] < 1) group[p] = 4;
        } while (!open_group(group[p]));
      }
      if (key == x[p] && player[p] == 2) {
        playing_sound(3, 25);
        do {
          ++group[p];
          if (group[p] > 4) group[p] = 1;
        } while (!open_group(group[p]));
      }
    }

    put(0, 0, virscn, 256);
    putm(0, 0, backgrd, virscn, 256);
    paa();

    if (finish == 'T') break;
  }

  for (int i = 0; i < 15; ++i) paa();
}
