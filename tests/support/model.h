// The expected outcome of a run, worked out from the rules of the match
// set-up: placement by mode, the contest board's random slots and computer
// fill, the random fill of free fighter slots and the special character,
// then the record as the hand-off writes it and "Contest.dat" as written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixture_pack.h"

namespace screens::model {

// What the selection screens left.
struct Choices {
  int pmode = 1, pno = 2, pgm = 1, pgn = 2, pcm = 1, lev = 5, choom = 10;
  std::array<int, 3> player{0, 0, 0};
  std::array<int, 3> mans{0, 0, 0};
  std::array<int, 3> group{1, 1, 1};
  // Contest: the characters picked, in the order of the contestants.
  std::vector<int> picks;
};

struct Outcome {
  std::array<int, 8> exist{}, control{}, cha{}, g8{}, mx{}, my{};
  std::array<int, 19> mancon{}, concon{};
  std::string contest_dat;  // empty outside a contest
};

Outcome play(const Choices& c, uint32_t seed);

// The random fill of the fighter slots (RandomFill): in slot order, each
// slot without a character (0) draws one of 1..10 until no other slot holds
// the same; characters already there stay, equal or not.
void random_fill(std::span<int, 8> cha, ffprog::DosRand& r);

// The record pixels the hand-off writes, as (x, y, value).
struct Pixel {
  int x, y, value;
};
std::vector<Pixel> record(const Choices& c, const Outcome& o);

}  // namespace screens::model
