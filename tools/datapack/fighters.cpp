// The fighters' pictures: the three walking frames (ACT1.GRH, painted in
// player 1's colour block), the small heads (HEAD2.GRH) and the 50 x 50
// portraits (FACE.GRH).
#include <algorithm>
#include <cstdlib>

#include "palette.h"
#include "pictures.h"
#include "roster.h"

namespace pack {

using namespace col;

namespace {

// ---- Walking frames ------------------------------------------------------------
// Codes of the walk frames: entries of player 1's block.
constexpr int kSkinA = kPlayer1 + 0, kSkinB = kPlayer1 + 1, kTopA = kPlayer1 + 2, kTopB = kPlayer1 + 3,
              kLegA = kPlayer1 + 4, kLegB = kPlayer1 + 5, kFixWhite = kPlayer1 + 6, kFixBelt = kPlayer1 + 7,
              kFixInk = kPlayer1 + 8, kHairCode = kPlayer1 + 9;

// Head centre in frame coordinates; the heads of HEAD2.GRH sit on it too.
constexpr int kHeadCx = 10, kHeadCy = 4;

// Joint positions in the 25 x 25 frame. The hip row, ankle row and sole rows are fixed in leg(),
// so a pose gives just the knee and the foot column. Because bob leaves belt, legs and head where
// they are, the torso gets one row shorter and a separately drawn head fits each frame at the same
// spot.
struct Pose {
  int front_knee_x, front_knee_y, front_foot_x;
  int back_knee_x, back_knee_y, back_foot_x;
  int bob;  // 1: fists and body one row lower
};

// Frames 1..3: front leg forward, legs passing, front leg back.
constexpr Pose kPoses[3] = {
    {14, 19, 16, 7, 20, 5, 0},
    {12, 20, 12, 9, 20, 9, 1},
    {8, 20, 6, 13, 19, 15, 0},
};

void stroke(Pic& fig, int x0, int y0, int x1, int y1, int r, int c) { thick_line(fig, x0, y0, x1, y1, r, c); }

// A leg: thigh and shin two pixels wide with the shadow on the back edge,
// then the foot.
void leg(Pic& fig, int hx, int kx, int ky, int fx, int light, int dark, int foot) {
  // The hip sits at row 16 and the ankle at row 21 in each pose. Both light strokes go first,
  // because the dark lines one column to the left must lie on top of them to shade the back edge.
  // The foot then fills rows 22 and 23 from fx - 1 to fx + 2, so fx = 16 gives columns 15 to 18
  // and row 24 stays free for the outline.
  thick_line(fig, hx, 16, kx, ky, 1, light);
  thick_line(fig, kx, ky, fx, 21, 1, light);
  line(fig, hx - 1, 17, kx - 1, ky, dark);
  line(fig, kx - 1, ky, fx - 1, 21, dark);
  hline(fig, fx - 1, fx + 2, 22, foot);
  hline(fig, fx - 1, fx + 2, 23, foot);
}

// Paints one frame from far to near: back leg, back arm, torso, front leg, head, front arm. Later
// parts cover earlier ones, so the order decides what overlaps. Value 0 means empty both for the
// outline mask and for the keyed copy in make_act1, so a code used for painting must not be 0.
Pic walk_frame(const Pose& ps) {
  const int W = 25, H = 25;
  Pic fig(W, H);
  const int b = ps.bob;
  // Back leg and back arm (the far side), in the dark shades.
  leg(fig, 9, ps.back_knee_x, ps.back_knee_y, ps.back_foot_x, kLegB, kLegB, kSkinB);
  stroke(fig, 7, 9 + b, 6, 12 + b, 0, kTopB);
  stroke(fig, 6, 12 + b, 9, 13 + b, 0, kSkinB);
  // Torso: shoulders to waist, lit from the left.
  fill_poly(fig, {6, 8 + b, 15, 8 + b, 13, 15, 7, 15}, kTopA);
  // Two columns of shade follow the slanting right side of the torso: 13 and 14 down to row 11,
  // then 12 and 13 from row 12. The slope counts from row 8 and not from 8 + b, so the edge keeps
  // its columns when the body bobs.
  for (int y = 8 + b; y < 15; ++y) {
    fig.set(13 - (y - 8) / 4, y, kTopB);
    fig.set(14 - (y - 8) / 4, y, kTopB);
  }
  // Collar: a V of skin with a white edge.
  fig.set(10, 8 + b, kSkinB);
  fig.set(11, 8 + b, kSkinB);
  fig.set(10, 9 + b, kSkinB);
  fig.set(9, 8 + b, kFixWhite);
  fig.set(12, 8 + b, kFixWhite);
  fig.set(11, 9 + b, kFixWhite);
  // Belt with a hanging end.
  hline(fig, 7, 13, 15, kFixBelt);
  fig.set(8, 16, kFixBelt);
  fig.set(8, 17, kFixBelt);
  // Front leg.
  leg(fig, 11, ps.front_knee_x, ps.front_knee_y, ps.front_foot_x, kLegA, kLegB, kSkinA);
  // Neck and head (HEAD2.GRH paints over it).
  fill(fig, 9, 6, 3, 2, kSkinB);
  fill_ellipse(fig, kHeadCx, kHeadCy, 3, 3, kSkinA);
  // The shaded side of the face is column 12 in rows 2 to 4 and column 13 in rows 5 and 6. The
  // comparison adds the extra column as 0 or 1.
  for (int y = 2; y <= 6; ++y) fig.set(kHeadCx + 2 + (y > 4), y, kSkinB);
  hline(fig, kHeadCx - 3, kHeadCx + 2, 0, kHairCode);
  hline(fig, kHeadCx - 3, kHeadCx + 1, 1, kHairCode);
  vline(fig, kHeadCx - 3, 1, 4, kHairCode);
  fig.set(kHeadCx + 2, 3, kFixInk);
  // Front arm in guard: upper arm forward and down, forearm up to the fist
  // at chin height; the back fist guards the chest.
  stroke(fig, 13, 9 + b, 15, 12 + b, 0, kTopA);
  stroke(fig, 14, 9 + b, 16, 12 + b, 0, kTopB);
  stroke(fig, 16, 11 + b, 17, 8 + b, 0, kSkinA);
  fill(fig, 17, 6 + b, 2, 2, kSkinA);
  fig.set(18, 7 + b, kSkinB);
  fill(fig, 12, 11 + b, 2, 2, kSkinB);
  fig.set(12, 11 + b, kSkinA);

  // Ink outline around the whole figure.
  Pic mask(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) mask.set(x, y, fig.get(x, y) ? 1 : 0);
  // The ring comes from a separate mask taken before any ink is set. Testing fig itself while
  // drawing would count fresh outline pixels as figure and let the outline spread.
  Pic ring = dilate(mask, false);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (ring.get(x, y) && !mask.get(x, y)) fig.set(x, y, kFixInk);
  return fig;
}

// ---- Portraits -------------------------------------------------------------------
// Half width of the head at row y of a portrait (rows 9..37), before the
// build adjustment.
int head_half_width(int y) {
  // 29 entries, one for each of rows 9 to 37. A value h gives 2h + 1 pixels around column 25: row
  // 9 has 4 and spans columns 21 to 29, and rows 15 to 26 have the full 11. Changing the row range
  // means changing the table length and the bounds test below together.
  static constexpr int kW[] = {4,  6,  8,  9,  10, 10, 11, 11, 11, 11, 11, 11, 11, 11, 11,
                               11, 11, 11, 10, 10, 10, 9,  9,  8,  7,  6,  5,  4,  2};
  // -1 marks a row without a head. Callers that paint hair above row 9 clamp the row first,
  // otherwise they would get this marker as a width.
  if (y < 9 || y > 37) return -1;
  return kW[y - 9];
}

// Picture and silhouette are kept in step by put(). Pixels written to pic directly stay out of the
// silhouette, which is right for the background and harmless for details lying on skin already
// put. Anything that sticks out of the figure has to go through put(), or it gets no outline.
struct Face {
  Pic pic;
  Pic sil;  // silhouette of the figure (for the ink outline)
  explicit Face() : pic(50, 50), sil(50, 50) {}
  void put(int x, int y, int c) {
    pic.set(x, y, c);
    sil.set(x, y, 1);
  }
};

// Flat bands of the skin ramp with a narrow dithered seam between them.
int banded(int level16, int n, int x, int y) {
  // A level is a ramp index times 16 plus a fraction. Fractions 0 to 5 keep the entry, 11 to 15
  // take the next one, and 6 to 10 alternate between both in a checkerboard. With n = 5, level 40
  // gives entry 2 and fraction 8, so entries 2 and 3 alternate, while level 45 is plain entry 3.
  level16 = std::clamp(level16, 0, (n - 1) * 16);
  int i = level16 / 16, frac = level16 % 16;
  if (frac >= 6 && frac <= 10 && ((x + y) & 1))
    ++i;
  else if (frac > 10)
    ++i;
  return std::min(i, n - 1);
}

// Shades a head pixel by its position between the left edge (t = 0) and the right edge (t = 2 hw)
// of its row; a higher level picks a later skin entry. With hw = 11 and x = 25, t is 11 and the
// level 14 + 15 = 29, which banded() turns into entry 2. The last two columns get 14 more, for a
// shadow rim on the right.
int skin_shade(const Fighter& f, int x, int y, int hw, int extra16) {
  const int cx = 25;
  int t = x - (cx - hw);  // 0 .. 2 hw
  int level = 14 + t * 30 / std::max(2 * hw, 1) + extra16;
  if (t >= 2 * hw - 1) level += 14;
  if (y < 14) level -= 6;
  int dx = x - (cx - 5), dy = y - 15;
  if (dx * dx + dy * dy < 14) level -= 14;  // forehead highlight
  return f.skin + banded(level, 5, x, y);
}

// Per-character details of the portraits.
struct Look {
  int iris;
  int brow_rows;  // 1 thin, 2 normal, 3 heavy
  bool lashes;
  int mouth;  // 0 straight, 1 frown, 2 smirk, 3 grin, 4 painted lips, 5 hidden
};

// Chosen by the same 1-based number that indexes kRoster as c - 1, so reordering the roster means
// reordering these cases. The default case also serves number 11, the glowing face. Mouth 5 has no
// case in paint_face and therefore draws nothing.
Look look_of(int c) {
  using namespace col;
  switch (c) {
    case 1:
      return {hair(kHairBrown, 1), 2, false, 0};
    case 2:
      return {hair(kHairBrown, 2), 3, false, 1};
    case 3:
      return {hair(kHairBlack, 0), 1, true, 4};
    case 4:
      return {kEyeGreen, 2, false, 5};
    case 5:
      return {kEye, 2, false, 2};
    case 6:
      return {kEye, 1, true, 4};
    case 7:
      return {hair(kHairBrown, 2), 3, false, 1};
    case 8:
      return {hair(kHairBrown, 1), 2, false, 3};
    case 9:
      return {hair(kHairViolet, 0), 2, false, 5};
    case 10:
      return {kEyeGreen, 2, false, 3};
    default:
      return {kCycle + 5, 2, false, 0};
  }
}

// Builds a portrait in layers from back to front: background, rear hair, clothes, neck, ears,
// head, features, then hair or mask, and the outline last. Each layer relies on being able to
// overwrite the ones before it; masks, for example, hide a face that is already complete. f must
// be the roster entry of c, since looks and the glow are chosen by c and the rest by f.
void paint_face(Face& fc, const Fighter& f, int c) {
  const int cx = 25;
  // The build hangs on the first two letters of the name, so renaming a fighter can change the
  // shape of the jaw.
  const bool heavy = f.name[0] == 'B' && (f.name[1] == 'R');  // BRICK, BRUNO
  const bool fine = f.hair == HairStyle::kBuns || f.hair == HairStyle::kPonytail;
  // The head width after the build adjustment: heavy faces gain a pixel on each side in rows 26 to
  // 35, fine ones lose one from row 27 down but never go below 1. Rows outside the head keep their
  // -1. Head, hair and masks share this function so that their edges agree.
  auto hw_at = [&](int y) {
    int w = head_half_width(y);
    if (w < 0) return w;
    if (heavy && y >= 26 && y <= 35) w += 1;
    if (fine && y >= 27) w = std::max(w - 1, 1);
    return w;
  };
  const int hr = f.hair_ramp;
  // Hair moves to later ramp entries towards the right, by 16 levels over the 22 columns from 14
  // to 36. With base 8 the level is 8 at column 14 and 24 at column 36. The clamp to 32 is the top
  // level for three entries.
  auto hairc = [&](int x, int y, int base_level) {
    int level = base_level + (x - 14) * 16 / 22;
    return hair(hr, dither_pick(std::clamp(level, 0, 32), 3, x, y));
  };

  // Background.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      // Reaches 112 in row 49, the top level for eight entries (7 x 16). For number 11 it is
      // scaled by 3/7 to 48, the top level for four. The pixels are set in pic alone, as the
      // background must not count as figure.
      int level = y * 7 * 16 / 49;
      if (c == 11)
        fc.pic.set(x, y, kAura + 2 + dither_pick(level * 3 / 7, 4, x, y));
      else
        fc.pic.set(x, y, kSky + dither_pick(level, 8, x, y));
    }

