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
constexpr int kHeadCx = 9, kHeadCy = 4;

struct Pose {
  int front_knee_x, front_foot_x, back_knee_x, back_foot_x;
  int front_fist_y, back_fist_y;
};

// Frames 1..3: front leg forward, passing, front leg back.
constexpr Pose kPoses[3] = {
    {13, 16, 6, 3, 7, 10},
    {11, 12, 8, 8, 8, 11},
    {7, 4, 12, 15, 7, 10},
};

// Paints a part back to front: an ink ring around it, then its pixels.
void part(Pic& fig, const Pic& mask, int colour, int shade = -1, int shade_from_x = 1000) {
  Pic ring = dilate(mask, false);
  for (int y = 0; y < fig.h; ++y)
    for (int x = 0; x < fig.w; ++x) {
      if (mask.get(x, y))
        fig.set(x, y, (shade >= 0 && x >= shade_from_x) ? shade : colour);
      else if (ring.get(x, y))
        fig.set(x, y, kFixInk);
    }
}

Pic limb_mask(int w, int h, std::initializer_list<int> pts, int r) {
  Pic m(w, h);
  std::vector<int> v(pts);
  for (size_t i = 0; i + 3 < v.size(); i += 2) thick_line(m, v[i], v[i + 1], v[i + 2], v[i + 3], r, 1);
  return m;
}

Pic walk_frame(const Pose& ps) {
  const int W = 25, H = 25;
  Pic fig(W, H);
  // Back arm and back leg, in shadow colours.
  part(fig, limb_mask(W, H, {7, 10, 5, 13, 9, ps.back_fist_y}, 0), kTopB);
  {
    Pic fist(W, H);
    fill(fist, 9, ps.back_fist_y - 1, 2, 2, 1);
    part(fig, fist, kSkinB);
  }
  part(fig, limb_mask(W, H, {8, 16, ps.back_knee_x, 20, ps.back_foot_x, 23}, 1), kLegB);
  {
    Pic foot(W, H);
    fill(foot, ps.back_foot_x - 1, 23, 4, 2, 1);
    part(fig, foot, kSkinB);
  }
  // Torso with its belt.
  {
    Pic torso(W, H);
    fill_poly(torso, {5, 9, 14, 9, 13, 17, 6, 17}, 1);
    part(fig, torso, kTopA, kTopB, 11);
    hline(fig, 6, 12, 16, kFixBelt);
    fig.set(12, 17, kFixBelt);
    // Collar: a touch of white at the neck line.
    fig.set(9, 9, kFixWhite);
    fig.set(10, 10, kFixWhite);
  }
  // Front leg.
  part(fig, limb_mask(W, H, {10, 17, ps.front_knee_x, 20, ps.front_foot_x, 23}, 1), kLegA, kLegB, 100);
  {
    Pic foot(W, H);
    fill(foot, ps.front_foot_x - 1, 23, 4, 2, 1);
    part(fig, foot, kSkinA);
  }
  // Head (HEAD2.GRH paints over it) and neck.
  {
    Pic neck(W, H);
    fill(neck, 8, 7, 3, 3, 1);
    part(fig, neck, kSkinB);
    Pic head(W, H);
    fill_ellipse(head, kHeadCx, kHeadCy, 3, 4, 1);
    part(fig, head, kSkinA, kSkinB, kHeadCx + 2);
    for (int x = kHeadCx - 3; x <= kHeadCx + 2; ++x) fig.set(x, 0, kHairCode);
    for (int x = kHeadCx - 3; x <= kHeadCx; ++x) fig.set(x, 1, kHairCode);
    fig.set(kHeadCx - 3, 2, kHairCode);
    fig.set(kHeadCx + 2, 3, kFixInk);
  }
  // Front arm in guard: shoulder, elbow, raised fist.
  part(fig, limb_mask(W, H, {12, 10, 15, 13, 16, ps.front_fist_y + 1}, 0), kTopA);
  {
    Pic fist(W, H);
    fill(fist, 15, ps.front_fist_y - 1, 3, 3, 1);
    part(fig, fist, kSkinA, kSkinB, 17);
  }
  return fig;
}

