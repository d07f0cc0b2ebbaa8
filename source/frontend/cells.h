// Where the program takes pictures from and puts them, fixed in the code: a
// data pack paints its sheets to match (the data-pack generator and the
// tests read these same tables).
//
// Which cell of "HEAD2.GRH" and of "FACE.GRH" shows character c (1..11):
// heads[c - 1] and faces[c - 1], cells counted from 1.
#pragma once

#include <cstdint>

inline constexpr int16_t heads[11] = {1, 2, 3, 8, 4, 6, 5, 7, 9, 10, 11};
inline constexpr int16_t faces[11] = {1, 2, 3, 8, 10, 9, 4, 7, 5, 11, 6};

// The contest board ("c1board.grh", "c2board.grh") stands at (108, 33).
// Board slot k's head goes to (contest_slot_x(pcm, k), 152), its label to
// x + 3 on row 168: variant 1 one row of ten, variant 2 three pools of three.
inline constexpr int16_t kBoardX = 108;
inline constexpr int16_t kBoardY = 33;
inline constexpr int16_t kBoardSlotY = 152;
inline constexpr int16_t kBoardLabelY = 168;
constexpr int16_t contest_slot_x(int16_t pcm, int16_t k) {
  if (pcm == 1) return static_cast<int16_t>(113 + 20 * k);
  return static_cast<int16_t>(113 + 70 * (k / 3) + 20 * (k % 3));
}