  // Hair behind the head: ponytail, hood, dreads, bun shapes, crest.
  switch (f.hair) {
    case HairStyle::kPonytail:
      for (int y = 12; y < 42; ++y) {
        // The tail drifts right by one column every three rows and is widest around row 24:
        // columns 33 to 37 in row 12, 37 to 43 in row 24.
        int x0 = 33 + (y - 12) / 3, x1 = x0 + 6 - std::abs(y - 24) / 5;
        for (int x = x0; x <= x1; ++x) fc.put(x, y, hairc(x, y, 12));
      }
      break;
    case HairStyle::kHood:
      for (int y = 4; y < 50; ++y)
        for (int x = 8; x < 43; ++x)
          if (in_ellipse(x, y, 25, 24, 16, 20) || (y >= 40 && std::abs(x - 25) < 13 + (y - 40)))
            fc.put(x, y, cloth(kCharcoal, dither_pick(std::clamp((x - 10) * 32 / 30, 0, 32), 3, x, y)));
      break;
    case HairStyle::kDreads:
      for (int s = 0; s < 7; ++s) {
        // Strands 0 to 3 start at columns 11 to 17, strands 4 to 6 at 33 to 37, leaving the middle
        // to the face. The (y / 8) % 2 below shifts a strand by one column every eight rows for a
        // wave, and odd strands end three rows higher.
        int x = 11 + s * 2 + (s > 3 ? 14 : 0);
        for (int y = 14; y < 40 - (s % 2) * 3; ++y) fc.put(x + (y / 8) % 2, y, hair(hr, (s + y / 4) % 2 ? 1 : 2));
      }
      break;
    case HairStyle::kBuns:
      fill_ellipse(fc.pic, 13, 10, 5, 5, 0);
      for (int y = 4; y < 17; ++y)
        for (int x = 7; x < 44; ++x)
          if (in_ellipse(x, y, 13, 10, 5, 5) || in_ellipse(x, y, 37, 10, 5, 5)) fc.put(x, y, hairc(x, y, 6));
      break;
    case HairStyle::kCrest:
      // The fin of the helmet, behind the head.
      for (int y = 0; y < 12; ++y)
        for (int x = cx - 1 - y / 6; x <= cx + 1 + y / 6; ++x)
          fc.put(x, y + 1, kMetal + (x < cx ? 1 : x == cx ? 0 : 3));
      break;
    default:
      break;
  }