// ---- Portraits -------------------------------------------------------------------
// Half width of the head at row y of a portrait (rows 9..37), before the
// build adjustment.
int head_half_width(int y) {
  static constexpr int kW[] = {4, 6, 8, 9, 10, 10, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,
                               11, 10, 10, 10, 9, 9, 8, 7, 6, 5, 4, 2};
  if (y < 9 || y > 37) return -1;
  return kW[y - 9];
}

struct Face {
  Pic pic;
  Pic sil;  // silhouette of the figure (for the ink outline)
  explicit Face() : pic(50, 50), sil(50, 50) {}
  void put(int x, int y, int c) {
    pic.set(x, y, c);
    sil.set(x, y, 1);
  }
};

int skin_shade(const Fighter& f, int x, int y, int hw, int extra16) {
  const int cx = 25;
  int t = x - (cx - hw);  // 0 .. 2 hw
  int level = 16 + t * 32 / std::max(2 * hw, 1) + extra16;
  if (t >= 2 * hw - 1) level += 16;
  if (y < 14) level -= 8;
  int dx = x - (cx - 5), dy = y - 15;
  if (dx * dx + dy * dy < 14) level -= 16;  // forehead highlight
  return f.skin + dither_pick(std::clamp(level, 0, 64), 5, x, y);
}

