// The eleven characters of the pack: names, colours, looks and stats, and
// the "data.dat" text made from them.
#pragma once

#include <string>

#include "cells.h"

namespace pack {

enum class HairStyle { kShort, kCrew, kBuns, kMask, kSpiky, kPonytail, kBald, kDreads, kHood, kMohawk, kCrest };

struct Fighter {
  const char* name;   // at most 9 letters, one word
  const char* style;  // fighting style shown on the panel
  int skin;           // first entry of the skin ramp (5 entries)
  int top;            // cloth ramp of the upper body
  int bottom;         // cloth ramp of the legs
  int hair_ramp;      // hair ramp (3 entries)
  HairStyle hair;
  int power, speed, guard, reach;  // 1..5
  int band;                        // headband / mask colour entry, 0 none
  bool beard;
  bool scar;
  const char* moves[3];  // special move names (shown on the panel)
};

inline constexpr int kFighters = 11;
// Character c (1..11) is kRoster[c - 1].
extern const Fighter kRoster[kFighters];

// The six colours of character c's record (skin light, skin shadow, upper
// light, upper shadow, legs light, legs shadow) and its hair colour.
int fighter_colour(int c, int i);
int fighter_hair(int c);

// FACE.GRH cell and HEAD2.GRH cell of character c: the program's own tables.
inline constexpr const int16_t (&kFaceCell)[kFighters] = faces;
inline constexpr const int16_t (&kHeadCell)[kFighters] = heads;

// "data.dat": the 11 records, the end label and 55 hair colours.
std::string roster_text();

}  // namespace pack