  // Shoulders and chest.
  for (int y = 38; y < 50; ++y) {
    int half = 10 + (y - 38) * 2;
    for (int x = cx - half; x <= cx + half; ++x) {
      if (x < 0 || x > 49) continue;
      // Shading runs over the full shoulder width, including the part outside the picture. In row
      // 49 half is 32, so column 0 already has t = 3 and the light does not jump where the
      // shoulders are cut. A negative top stands for a bare chest and takes skin entries.
      int t = (x - (cx - half)) * 32 / (2 * half);
      int c3 = f.top < 0 ? f.skin + 1 + dither_pick(t + 8, 3, x, y)
                         : cloth(f.top, dither_pick(std::clamp(t, 0, 32), 3, x, y));
      fc.put(x, y, c3);
    }
  }
  // Collar / lapels.
  if (f.top == kGi || f.top == kOrange) {
    for (int y = 38; y < 50; ++y) {
      // The opening closes by one column per side every two rows: the ink edges stand at columns
      // 19 and 31 in row 38 and at 24 and 26 in row 49.
      int d = (y - 38) / 2;
      fc.put(cx - 6 + d, y, kInk);
      fc.put(cx + 6 - d, y, kInk);
      for (int x = cx - 5 + d; x < cx + 6 - d; ++x) fc.put(x, y, f.skin + 2 + (x > cx ? 1 : 0));
    }
  } else if (f.top == kLeather) {
    for (int y = 40; y < 50; ++y) {
      fc.put(cx - 7 - (y - 40) / 3, y, cloth(kLeather, 2));
      fc.put(cx + 7 + (y - 40) / 3, y, cloth(kLeather, 2));
    }
    for (int y = 42; y < 50; y += 3) fc.put(cx - 8 - (y - 40) / 3, y, kMetal);
  } else if (f.top == kSteelCloth) {
    // Tank top: bare shoulders.
    for (int y = 38; y < 50; ++y) {
      // The cloth is already painted, so this puts skin back outside a strip that is 17 columns
      // wide in row 38 and 23 in row 49.
      int half = 10 + (y - 38) * 2;
      for (int x = cx - half; x <= cx + half; ++x)
        if (x >= 0 && x < 50 && std::abs(x - cx) > 8 + (y - 38) / 3) fc.put(x, y, f.skin + 1 + (x > cx ? 2 : 0));
    }
  }
  // Neck.
  for (int y = 32; y < 42; ++y)
    for (int x = cx - 5; x <= cx + 5; ++x) fc.put(x, y, f.skin + (y < 36 ? 3 : 2) + (x > cx + 2 ? 1 : 0));