void paint_face(Face& fc, const Fighter& f, int c) {
  const int cx = 25;
  const bool heavy = f.name[0] == 'B' && (f.name[1] == 'R');  // BRICK, BRUNO
  const bool fine = f.hair == HairStyle::kBuns || f.hair == HairStyle::kPonytail;
  auto hw_at = [&](int y) {
    int w = head_half_width(y);
    if (w < 0) return w;
    if (heavy && y >= 26 && y <= 35) w += 1;
    if (fine && y >= 27) w = std::max(w - 1, 1);
    return w;
  };
  const int hr = f.hair_ramp;
  auto hairc = [&](int x, int y, int base_level) {
    int level = base_level + (x - 14) * 16 / 22;
    return hair(hr, dither_pick(std::clamp(level, 0, 32), 3, x, y));
  };

  // Background.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      int level = y * 7 * 16 / 49;
      int ramp = c == 11 ? kAura : kSky;
      int n = c == 11 ? 6 : 8;
      fc.pic.set(x, y, ramp + dither_pick(level * (n - 1) / 7, n, x, y));
    }

  // Hair behind the head: ponytail, hood, dreads, bun shapes, crest.
  switch (f.hair) {
    case HairStyle::kPonytail:
      for (int y = 12; y < 42; ++y) {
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
      for (int y = 0; y < 16; ++y) {
        // Two swept horns.
        int half = (16 - y) / 4;
        for (int d = -half; d <= half; ++d) {
          fc.put(14 - y / 3 + d, y + 2, kMetal + (d < 0 ? 0 : 1));
          fc.put(36 + y / 3 + d, y + 2, kMetal + (d < 0 ? 1 : 2));
        }
      }
      break;
    default:
      break;
  }

  // Shoulders and chest.
  for (int y = 38; y < 50; ++y) {
    int half = 10 + (y - 38) * 2;
    for (int x = cx - half; x <= cx + half; ++x) {
      if (x < 0 || x > 49) continue;
      int t = (x - (cx - half)) * 32 / (2 * half);
      int c3 = f.top < 0 ? f.skin + 1 + dither_pick(t + 8, 3, x, y)
                         : cloth(f.top, dither_pick(std::clamp(t, 0, 32), 3, x, y));
      fc.put(x, y, c3);
    }
  }
  // Collar / lapels.
  if (f.top == kGi || f.top == kOrange) {
    for (int y = 38; y < 50; ++y) {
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
      if (y >= 27 && y <= 31 && x > cx + 3) extra += 10;                                         // cheek
      if (y >= 34) extra += 6;
      fc.put(x, y, skin_shade(f, x, y, hw, extra));
    }
  }

  // Eyebrows (angled down to the nose), eyes, nose, mouth.
  const int brow = f.hair == HairStyle::kBald ? hair(hr, 2) : (f.skin == kAura ? kInk : hair(hr, 2));
  for (int i = 0; i < 6; ++i) {
    fc.put(17 + i, 18 + i / 3, brow);
    fc.put(17 + i, 19 + i / 3, brow);
    fc.put(33 - i, 18 + i / 3, brow);
    fc.put(33 - i, 19 + i / 3, brow);
  }
  const bool glowing = c == 11;
  const int iris = glowing ? kCycle + 5 : (f.hair_ramp == kHairBlond || f.hair_ramp == kHairGinger ? kEye : kEyeGreen + (c % 2 ? 0 : -1));
  for (int e = 0; e < 2; ++e) {
    int ex = e == 0 ? 18 : 28;
    for (int x = ex; x < ex + 5; ++x) {
      fc.put(x, 21, kInk);
      fc.put(x, 22, glowing ? kCycle + (x % 6) : kWhite);
      fc.put(x, 23, glowing ? kCycle + ((x + 3) % 6) : kWhite);
    }
    int ix = e == 0 ? ex + 2 : ex + 1;  // looking towards the centre
    fc.put(ix, 22, iris);
    fc.put(ix + 1, 22, glowing ? iris : kInk);
    fc.put(ix, 23, iris);
    fc.put(ix + 1, 23, iris);
    fc.put(ex - 1, 22, kInk);
    fc.put(ex + 5, 22, kInk);
  }
  for (int y = 23; y <= 29; ++y) {
    fc.put(26, y, f.skin + 3);
    if (y < 28) fc.put(24, y, f.skin + 1);
  }
  fc.put(23, 29, f.skin + 4);
  fc.put(24, 30, f.skin + 4);
  fc.put(26, 30, f.skin + 4);
  fc.put(27, 29, f.skin + 4);
  const int lip = f.skin == kSkinDark ? f.skin + 4 : kLipDark;
  hline(fc.pic, 21, 29, 33, lip);
  fc.put(20, 32, lip);
  fc.put(30, 32, lip);
  hline(fc.pic, 23, 27, 34, f.skin == kSkinDark ? f.skin + 3 : kLip);

  // Scar, beard.
  if (f.scar)
    for (int i = 0; i < 6; ++i) fc.put(30 + i / 2, 25 + i, kBlood + 1);
  if (f.beard)
    for (int y = 33; y <= 38; ++y)
      for (int x = cx - 5 + (y - 33) / 2; x <= cx + 5 - (y - 33) / 2; ++x)
        if (y > 34 || x < 22 || x > 28) fc.put(x, y, hair(hr, (x + y) % 3 == 0 ? 0 : 1));

  // Hair, bands and masks on top of the head.
  switch (f.hair) {
    case HairStyle::kShort:
      for (int y = 7; y <= 17; ++y)
        for (int x = 12; x <= 38; ++x) {
          int hw = hw_at(std::max(y, 9));
          bool in = std::abs(x - cx) <= hw + 1 && (y < 14 || (y < 17 && (x < 15 || x > 35)));
          // Spiky fringe.
          if (y >= 13 && y < 15 && x >= 15 && x <= 35) in = (x % 4) != 0;
          if (in) fc.put(x, y, hairc(x, y, 8));
        }
      break;
    case HairStyle::kCrew:
      for (int y = 8; y <= 13; ++y)
        for (int x = 12; x <= 38; ++x)
          if (std::abs(x - cx) <= hw_at(std::max(y, 9)) + (y > 10 ? 1 : 0)) fc.put(x, y, hairc(x, y, 10));
      break;
    case HairStyle::kBuns:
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
          int half = (y - tip) * 3 / (16 - tip);
          for (int x = bx - half; x <= bx + half + 1; ++x) fc.put(x, y, hairc(x, y, (y < 6) ? 2 : 10));
        }
      }
      for (int y = 10; y <= 16; ++y)
        for (int x = 13; x <= 37; ++x)
          if (std::abs(x - cx) <= hw_at(std::max(y, 9)) + 1 && (y < 14 || x < 16 || x > 34)) fc.put(x, y, hairc(x, y, 10));
      break;
    case HairStyle::kPonytail:
      for (int y = 7; y <= 18; ++y)
        for (int x = 12; x <= 38; ++x) {
          int hw = hw_at(std::max(y, 9));
          if (std::abs(x - cx) > hw + 1) continue;
          // Fringe swept to the right.
          bool in = y < 12 || (y < 18 && x > cx + 4 + (y - 12)) || (y < 15 && x < 18 - (y - 12));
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
        int hw = hw_at(y) + 1;
        for (int x = cx - hw; x <= cx + hw; ++x)
          fc.put(x, y, cloth(kCharcoal, x > cx + 3 ? 2 : 1));
      }
      hline(fc.pic, cx - 11, cx + 11, 26, kInk);
      break;
    case HairStyle::kMohawk:
      for (int y = 0; y <= 14; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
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
      // A silver crown band.
      for (int y = 9; y <= 13; ++y)
        for (int x = 13; x <= 37; ++x)
          if (std::abs(x - cx) <= hw_at(std::max(y, 9)) + 1) fc.put(x, y, kMetal + dither_pick((x - 13) * 32 / 24, 3, x, y));
      fc.put(cx, 11, kCycle + 2);
      fc.put(cx - 1, 11, kCycle + 1);
      fc.put(cx + 1, 11, kCycle + 3);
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
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      if (ring.get(x, y) && !fc.sil.get(x, y)) fc.pic.set(x, y, glowing ? kCycle + ((x + y) % 6) : kInk);
}

