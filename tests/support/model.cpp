/*
 * Computes the result a test should expect from a set of menu choices and a seed, and turns it
 * into the pixels of the hand-off record. One generator runs through the contest draw, the placing
 * of slots, the filling of free characters and the chance of character 11, in that order. An
 * added, dropped or moved draw changes what follows it, so the order of steps is part of the
 * expected result.
 */
#include "model.h"

#include "group_layouts.h"

namespace screens::model {

namespace {

using Rand = ffprog::DosRand;

// Keyboard players who finished go into their group's slots in the order of
// their index, from the group's first slot on.
void seat(const Choices& c, Outcome& o, std::array<int, 4> ga) {
  for (int pl = 0; pl < 3; ++pl) {
    if (c.player[pl] != 3) continue;
    // A reference, so the increment below moves the group's next free slot. With layout G22,
    // players 0 and 2 both in group 2 get slots 2 and 3. The group must be 1..4.
    int& k = ga[static_cast<size_t>(c.group[pl] - 1)];
    o.control[k] = pl;
    o.cha[k] = c.mans[pl];
    ++k;
  }
}

void place(const Choices& c, Outcome& o, Rand& r) {
  if (c.pmode == 1) {
    for (int i = 0; i < 8; ++i) {
      o.exist[i] = i < c.pno ? 1 : 0;
      o.g8[i] = i + 1;
    }
    int ga = 0;
    for (int pl = 0; pl < 3; ++pl) {
      if (c.player[pl] != 3) continue;
      o.control[ga] = pl;
      o.cha[ga] = c.mans[pl];
      ++ga;
    }
    // All eight slots draw, x before y, even those that take no part, so 16 draws are used
    // whatever pno is. x is 0..319, y 60..139.
    for (int i = 0; i < 8; ++i) {
      o.mx[i] = r.draw(320);
      o.my[i] = r.draw(80) + 60;
    }
    return;
  }
  if (c.pmode != 2 || c.pgm < 1 || c.pgm > 5) return;
  const fftest::LayoutSlot(&layout)[8] = fftest::kGroupLayouts[c.pgm - 1];
  std::array<int, 4> first{};  // the first slot of each group
  // Runs downwards so that the last write for a group is its lowest slot: G4 gives 0, 2, 4, 6.
  // Slots with group 0 are left out, as they would index -1.
  for (int i = 7; i >= 0; --i) {
    o.exist[i] = layout[i].exist;
    o.g8[i] = layout[i].g8;
    o.mx[i] = layout[i].x;
    o.my[i] = layout[i].y;
    if (layout[i].g8 >= 1) first[static_cast<size_t>(layout[i].g8 - 1)] = i;
  }
  seat(c, o, first);
}

// May slot i receive the special character?
int nomanin(const Choices& c, const Outcome& o, int i) {
  if (c.pgn == 2)
    for (int j = i / 4; j <= i / 4 + 3; ++j)
      if (o.control[j] < 5) return 0;
  if (c.pgn == 3 || c.pgn == 4)
    for (int j = i / 2; j <= i / 2 + 1; ++j)
      if (o.control[j] < 5) return 0;
  return 1;
}

void contest(const Choices& c, Outcome& o, Rand& r) {
  const int mmn = c.pcm == 1 ? 10 : 9;
  // Each pick redraws until it hits a free place, so there must be no more picks than mmn. concon
  // keeps the pick's number, counted from 1.
  for (size_t who = 0; who < c.picks.size(); ++who) {
    int j = 0;
    do {
      j = r.draw(mmn);
    } while (o.mancon[j] != 0);
    o.mancon[j] = c.picks[who];
    o.concon[j] = static_cast<int>(who) + 1;
  }
  // Remaining places draw 1..choom until the value differs from the other nine entries; too small
  // a choom would never finish.
  for (int i = 0; i < mmn; ++i) {
    if (o.mancon[i] != 0) continue;
    bool unique = false;
    while (!unique) {
      unique = true;
      o.mancon[i] = r.draw(c.choom) + 1;
      for (int j = 0; j < 10; ++j)
        if (j != i && o.mancon[j] == o.mancon[i]) unique = false;
    }
  }
  const int n = c.pcm == 1 ? 19 : 13;
  std::string& s = o.contest_dat;
  s = std::to_string(c.pcm) + " " + std::to_string(c.lev) + " \r\n";
  for (int k = 0; k < n; ++k) s += " " + std::to_string(o.mancon[k]);
  s += "\r\n";
  for (int k = 0; k < n; ++k) s += " " + std::to_string(o.concon[k]);
  s += "\r\n";
  for (int k = 0; k < n; ++k) s += " 0";
  s += "\r\n1";
}

}  // namespace

Outcome play(const Choices& c, uint32_t seed) {
  Rand r(seed);
  Outcome o;
  if (c.pmode == 3) contest(c, o, r);
  // 5 marks a slot without a keyboard player and 0 a character still to be drawn. Both must be set
  // before place writes the players over them.
  o.control.fill(5);
  o.cha.fill(0);
  place(c, o, r);

  random_fill(o.cha, r);

  bool nonew = true;
  for (int p = 0; p < 8; ++p)
    if (o.cha[p] == 11) nonew = false;
  // With choom 11 the test short-circuits and no draw is made; otherwise the chance is one in
  // eight.
  if (nonew && (c.choom == 11 || r.draw(8) == 1)) {
    for (int p = 0; p < 8; ++p) {
      if (o.control[p] == 5 && nomanin(c, o, p) != 0) {
        o.cha[p] = 11;
        break;
      }
    }
  }
  return o;
}

// Draws only 1..10, so 11 never comes from here. At most seven values are taken by other slots, so
// a free one always exists.
void random_fill(std::span<int, 8> cha, ffprog::DosRand& r) {
  for (size_t p = 0; p < 8; ++p) {
    if (cha[p] != 0) continue;
    bool taken = true;
    while (taken) {
      cha[p] = r.draw(10) + 1;
      taken = false;
      for (size_t q = 0; q < 8; ++q) taken = taken || (q != p && cha[q] == cha[p]);
    }
  }
}

std::vector<Pixel> record(const Choices& c, const Outcome& o) {
  std::vector<Pixel> px = {{0, 0, 1}, {1, 0, c.pmode}, {3, 0, c.pmode == 1 ? 1 : 0}};
  const std::array<int, 8>* rows[6] = {&o.exist, &o.control, &o.cha, &o.g8, &o.mx, &o.my};
  // Values are cut to a byte as a pixel holds them: an x of 300 is stored as 44.
  for (int row = 0; row < 6; ++row)
    for (int i = 0; i < 8; ++i) px.push_back({i, row + 1, (*rows[row])[i] & 0xFF});
  for (int i = 0; i < 8; ++i) px.push_back({i + 3, 7, o.control[i] + 1});
  px.push_back({0, 7, c.lev});
  return px;
}

}  // namespace screens::model