  // Ears.
  for (int y = 21; y <= 27; ++y) {
    // The ears stand one column outside the widest normal head, which reaches 11 from the centre.
    // They come before the head, so the heavy build covers their inner column in row 26.
    fc.put(cx - 12, y, f.skin + 2);
    fc.put(cx + 12, y, f.skin + 3);
  }
  fc.put(cx - 13, 23, f.skin + 2);
  fc.put(cx - 13, 24, f.skin + 3);
  fc.put(cx + 13, 23, f.skin + 3);
  fc.put(cx + 13, 24, f.skin + 4);

  // Head.
  for (int y = 9; y <= 37; ++y) {
    int hw = hw_at(y);
    for (int x = cx - hw; x <= cx + hw; ++x) {
      int extra = 0;
      if (y >= 20 && y <= 23 && (std::abs(x - 20) <= 3 || std::abs(x - 30) <= 3)) extra += 8;  // sockets
      if (y >= 27 && y <= 31 && x > cx + 3) extra += 10;                                       // cheek
      if (y >= 34) extra += 6;
      fc.put(x, y, skin_shade(f, x, y, hw, extra));
    }
  }

  // Eyebrows (angled down to the nose), eyes, nose, mouth.
  const Look lk = look_of(c);
  const bool glowing = c == 11;
  const int brow = f.skin == kAura ? kInk : hair(hr, 2);
  for (int i = 0; i < 6; ++i) {
    // The inner half of a brow lies one row lower than the outer half. The offsets make each
    // thickness end in row 20 at the inner end, directly above the lid in row 21: thin brows use
    // row 20 there, normal ones 19 and 20, heavy ones 18 to 20. Extra thickness thus grows upwards
    // and never into the eye.
    int dy = i / 3 + (lk.brow_rows == 1 ? 1 : 0);
    for (int r = 0; r < std::max(lk.brow_rows, 1) && r < 2 + (lk.brow_rows == 3); ++r) {
      if (lk.brow_rows == 1 && r > 0) break;
      fc.put(17 + i, 18 + dy + r - (lk.brow_rows == 3), brow);
      fc.put(33 - i, 18 + dy + r - (lk.brow_rows == 3), brow);
    }
  }
  for (int e = 0; e < 2; ++e) {
    int ex = e == 0 ? 18 : 28;
    // Upper lid, white, iris looking towards the centre, lower lid in skin.
    for (int x = ex; x < ex + 5; ++x) fc.put(x, 21, kInk);
    for (int x = ex + 1; x < ex + 4; ++x) {
      fc.put(x, 22, glowing ? kCycle + (x % 6) : kWhite);
      fc.put(x, 23, glowing ? kCycle + ((x + 3) % 6) : f.skin + 1);
    }
    fc.put(ex, 22, f.skin + 2);
    fc.put(ex + 4, 22, f.skin + 2);
    // Iris and pupil overwrite the white, so they must follow it. They take columns 20 and 21 in
    // the left eye and 29 and 30 in the right one. A glowing eye has no ink pupil; its iris is two
    // pixels wide in row 22.
    int ix = e == 0 ? ex + 2 : ex + 1;
    fc.put(ix, 22, lk.iris);
    fc.put(ix + 1, 22, glowing ? lk.iris : kInk);
    fc.put(ix, 23, lk.iris);
    if (lk.lashes) {
      fc.put(e == 0 ? ex - 1 : ex + 5, 20, kInk);
      fc.put(e == 0 ? ex - 1 : ex + 5, 21, kInk);
    }
    hline(fc.pic, ex, ex + 4, 24, f.skin + 3);
  }
  // Nose: lit side, shadow side, nostrils.
  for (int y = 23; y <= 29; ++y) {
    fc.put(26, y, f.skin + 3);
    if (y < 28) fc.put(24, y, f.skin + 1);
  }
  fc.put(27, 28, f.skin + 3);
  fc.put(23, 29, f.skin + 3);
  fc.put(24, 30, f.skin + 4);
  fc.put(26, 30, f.skin + 4);
  hline(fc.pic, 24, 27, 31, f.skin + 3);
  // Mouth.
  const int lip = f.skin == kSkinDark ? f.skin + 4 : kLipDark;
  // Dark skin takes its lip tones from its own ramp. The lower tone is used by the painted lips
  // alone.
  const int lower = f.skin == kSkinDark ? f.skin + 3 : kLip;
  switch (lk.mouth) {
    case 0:
      hline(fc.pic, 22, 28, 33, lip);
      hline(fc.pic, 23, 27, 34, f.skin + 3);
      break;
    case 1:
      hline(fc.pic, 22, 28, 33, lip);
      fc.put(21, 34, lip);
      fc.put(29, 34, lip);
      break;
    case 2:
      hline(fc.pic, 21, 27, 33, lip);
      fc.put(28, 32, lip);
      fc.put(29, 31, lip);
      hline(fc.pic, 23, 26, 34, f.skin + 3);
      break;
    case 3:
      hline(fc.pic, 21, 29, 32, lip);
      hline(fc.pic, 22, 28, 33, kWhite);
      hline(fc.pic, 23, 27, 34, lip);
      fc.put(20, 31, lip);
      fc.put(30, 31, lip);
      break;
    case 4:
      hline(fc.pic, 23, 27, 32, lower);
      hline(fc.pic, 22, 28, 33, lip);
      hline(fc.pic, 23, 27, 34, lower);
      break;
    default:
      break;
  }