// ---- Small heads -----------------------------------------------------------------
void paint_head(Pic& sheet, int ox, int oy, int c) {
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
      if (std::abs(x - cx) <= 3 + (y - 12) * 2) put(x, y, x > cx + 1 ? top1 : top0);
    }
  for (int y = 8; y < 12; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x) put(x, y, f.skin + 3);
  // Behind-the-head hair.
  if (f.hair == HairStyle::kPonytail)
    for (int y = 2; y < 9; ++y) put(cx - 4 - (y - 2) / 3, y, hair(f.hair_ramp, 1));
  if (f.hair == HairStyle::kHood) fill_ellipse(h, cx, cy + 1, 5, 6, cloth(kCharcoal, 1)), fill_ellipse(sil, cx, cy + 1, 5, 6, 1);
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
  // Hair.
  const int h0 = hair(f.hair_ramp, 0), h1 = hair(f.hair_ramp, 1), h2 = hair(f.hair_ramp, 2);
  switch (f.hair) {
    case HairStyle::kShort:
    case HairStyle::kDreads:
    case HairStyle::kPonytail:
      for (int x = cx - 3; x <= cx + 3; ++x) put(x, cy - 4, h1), put(x, cy - 3, x < cx + 2 ? h0 : h2);
      put(cx - 3, cy - 2, h1);
      put(cx - 3, cy - 1, h2);
      break;
    case HairStyle::kCrew:
      for (int x = cx - 2; x <= cx + 2; ++x) put(x, cy - 4, h1);
      break;
    case HairStyle::kBuns:
      for (int x = cx - 3; x <= cx + 2; ++x) put(x, cy - 4, h1), put(x, cy - 3, h0);
      fill_ellipse(h, cx - 3, cy - 5, 1, 1, h1), fill_ellipse(sil, cx - 3, cy - 5, 1, 1, 1);
      fill_ellipse(h, cx + 2, cy - 5, 1, 1, h1), fill_ellipse(sil, cx + 2, cy - 5, 1, 1, 1);
      put(cx - 3, cy - 2, h2);
      break;
    case HairStyle::kMask:
      for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
          if (in_ellipse(x, y, cx, cy, 3, 4) && y != cy && y != cy - 1) put(x, y, cloth(kGreen, x > cx + 1 ? 2 : 1));
      put(cx - 4, cy, cloth(kGreen, 1));
      put(cx - 5, cy + 1, cloth(kGreen, 2));
      break;
    case HairStyle::kSpiky:
      for (int x = cx - 3; x <= cx + 3; ++x) put(x, cy - 4, h1), put(x, cy - 3, h0);
      for (int s = 0; s < 4; ++s) put(cx - 3 + 2 * s, cy - 5, h1), put(cx - 4 + 2 * s, cy - 6 + (s % 2), h0);
      put(cx - 3, cy - 2, h2);
      break;
    case HairStyle::kBald:
      put(cx - 1, cy - 3, f.skin);
      put(cx + 1, cy + 3, h1);
      put(cx + 2, cy + 3, h1);
      break;
    case HairStyle::kHood:
      for (int y = cy - 5; y <= cy - 2; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
          if (in_ellipse(x, y, cx, cy + 1, 5, 6)) put(x, y, cloth(kCharcoal, x > cx ? 2 : 1));
      for (int x = cx - 2; x <= cx + 3; ++x) put(x, cy + 2, cloth(kCharcoal, 2)), put(x, cy + 3, cloth(kCharcoal, 2));
      put(cx + 2, cy, h0);
      break;
    case HairStyle::kMohawk:
      for (int y = cy - 7; y <= cy - 3; ++y) put(cx, y, h1), put(cx - 1, y, h0);
      put(cx + 1, cy - 6, h2);
      put(cx + 1, cy - 5, h2);
      break;
    case HairStyle::kCrest:
      for (int x = cx - 3; x <= cx + 3; ++x) put(x, cy - 3, kMetal + 1);
      put(cx - 3, cy - 4, kMetal);
      put(cx - 4, cy - 5, kMetal);
      put(cx + 3, cy - 4, kMetal + 1);
      put(cx + 4, cy - 5, kMetal + 1);
      break;
  }
  if (f.band && f.hair == HairStyle::kShort) {
    for (int x = cx - 3; x <= cx + 3; ++x) put(x, cy - 2, cloth(kRed, 0));
    put(cx - 4, cy - 1, cloth(kRed, 1));
    put(cx - 5, cy, cloth(kRed, 0));
  }
  // Outline.
  Pic ring = dilate(sil, false);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 17; ++x)
      if (ring.get(x, y) && !sil.get(x, y) && y < 14) h.set(x, y, kInk);
  // Keep the outline off the bottom rows' sides so the bust ends cleanly.
  blit(sheet, h, ox, oy, 0);
}

}  // namespace

Pic make_act1() {
  Pic a(78, 26);
  for (int f = 0; f < 3; ++f) blit(a, walk_frame(kPoses[f]), 26 * f + 1, 1, 0);
  return a;
}

Pic make_head2() {
  Pic h(199, 17);
  for (int c = 1; c <= kFighters; ++c) {
    int n = kHeadCell[c - 1];
    paint_head(h, 18 * (n - 1) + 1, 1, c);
  }
  return h;
}

Pic make_face(int c) {
  Face fc;
  paint_face(fc, kRoster[c - 1], c);
  return fc.pic;
}

Pic make_face_sheet() {
  Pic s(300, 99);
  for (int c = 1; c <= kFighters; ++c) {
    int n = kFaceCell[c - 1];
    // Faces of the second row lose their last row: the sheet ends at row 98.
    blit(s, make_face(c), 50 * ((n - 1) % 6), 50 * ((n - 1) / 6), -1);
  }
  return s;
}

}  // namespace pack
