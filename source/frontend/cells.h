// Which cell of "HEAD2.GRH" and of "FACE.GRH" shows character c (1..11):
// heads[c - 1] and faces[c - 1], cells counted from 1. Fixed in the
// program; a data pack paints its sheets to match (the data-pack generator
// and the tests read the same tables).
#pragma once

#include <cstdint>

inline constexpr int16_t heads[11] = {1, 2, 3, 8, 4, 6, 5, 7, 9, 10, 11};
inline constexpr int16_t faces[11] = {1, 2, 3, 8, 10, 9, 4, 7, 5, 11, 6};
