// Fighter placement by mode: which slots take part, their groups and start
// positions, and the keyboard players put into the slots of their groups.
// nomanin tells whether a computer slot may receive the special character.

#include "frontend.h"

using namespace frontend::setup;

namespace {

// Puts every finished keyboard player into the next free slot of the group
// they chose. `ga` holds the next free slot of each group, `groups` entries.
void place_players(int16_t* ga, int16_t groups) {
  for (int16_t pl = 0; pl < 3; ++pl) {
    if (player[pl] != 3) continue;
    const int16_t g = group[pl];
    if (g < 1 || g > groups) continue;  // selection offers groups 1..pgn only
    const int16_t k = ga[g - 1];
    if (k < 0 || k > 7) continue;  // selection never overfills a group
    control[k] = pl;
    cha[k] = mans[pl];
    ga[g - 1] = static_cast<int16_t>(k + 1);
  }
}

// Positions of the two-group layouts: x 40 below the group boundary and 216
// from it on; y 70 + 20 (slot mod 4).
void two_group_positions(int16_t slots, int16_t boundary) {
  for (int16_t i = 0; i < slots; ++i) {
    mx[i] = i < boundary ? 40 : 216;
    my[i] = static_cast<int16_t>(70 + 20 * (i % 4));
  }
}

// Fixed positions of the layouts with two fighters a group.
constexpr int16_t kPairX[8] = {35, 45, 221, 211, 160, 160, 0, 0};  // G3
constexpr int16_t kPairY[8] = {90, 85, 90, 85, 110, 115, 0, 0};
constexpr int16_t kQuadX[8] = {35, 45, 221, 211, 35, 45, 221, 211};  // G4
constexpr int16_t kQuadY[8] = {90, 85, 90, 85, 110, 115, 110, 115};

}  // namespace

void Single() {
  for (int16_t i = 0; i < 8; ++i) {
    if (i < pno) exist[i] = 1;
    g8[i] = static_cast<int16_t>(i + 1);
  }
  int16_t ga = 0;
  for (int16_t pl = 0; pl < 3; ++pl) {
    if (player[pl] != 3 || ga > 7) continue;
    control[ga] = pl;
    cha[ga] = mans[pl];
    ga = static_cast<int16_t>(ga + 1);
  }
  for (int16_t i = 0; i < 8; ++i) {
    mx[i] = random_draw(320);
    my[i] = static_cast<int16_t>(random_draw(80) + 60);
  }
}

void G22() {
  int16_t ga[2] = {0, 2};
  for (int16_t i = 0; i < 4; ++i) g8[i] = i < 2 ? 1 : 2;
  for (int16_t i = 0; i < 4; ++i) exist[i] = 1;
  place_players(ga, 2);
  two_group_positions(4, 2);
}

void G33() {
  int16_t ga[2] = {0, 4};
  for (int16_t i = 0; i < 8; ++i) g8[i] = i < 4 ? 1 : 2;
  for (int16_t i = 0; i < 8; ++i) exist[i] = 1;
  exist[3] = 0;
  exist[7] = 0;
  place_players(ga, 2);
  two_group_positions(8, 4);
}

void G2() {
  int16_t ga[2] = {0, 4};
  for (int16_t i = 0; i < 8; ++i) g8[i] = i < 4 ? 1 : 2;
  for (int16_t i = 0; i < 8; ++i) exist[i] = 1;
  place_players(ga, 2);
  two_group_positions(8, 4);
}

void G3() {
  int16_t ga[3] = {0, 2, 4};
  for (int16_t i = 0; i < 6; ++i) g8[i] = static_cast<int16_t>(i / 2 + 1);
  for (int16_t i = 0; i < 8; ++i) exist[i] = i < 6 ? 1 : 0;
  place_players(ga, 3);
  for (int16_t i = 0; i < 6; ++i) {
    mx[i] = kPairX[i];
    my[i] = kPairY[i];
  }
}

void G4() {
  int16_t ga[4] = {0, 2, 4, 6};
  for (int16_t i = 0; i < 8; ++i) g8[i] = static_cast<int16_t>(i / 2 + 1);
  for (int16_t i = 0; i < 8; ++i) exist[i] = 1;
  place_players(ga, 4);
  for (int16_t i = 0; i < 8; ++i) {
    mx[i] = kQuadX[i];
    my[i] = kQuadY[i];
  }
}

int16_t nomanin(int16_t i) {
  if (pgn == 2) {
    for (int16_t j = static_cast<int16_t>(i / 4); j <= i / 4 + 3; ++j) {
      if (j >= 0 && j < 8 && control[j] < 5) return 0;
    }
  }
  if (pgn == 3 || pgn == 4) {
    for (int16_t j = static_cast<int16_t>(i / 2); j <= i / 2 + 1; ++j) {
      if (j >= 0 && j < 8 && control[j] < 5) return 0;
    }
  }
  return 1;
}
