/*
 * Holds the fixed table of fighters and turns it into palette entries and into the text of the
 * data file. The colour lookups take a character number counted from 1, find the ramp stored in
 * that character's row and pick a shade from it. The text writer walks the table in order, gets
 * its colours through those lookups and appends each record to one string, then adds an end label
 * and a grid of hair colours. The table is constant, so the functions can be called in any order.
 */
#include "roster.h"

#include <cstdio>

#include "palette.h"

namespace pack {

using namespace col;

// kTop == -1: bare upper body (skin colours).
const Fighter kRoster[kFighters] = {
    {"KAZAN",
     "KARATE",
     kSkinLight,
     kGi,
     kGi,
     kHairBlack,
     HairStyle::kShort,
     4,
     3,
     3,
     3,
     cloth(kRed, 0),
     false,
     false,
     {"DRAGON KICK", "IRON PALM", "RISING FIST"}},
    {"BRICK",
     "STREET",
     kSkinTan,
     kSteelCloth,
     kBlue,
     kHairBrown,
     HairStyle::kCrew,
     5,
     2,
     4,
     3,
     0,
     false,
     false,
     {"WALL CRUSH", "HEADBUTT", "BULL RUSH"}},
    {"LOTUS",
     "KUNG FU",
     kSkinLight,
     kTeal,
     kTeal,
     kHairBlack,
     HairStyle::kBuns,
     2,
     5,
     3,
     3,
     0,
     false,
     false,
     {"PETAL STORM", "CRANE STEP", "SPIN KICK"}},
    {"VIPER",
     "NINJUTSU",
     kSkinTan,
     kGreen,
     kGreen,
     kHairBlack,
     HairStyle::kMask,
     3,
     5,
     2,
     4,
     cloth(kGreen, 1),
     false,
     false,
     {"FANG STRIKE", "SMOKE STEP", "COIL THROW"}},
    {"DRAKE",
     "BRAWLER",
     kSkinLight,
     kRed,
     kCharcoal,
     kHairGinger,
     HairStyle::kSpiky,
     4,
     3,
     3,
     3,
     0,
     false,
     true,
     {"FIRE JAB", "BURNER", "TAIL SWEEP"}},
    {"SASHA",
     "WRESTLING",
     kSkinLight,
     kPurple,
     kPink,
     kHairBlond,
     HairStyle::kPonytail,
     4,
     3,
     4,
     2,
     0,
     false,
     false,
     {"SUPLEX", "BEAR HUG", "FLYING DROP"}},
    {"BRUNO",
     "BOXING",
     kSkinDark,
     -1,
     kYellow,
     kHairBlack,
     HairStyle::kBald,
     5,
     3,
     3,
     2,
     0,
     true,
     false,
     {"HAYMAKER", "BODY BLOW", "RUSH"}},
    {"ZEPHYR",
     "CAPOEIRA",
     kSkinDark,
     kOrange,
     kGi,
     kHairBrown,
     HairStyle::kDreads,
     3,
     4,
     2,
     5,
     0,
     false,
     false,
     {"WHIRLWIND", "CARTWHEEL", "GALE KICK"}},
    {"ONYX",
     "SHADOW",
     kSkinTan,
     kCharcoal,
     kCharcoal,
     kHairViolet,
     HairStyle::kHood,
     3,
     4,
     3,
     4,
     cloth(kCharcoal, 2),
     false,
     false,
     {"NIGHT SLASH", "VANISH", "DARK PULSE"}},
    {"HAVOC",
     "PUNK",
     kSkinLight,
     kLeather,
     kKhaki,
     kHairGreen,
     HairStyle::kMohawk,
     4,
     4,
     2,
     3,
     0,
     false,
     true,
     {"CHAIN WHIP", "BOOT STOMP", "RAMPAGE"}},
    {"OMEGA",
     "UNKNOWN",
     kAura,
     kCharcoal,
     kCharcoal,
     kHairSilver,
     HairStyle::kCrest,
     5,
     5,
     5,
     5,
     0,
     false,
     false,
     {"OMEGA BEAM", "WARP", "DOOM FIST"}},
};

// c must be 1..11, since it indexes the table directly; an i outside 0..4 gets the answer for 5.
// Skin takes shades 1 and 3 of its five-entry ramp, so KAZAN, whose ramp starts at 16, gets 17 and
// 19.
int fighter_colour(int c, int i) {
  const Fighter& f = kRoster[c - 1];
  switch (i) {
    case 0:
      return f.skin + 1;
    case 1:
      return f.skin + 3;
    case 2:
      // A bare chest repeats the skin pair: BRUNO gets 27 and 29 here too. The test has to come
      // before cloth(), which would turn -1 into 45, an entry below the cloth ramps.
      return f.top < 0 ? f.skin + 1 : cloth(f.top, 0);
    case 3:
      return f.top < 0 ? f.skin + 3 : cloth(f.top, 1);
    case 4:
      // Legs in the same ramp as the upper body go one shade darker, so the two stay apart: KAZAN
      // has 48 and 49 above, 49 and 50 below. BRICK's blue legs differ from his top and keep 54
      // and 55.
      return cloth(f.bottom, f.bottom == f.top ? 1 : 0);
    default:
      return cloth(f.bottom, f.bottom == f.top ? 2 : 1);
  }
}

// Takes the middle of the ramp's three shades: black (ramp 0) gives 120, silver (ramp 4) gives
// 132.
int fighter_hair(int c) { return hair(kRoster[c - 1].hair_ramp, 1); }

std::string roster_text() {
  std::string out;
  char line[160];
  for (int c = 1; c <= kFighters; ++c) {
    const Fighter& f = kRoster[c - 1];
    int cell = kFaceCell[c - 1];
    // Cells count from 1 in rows of six, 50 pixels apart, so cell 8 is written as 50 50.
    std::snprintf(line, sizeof line, "Fighter %s\n  Hair %d\n  Face %d %d\n", f.name, c, (cell - 1) % 6 * 50,
                  (cell - 1) / 6 * 50);
    out += line;
    std::snprintf(line, sizeof line, "  Skin %d %d\n  Upper %d %d\n  Legs %d %d\n", fighter_colour(c, 0),
                  fighter_colour(c, 1), fighter_colour(c, 2), fighter_colour(c, 3), fighter_colour(c, 4),
                  fighter_colour(c, 5));
    out += line;
    out += "  Moves\n";
    for (int s = 0; s < 3; ++s) {
      // Form letter, five numbers of the move, power it uses.
      int a = (c * 7 + s * 3) % 9 + 1;
      // The second number is a + 3 wrapped into 1..9. KAZAN's first move has a = 7 % 9 + 1 = 8 and
      // gives "D 8 2 1 8 3 15".
      std::snprintf(line, sizeof line, "    %c %d %d %d %d %d %d\n", f.moves[s][0], a, (a + 2) % 9 + 1, s + 1,
                    f.power * 2 + s, f.speed + s * 2, 10 + 5 * s + c % 4 * 5);
      out += line;
    }
  }
  out += "End\n";
  // 55 hair colours: the characters' own first, then the eight hair shades
  // in turn.
  for (int i = 0; i < 55; ++i) {
    // After the eleven characters the cycle does not restart at ramp 0: i = 11 gives 11 % 8 = 3,
    // ginger, entry 129.
    int h = i < kFighters ? fighter_hair(i + 1) : hair(i % 8, 1);
    // Eleven numbers to a line put the characters alone on the first one, and 55 being 5 x 11 ends
    // the text with a newline.
    std::snprintf(line, sizeof line, "%d%s", h, (i % 11 == 10) ? "\n" : " ");
    out += line;
  }
  return out;
}

}  // namespace pack