  // Scar, beard.
  if (f.scar)
    for (int i = 0; i < 6; ++i) fc.put(30 + i / 2, 25 + i, kBlood + 1);
  // The beard narrows from columns 20 to 30 in row 33 to columns 22 to 28 in row 38. Rows 33 and
  // 34 leave columns 22 to 28 open so that the mouth, drawn earlier, still shows.
  if (f.beard)
    for (int y = 33; y <= 38; ++y)
      for (int x = cx - 5 + (y - 33) / 2; x <= cx + 5 - (y - 33) / 2; ++x)
        if (y > 34 || x < 22 || x > 28) fc.put(x, y, hair(hr, (x + y) % 3 == 0 ? 0 : 1));

  // Hair, bands and masks on top of the head.
  switch (f.hair) {
    case HairStyle::kShort:
      for (int y = 7; y <= 17; ++y)
        for (int x = 12; x <= 38; ++x) {
          // Rows 7 and 8 lie above the head and borrow the width of row 9. Without the clamp hw_at
          // would return -1 and the hair there would shrink to a single column. The other hair
          // styles clamp the row for the same reason.
          int hw = hw_at(std::max(y, 9));
          bool in = std::abs(x - cx) <= hw + 1 && (y < 14 || (y < 17 && (x < 15 || x > 35)));
          // Spiky fringe.
          if (y >= 13 && y < 15 && x >= 15 && x <= 35) in = (x % 4) != 0;
          if (in) fc.put(x, y, hairc(x, y, 8));
        }
      break;
    case HairStyle::kCrew:
      for (int y = 6; y <= 16; ++y)
        for (int x = 12; x <= 38; ++x) {
          int hw = hw_at(std::max(y, 9)) + 1;
          // From row 13 down just the two outermost columns on each side remain as sideburns: in
          // row 15 hw is 12, which leaves columns 13, 14, 36 and 37.
          if (std::abs(x - cx) > hw || (y > 12 && std::abs(x - cx) < hw - 1)) continue;
          if (y == 6) continue;
          fc.put(x, y, ((x + 2 * y) % 5 == 0) ? hair(hr, 0) : hair(hr, 1 + (x > cx + 4)));
        }
      break;
    case HairStyle::kBuns:
      // Column 25 is left out on purpose of the test below, so the skin shows through as a
      // parting.
      for (int y = 8; y <= 16; ++y)
        for (int x = 13; x <= 37; ++x)
          if (std::abs(x - cx) <= hw_at(std::max(y, 9)) + 1 && (y < 14 || x < 16 || x > 34) && x != cx)
            fc.put(x, y, hairc(x, y, 6));
      for (int y = 17; y <= 30; ++y) {
        fc.put(cx - 11, y, hair(hr, 1));
        fc.put(cx + 11, y, hair(hr, 2));
      }
      break;
    case HairStyle::kMask:
      for (int y = 8; y <= 37; ++y) {
        int hw = hw_at(std::max(y, 9));
        for (int x = cx - hw - 1; x <= cx + hw + 1; ++x) {
          // Skipping these pixels keeps the eyes and brows' surroundings painted before; the mask
          // covers the rest of the head, mouth included.
          if (y >= 20 && y <= 24 && x >= 16 && x <= 34) continue;  // eye slit
          int t = (x - (cx - hw)) * 32 / (2 * hw + 2);
          fc.put(x, y, cloth(kGreen, dither_pick(std::clamp(t, 0, 32), 3, x, y)));
        }
      }
      // Band knot and tails.
      hline(fc.pic, cx - 11, cx + 11, 19, kInk);
      hline(fc.pic, cx - 11, cx + 11, 25, kInk);
      for (int i = 0; i < 8; ++i) {
        fc.put(cx - 13 - i / 2, 20 + i, cloth(kGreen, 1));
        fc.put(cx - 14 - i / 2, 21 + i, cloth(kGreen, 2));
      }
      break;
    case HairStyle::kSpiky:
      for (int s = 0; s < 6; ++s) {
        int bx = 13 + s * 5, tip = 1 + (s % 2) * 3;
        for (int y = tip; y <= 15; ++y) {
          // A spike is two columns wide at its tip and six at its base, where half reaches 2. The
          // spikes stand five columns apart, so they merge at the bottom while the tips, at rows 1
          // and 4 in turn, stay separate.
          int half = (y - tip) * 3 / (16 - tip);
          for (int x = bx - half; x <= bx + half + 1; ++x) fc.put(x, y, hairc(x, y, (y < 6) ? 2 : 10));
        }
      }
      for (int y = 10; y <= 16; ++y)
        for (int x = 13; x <= 37; ++x)
          if (std::abs(x - cx) <= hw_at(std::max(y, 9)) + 1 && (y < 14 || x < 16 || x > 34))
            fc.put(x, y, hairc(x, y, 10));
      break;
    case HairStyle::kPonytail:
      for (int y = 7; y <= 18; ++y)
        for (int x = 12; x <= 38; ++x) {
          int hw = hw_at(std::max(y, 9));
          if (std::abs(x - cx) > hw + 1) continue;
          // Fringe swept to the right.
          bool in = y < 12 || (y < 18 && x > cx + 4 + (y - 12)) || (y < 15 && x < 18 - (y - 12));
          // Cuts the middle of the fringe at a slant: the hair begins at column 18 in row 12, at
          // 19 in row 13 and at 23 in row 14. This replaces the result of the line above for those
          // columns.
          if (y >= 12 && y < 15 && x >= 18 && x <= cx + 4 + (y - 12)) in = x > 14 + (y - 12) * 4;
          if (in) fc.put(x, y, hairc(x, y, 4));
        }
      // Band of the ponytail.
      fc.put(36, 14, kHot);
      fc.put(37, 15, kHot);
      break;
    case HairStyle::kBald:
      // Shine on the scalp.
      fc.put(20, 11, f.skin);
      fc.put(21, 11, f.skin);
      fc.put(19, 12, f.skin);
      break;
    case HairStyle::kDreads:
      for (int y = 7; y <= 15; ++y)
        for (int x = 12; x <= 38; ++x)
          if (std::abs(x - cx) <= hw_at(std::max(y, 9)) + 1 && (y < 13 || (x % 3) != 1)) fc.put(x, y, hairc(x, y, 12));
      // Band.
      hline(fc.pic, 14, 36, 14, cloth(kYellow, 0));
      hline(fc.pic, 14, 36, 15, cloth(kGreen, 1));
      break;
    case HairStyle::kHood:
      for (int y = 6; y <= 19; ++y)
        for (int x = 10; x <= 40; ++x)
          if (in_ellipse(x, y, 25, 24, 15, 19) && !(y > 16 && std::abs(x - cx) < 10))
            fc.put(x, y, cloth(kCharcoal, dither_pick(std::clamp((x - 10) * 32 / 30, 0, 32), 3, x, y)));
      // Lower mask.
      for (int y = 26; y <= 38; ++y) {
        // Row 38 is below the head, so hw_at gives -1, hw becomes 0 and the mask ends in a single
        // pixel at column 25.
        int hw = hw_at(y) + 1;
        for (int x = cx - hw; x <= cx + hw; ++x) fc.put(x, y, cloth(kCharcoal, x > cx + 3 ? 2 : 1));
      }
      hline(fc.pic, cx - 11, cx + 11, 26, kInk);
      break;
    case HairStyle::kMohawk:
      for (int y = 0; y <= 14; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
          // Gives the crest a pointed top: one pixel in row 0, three in row 1, five in row 2, then
          // the full seven.
          if (y < 4 && std::abs(x - cx) > y) continue;
          fc.put(x, y, hair(hr, (x - cx + 3) * 3 / 7));
        }
      // Stubble on the shaved sides.
      for (int y = 10; y <= 17; ++y)
        for (int x = 14; x <= 36; ++x)
          if ((x + y) % 2 == 0 && std::abs(x - cx) > 3 && std::abs(x - cx) <= hw_at(std::max(y, 9)) - 1)
            fc.put(x, y, f.skin + 3);
      // Earring.
      fc.put(cx - 13, 27, kGold);
      fc.put(cx - 13, 28, kGold + 2);
      break;
    case HairStyle::kCrest:
      // Helmet over the forehead with cheek guards, a glowing gem.
      for (int y = 7; y <= 31; ++y) {
        int hw = hw_at(std::max(y, 9));
        for (int x = cx - hw - 1; x <= cx + hw + 1; ++x) {
          bool brim = y <= 19;
          // The guards taper downwards. In row 20 they are four columns wide on each side, from hw
          // - 2 to hw + 1; in row 31 the added 3 leaves just the outermost column.
          bool guard = y > 19 && std::abs(x - cx) >= hw - 2 + (y - 19) / 4;
          if (!brim && !guard) continue;
          int t = (x - (cx - hw - 1)) * 32 / (2 * hw + 2);
          int m = kMetal + 1 + banded(t + (y > 15 ? 6 : 0), 3, x, y);
          if (y == 19 && !guard) m = kInk;
          fc.put(x, y, m);
        }
      }
      hline(fc.pic, cx - 8, cx + 2, 9, kMetal);
      hline(fc.pic, cx - 10, cx + 10, 16, kMetal + 3);
      for (int d = -2; d <= 2; ++d) {
        // The two arms of the gem start one entry apart, so they use entries 0 to 4 and 1 to 5 of
        // the cycle. The centre is written by both, and the second write leaves entry 3.
        fc.put(cx + d, 13, kCycle + (d + 2));
        fc.put(cx, 13 + d, kCycle + (d + 3));
      }
      break;
  }
  if (f.band && f.hair == HairStyle::kShort) {
    for (int x = 13; x <= 37; ++x) {
      fc.put(x, 15, cloth(kRed, 0));
      fc.put(x, 16, cloth(kRed, 1));
    }
    // Tails of the headband.
    for (int i = 0; i < 9; ++i) {
      fc.put(12 - i, 16 + i / 2 + (i % 3 == 0), cloth(kRed, i % 2));
      fc.put(12 - i, 17 + i / 2, cloth(kRed, 1));
    }
  }

  // Ink outline around the figure.
  Pic ring = dilate(fc.sil, false);
  // The silhouette decides here, not the picture, because the background has filled every pixel
  // and the figure could no longer be told apart by value.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      if (ring.get(x, y) && !fc.sil.get(x, y)) fc.pic.set(x, y, glowing ? kCycle + ((x + y) % 6) : kInk);
}

// ---- Small heads -----------------------------------------------------------------
void paint_head(Pic& sheet, int ox, int oy, int c) {
  // Paints a 17 x 15 bust in its own picture and copies it to the sheet at (ox, oy). The centre
  // (10, 4) is shared with walk_frame, which is what makes these heads fit the walking bodies;
  // moving one means moving both. As in the portraits, put() records each pixel for the outline
  // and later parts cover earlier ones.
  const Fighter& f = kRoster[c - 1];
  Pic h(17, 15), sil(17, 15);
  auto put = [&](int x, int y, int col) {
    h.set(x, y, col);
    sil.set(x, y, 1);
  };
  const int cx = kHeadCx, cy = kHeadCy;
  // Shoulders (only the contest board cuts rows 12..14) and neck.
  for (int y = 12; y < 15; ++y)
    for (int x = 3; x <= 15; ++x) {
      int top0 = f.top < 0 ? f.skin + 1 : cloth(f.top, 0);
      int top1 = f.top < 0 ? f.skin + 3 : cloth(f.top, 1);
      // The shoulders widen by two columns per side and row: 7 to 13 in row 12, 5 to 15 in row 13.
      // In row 14 the loop bound stops the right side at 15, while the left side reaches 3.
      if (std::abs(x - cx) <= 3 + (y - 12) * 2) put(x, y, x > cx + 1 ? top1 : top0);
    }
  for (int y = 8; y < 12; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x) put(x, y, f.skin + 3);
  // Behind-the-head hair.
  if (f.hair == HairStyle::kPonytail)
    for (int y = 2; y < 9; ++y) put(cx - 4 - (y - 2) / 3, y, hair(f.hair_ramp, 1));
  // fill_ellipse writes to one picture at a time, so the shape is drawn a second time into the
  // silhouette to keep the outline right.
  if (f.hair == HairStyle::kHood)
    fill_ellipse(h, cx, cy + 1, 5, 6, cloth(kCharcoal, 1)), fill_ellipse(sil, cx, cy + 1, 5, 6, 1);
  if (f.hair == HairStyle::kDreads)
    for (int y = 3; y < 10; ++y) put(cx - 4, y, hair(f.hair_ramp, y % 2 ? 1 : 2));
  // Face: facing right, lit from the left.
  for (int y = cy - 4; y <= cy + 4; ++y)
    for (int x = cx - 3; x <= cx + 3; ++x)
      if (in_ellipse(x, y, cx, cy, 3, 4)) put(x, y, f.skin + (x > cx + 1 ? 3 : (x < cx - 1 ? 1 : 2)));
  const int eye = c == 11 ? kCycle + 5 : kInk;
  put(cx + 2, cy, eye);
  if (c == 11) put(cx, cy, kCycle + 4);
  put(cx + 3, cy + 2, f.skin + 4);
  // Hair: the head's rows 0..2 and its back (left) side.
  const int h0 = hair(f.hair_ramp, 0), h1 = hair(f.hair_ramp, 1), h2 = hair(f.hair_ramp, 2);
  // Covers the top rows of the head with hair. Row 0 is filled across all seven columns, even
  // where the ellipse is narrower, which gives a flat crown. With back set, two more columns of
  // hair run down rows 3 to 5 on the left, behind the face that looks right.
  auto cap = [&](int rows, bool back) {
    for (int y = cy - 4; y < cy - 4 + rows; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x)
        if (in_ellipse(x, y, cx, cy, 3, 4) || y == cy - 4) put(x, y, x > cx + 1 ? h2 : (y == cy - 4 ? h1 : h0));
    if (back)
      for (int y = cy - 1; y <= cy + 1; ++y) put(cx - 3, y, h2), put(cx - 2, y, h1);
  };
  switch (f.hair) {
    case HairStyle::kShort:
      cap(3, true);
      break;
    case HairStyle::kDreads:
      cap(2, true);
      for (int y = cy - 1; y < cy + 6; ++y) put(cx - 4, y, y % 2 ? h1 : h2);
      break;
    case HairStyle::kPonytail:
      cap(3, true);
      break;
    case HairStyle::kCrew:
      cap(2, false);
      break;
    case HairStyle::kBuns:
      cap(3, true);
      put(cx - 4, cy - 4, h1), put(cx - 4, cy - 3, h2), put(cx - 5, cy - 3, h1);
      put(cx + 3, cy - 4, h1), put(cx + 4, cy - 4, h2), put(cx + 4, cy - 3, h2);
      break;
    case HairStyle::kMask:
      // Rows 3 and 4 stay free as the eye slit, so the eye put at row 4 remains visible.
      for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
          if (in_ellipse(x, y, cx, cy, 3, 4) && y != cy && y != cy - 1) put(x, y, cloth(kGreen, x > cx + 1 ? 2 : 1));
      put(cx - 4, cy, cloth(kGreen, 1));
      put(cx - 5, cy + 1, cloth(kGreen, 2));
      break;
    case HairStyle::kSpiky:
      cap(3, true);
      for (int x = cx - 3; x <= cx + 3; x += 2) put(x, cy - 4, h0);
      put(cx - 4, cy - 3, h1);
      put(cx + 4, cy - 3, h1);
      break;
    case HairStyle::kBald:
      put(cx - 1, cy - 3, f.skin);
      // With no hair on top, these three pixels in the hair colour sit at the chin.
      put(cx + 1, cy + 3, h1);
      put(cx + 2, cy + 3, h1);
      put(cx + 2, cy + 4, h1);
      break;
    case HairStyle::kHood:
      for (int y = cy - 5; y <= cy - 2; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
          if (in_ellipse(x, y, cx, cy + 1, 5, 6)) put(x, y, cloth(kCharcoal, x > cx ? 2 : 1));
      for (int x = cx - 2; x <= cx + 3; ++x) put(x, cy + 2, cloth(kCharcoal, 2)), put(x, cy + 3, cloth(kCharcoal, 2));
      // Repaints the eye pixel set earlier in the first hair tone.
      put(cx + 2, cy, h0);
      break;
    case HairStyle::kMohawk:
      for (int y = cy - 4; y <= cy - 1; ++y) put(cx, y, h1), put(cx - 1, y, h0);
      put(cx + 1, cy - 4, h2);
      put(cx - 2, cy - 4, h1);
      break;
    case HairStyle::kCrest:
      for (int y = cy - 4; y <= cy - 1; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
          if (in_ellipse(x, y, cx, cy, 3, 4) || y == cy - 4) put(x, y, kMetal + (x > cx + 1 ? 2 : 1));
      put(cx - 3, cy, kMetal + 1);
      put(cx - 3, cy + 1, kMetal + 2);
      put(cx, cy - 4, kMetal);
      put(cx, cy - 2, kCycle + 3);
      break;
  }
  if (f.band && f.hair == HairStyle::kShort) {
    for (int x = cx - 3; x <= cx + 3; ++x) put(x, cy - 2, cloth(kRed, 0));
    put(cx - 4, cy - 1, cloth(kRed, 1));
    put(cx - 5, cy, cloth(kRed, 0));
  }
  // Outline.
  Pic ring = dilate(sil, false);
  // Row 14 gets no ink. Pixels that are neither figure nor ring stay 0 and are skipped by the
  // keyed copy, leaving the sheet as it was.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 17; ++x)
      if (ring.get(x, y) && !sil.get(x, y) && y < 14) h.set(x, y, kInk);
  // Keep the outline off the bottom rows' sides so the bust ends cleanly.
  blit(sheet, h, ox, oy, 0);
}

}  // namespace

// Three cells of 26 x 26, each with an empty first row and column before its 25 x 25 frame: the
// frames start at columns 1, 27 and 53, and the last one ends exactly at the edge.
Pic make_act1() {
  Pic a(78, 26);
  for (int f = 0; f < 3; ++f) blit(a, walk_frame(kPoses[f]), 26 * f + 1, 1, 0);
  return a;
}

// Cell n starts at column 18(n - 1) + 1, so one empty column separates the heads; the width of 199
// holds eleven cells. kHeadCell gives the 1-based cell of a character, so sheet order may differ
// from roster order.
Pic make_head2() {
  Pic h(199, 17);
  for (int c = 1; c <= kFighters; ++c) {
    int n = kHeadCell[c - 1];
    paint_head(h, 18 * (n - 1) + 1, 1, c);
  }
  return h;
}

// c counts from 1 and has to be a valid roster number, as it is not checked before indexing. The
// silhouette is dropped once the outline is in the picture.
Pic make_face(int c) {
  Face fc;
  paint_face(fc, kRoster[c - 1], c);
  return fc.pic;
}

Pic make_face_sheet() {
  Pic s(300, 99);
  for (int c = 1; c <= kFighters; ++c) {
    // Cells count from 1, six to a row: n = 8 lands at (50, 50). The copy uses key -1, so pixels
    // of value 0 are copied as well.
    int n = kFaceCell[c - 1];
    // Faces of the second row lose their last row: the sheet ends at row 98.
    blit(s, make_face(c), 50 * ((n - 1) % 6), 50 * ((n - 1) / 6), -1);
  }
  return s;
}

}  // namespace pack
