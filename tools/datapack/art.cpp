/*
 * Draws shapes, gradients and styled lettering into pictures of colour indexes, and serialises a
 * picture with its header. Drawing works through Pic's set and get with integer arithmetic, and
 * nothing is kept between calls, so the same arguments give the same pixels. Masks are pictures
 * too, where nonzero means covered; they can be scaled or grown before use. The stamping routine
 * builds on the rest: it pads a mask, grows it into rings, shadow and glow, then paints the layers
 * with dithered fills.
 */
#include "art.h"

#include <algorithm>
#include <cstdlib>

namespace pack {

// The header is 300 bytes, zero except for width and height, high byte first: a width of 320 is
// stored as 1, 64. Pixels follow from offset 300.
std::vector<uint8_t> grh_bytes(const Pic& p) {
  std::vector<uint8_t> out(300 + p.px.size(), 0);
  out[0] = static_cast<uint8_t>(p.w >> 8);
  out[1] = static_cast<uint8_t>(p.w & 0xFF);
  out[2] = static_cast<uint8_t>(p.h >> 8);
  out[3] = static_cast<uint8_t>(p.h & 0xFF);
  std::copy(p.px.begin(), p.px.end(), out.begin() + 300);
  return out;
}

// Thresholds 0 to 15 repeat every four pixels both ways; masking with 3 also keeps negative
// coordinates in the table.
int bayer(int x, int y) {
  static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kMatrix[y & 3][x & 3];
}

// The level is a ramp position in sixteenths of an entry. Level 24 lies halfway between entries 1
// and 2: thresholds 8 to 15 reach 32 and pick 2, the other half pick 1.
int dither_pick(int level16, int n, int x, int y) {
  if (n <= 1) return 0;
  int i = (level16 + bayer(x, y)) / 16;
  return std::clamp(i, 0, n - 1);
}

void fill(Pic& p, int x, int y, int w, int h, int c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) p.set(i, j, c);
}

void frame(Pic& p, int x, int y, int w, int h, int c) {
  hline(p, x, x + w - 1, y, c);
  hline(p, x, x + w - 1, y + h - 1, c);
  vline(p, x, y, y + h - 1, c);
  vline(p, x + w - 1, y, y + h - 1, c);
}

// The dark sides start one pixel in, so the light colour keeps the top right and bottom left
// corners.
void bevel(Pic& p, int x, int y, int w, int h, int light, int dark) {
  hline(p, x, x + w - 1, y, light);
  vline(p, x, y, y + h - 1, light);
  hline(p, x + 1, x + w - 1, y + h - 1, dark);
  vline(p, x + w - 1, y + 1, y + h - 1, dark);
}

void hline(Pic& p, int x0, int x1, int y, int c) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) p.set(x, y, c);
}

void vline(Pic& p, int x, int y0, int y1, int c) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) p.set(x, y, c);
}

namespace {

template <typename Plot>
void bresenham(int x0, int y0, int x1, int y1, Plot plot) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // The error term holds dx plus the negated dy, and one pass may step in both directions. From
  // (0,0) to (3,1) it starts at 2 and plots (0,0), (1,0), (2,1), (3,1).
  int err = dx + dy;
  for (;;) {
    plot(x0, y0);
    // Testing after the plot draws both end points, and a line of zero length as one pixel.
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Floor division for the polygon filler (operands may be negative).
int floor_div(int a, int b) {
  // C++ division truncates towards zero, so an inexact result with mixed signs is lowered by one:
  // -3 / 2 becomes -2.
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

void line(Pic& p, int x0, int y0, int x1, int y1, int c) {
  bresenham(x0, y0, x1, y1, [&](int x, int y) { p.set(x, y, c); });
}

void thick_line(Pic& p, int x0, int y0, int x1, int y1, int r, int c) {
  bresenham(x0, y0, x1, y1, [&](int x, int y) { fill_ellipse(p, x, y, r, r, c); });
}

bool in_ellipse(int x, int y, int cx, int cy, int rx, int ry) {
  if (rx <= 0 || ry <= 0) return x == cx && y == cy;
  // (dx/rx)^2 + (dy/ry)^2 <= 1, with a half-pixel allowance so small
  // ellipses look round.
  long dx = 2L * (x - cx), dy = 2L * (y - cy);
  // Distances are doubled to match these odd diameters, and multiplying out avoids division. With
  // both radii 2, offset (2,1) gives 500 against 625 and is in, while (2,2) gives 800 and is out.
  long a = 2L * rx + 1, b = 2L * ry + 1;
  return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

void fill_ellipse(Pic& p, int cx, int cy, int rx, int ry, int c) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x)
      if (in_ellipse(x, y, cx, cy, rx, ry)) p.set(x, y, c);
}

void ellipse(Pic& p, int cx, int cy, int rx, int ry, int c) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      if (!in_ellipse(x, y, cx, cy, rx, ry)) continue;
      // An inside pixel belongs to the outline if one of its four direct neighbours is outside.
      if (!in_ellipse(x - 1, y, cx, cy, rx, ry) || !in_ellipse(x + 1, y, cx, cy, rx, ry) ||
          !in_ellipse(x, y - 1, cx, cy, rx, ry) || !in_ellipse(x, y + 1, cx, cy, rx, ry))
        p.set(x, y, c);
    }
}

void fill_poly(Pic& p, std::initializer_list<int> xy, int c) {
  std::vector<int> v(xy);
  int n = static_cast<int>(v.size()) / 2;
  if (n < 3) return;
  int ymin = v[1], ymax = v[1];
  for (int i = 0; i < n; ++i) {
    ymin = std::min(ymin, v[2 * i + 1]);
    ymax = std::max(ymax, v[2 * i + 1]);
  }
  std::vector<int> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    // Doubled, the centre is odd while vertex rows are even, so a scan line never passes through a
    // vertex and crossings come in pairs.
    int yc2 = 2 * y + 1;  // pixel centre, doubled
    for (int i = 0; i < n; ++i) {
      int x0 = v[2 * i], y0 = v[2 * i + 1];
      int x1 = v[2 * ((i + 1) % n)], y1 = v[2 * ((i + 1) % n) + 1];
      if (y0 == y1) continue;
      int ya = 2 * std::min(y0, y1), yb = 2 * std::max(y0, y1);
      if (yc2 < ya || yc2 >= yb) continue;
      // x at the centre line, in 1/256 pixel.
      int num = (yc2 - 2 * y0) * (x1 - x0) * 256;
      // The divisor is negative for edges that run upwards, which floor_div handles.
      xs.push_back(x0 * 256 + floor_div(num, 2 * (y1 - y0)));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Pixels whose centre x + 0.5 lies in [xa, xb).
      int first = floor_div(xs[k] - 128 + 255, 256);
      // Both bounds round up, and the end is exclusive. Crossings at x = 0 and x = 4 (0 and 1024)
      // give pixels 0 to 3, so polygons sharing an edge do not overlap there.
      int last = floor_div(xs[k + 1] - 128 + 255, 256) - 1;
      for (int x = first; x <= last; ++x) p.set(x, y, c);
    }
  }
}

void vgrad(Pic& p, int x, int y, int w, int h, const std::vector<int>& ramp) {
  int n = static_cast<int>(ramp.size());
  if (n == 0) return;
  for (int j = 0; j < h; ++j) {
    // The level runs from 0 in the first row to the last ramp entry in the last: 3 colours over 5
    // rows give 0, 8, 16, 24, 32. A single row takes level 0.
    int level = h > 1 ? j * (n - 1) * 16 / (h - 1) : 0;
    // Dithering uses picture coordinates, so the pattern continues across adjacent fills.
    for (int i = 0; i < w; ++i) p.set(x + i, y + j, ramp[static_cast<size_t>(dither_pick(level, n, x + i, y + j))]);
  }
}

void hgrad(Pic& p, int x, int y, int w, int h, const std::vector<int>& ramp) {
  int n = static_cast<int>(ramp.size());
  if (n == 0) return;
  for (int i = 0; i < w; ++i) {
    int level = w > 1 ? i * (n - 1) * 16 / (w - 1) : 0;
    for (int j = 0; j < h; ++j) p.set(x + i, y + j, ramp[static_cast<size_t>(dither_pick(level, n, x + i, y + j))]);
  }
}

void blit(Pic& dst, const Pic& src, int x, int y, int key, int shift) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      int v = src.get(i, j);
      // The key is compared before the shift; a negative key copies every pixel.
      if (key >= 0 && v == key) continue;
      dst.set(x + i, y + j, (v + shift) & 0xFF);
    }
}

Pic crop(const Pic& src, int x, int y, int w, int h) {
  Pic out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.set(i, j, src.get(x + i, y + j));
  return out;
}

void recolour(Pic& p, int x, int y, int w, int h, int from, int to) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (p.inside(i, j) && p.get(i, j) == from) p.set(i, j, to);
}

// The result keeps the mask's size, so growth past the border is lost unless the caller pads
// first. Neighbour reads go one pixel outside, which Pic::get must accept.
Pic dilate(const Pic& m, bool diagonal) {
  Pic out(m.w, m.h);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      bool on = m.get(x, y) || m.get(x - 1, y) || m.get(x + 1, y) || m.get(x, y - 1) || m.get(x, y + 1);
      if (!on && diagonal)
        on = m.get(x - 1, y - 1) || m.get(x + 1, y - 1) || m.get(x - 1, y + 1) || m.get(x + 1, y + 1);
      out.set(x, y, on ? 1 : 0);
    }
  return out;
}

Pic scale2x(const Pic& m) {
  Pic out(m.w * 2, m.h * 2);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      int P = m.get(x, y), A = m.get(x, y - 1), B = m.get(x + 1, y), C = m.get(x - 1, y), D = m.get(x, y + 1);
      // A corner takes the colour of its two adjoining neighbours when they agree and the other
      // pairs differ, which smooths diagonal steps; otherwise it keeps the centre colour.
      int e0 = (C == A && C != D && A != B) ? A : P;
      int e1 = (A == B && A != C && B != D) ? B : P;
      int e2 = (D == C && D != B && C != A) ? C : P;
      int e3 = (B == D && B != A && D != C) ? D : P;
      out.set(2 * x, 2 * y, e0);
      out.set(2 * x + 1, 2 * y, e1);
      out.set(2 * x, 2 * y + 1, e2);
      out.set(2 * x + 1, 2 * y + 1, e3);
    }
  return out;
}

Pic scale_nearest(const Pic& m, int f) {
  Pic out(m.w * f, m.h * f);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.set(x, y, m.get(x / f, y / f));
  return out;
}

// Padding needed on each side: two outlines, a shadow at (2,1) and three glow rings need 2 + 2 + 3
// = 7.
int style_margin(const Style& s) {
  int m = 0;
  if (s.outline >= 0) ++m;
  if (s.outline2 >= 0) ++m;
  if (s.shadow >= 0) m += std::max(std::abs(s.shadow_dx), std::abs(s.shadow_dy));
  return m + s.glow_rings;
}

void stamp(Pic& p, int x, int y, const Pic& mask, const Style& s) {
  const int m = style_margin(s);
  // Work on a padded copy so that rings and shadow have room.
  Pic base(mask.w + 2 * m, mask.h + 2 * m);
  blit(base, mask, m, m, 0);
  // The fill gradient spans the rows the letters really occupy, not the whole mask.
  int top = base.h, bottom = -1;
  for (int j = 0; j < base.h; ++j)
    for (int i = 0; i < base.w; ++i)
      if (base.get(i, j)) {
        top = std::min(top, j);
        bottom = std::max(bottom, j);
      }
  if (bottom < 0) return;

  Pic outer = base;  // everything the letters cover, rings included
  Pic ring1, ring2;
  if (s.outline >= 0) {
    ring1 = dilate(outer, s.outline_diagonal);
    outer = ring1;
  }
  if (s.outline2 >= 0) {
    ring2 = dilate(outer, true);
    outer = ring2;
  }
  Pic body = outer;  // letters plus rings
  // The shadow reads from the separate body copy; reading the picture being written would let it
  // extend itself.
  if (s.shadow >= 0) {
    for (int j = 0; j < base.h; ++j)
      for (int i = 0; i < base.w; ++i)
        if (body.get(i - s.shadow_dx, j - s.shadow_dy)) outer.set(i, j, 1);
  }
  // Glow rings, outermost first so that inner rings win.
  std::vector<Pic> glows;
  Pic g = outer;
  for (int r = 0; r < s.glow_rings; ++r) {
    // Alternating growth with and without diagonals keeps the glow's corners rounded.
    g = dilate(g, r % 2 == 0);
    glows.push_back(g);
  }
  const int ox = x - m, oy = y - m;
  for (int r = s.glow_rings - 1; r >= 0; --r) {
    for (int j = 0; j < base.h; ++j)
      for (int i = 0; i < base.w; ++i) {
        if (!glows[static_cast<size_t>(r)].get(i, j) || outer.get(i, j)) continue;
        int px = ox + i, py = oy + j;
        // Indexes stay within six entries from the glow base, in diagonal bands offset by one per
        // ring. The extra + 6 corrects negative remainders: -1 becomes 5.
        int e = s.glow_base + (((px + py) / 2 + r) % 6 + 6) % 6;
        p.set(px, py, e);
      }
  }
  for (int j = 0; j < base.h; ++j)
    for (int i = 0; i < base.w; ++i) {
      int px = ox + i, py = oy + j;
      // The order sets which layer wins: letters, first ring, second ring, shadow. A ring's
      // picture is read only if its colour is set, since it is empty otherwise.
      if (base.get(i, j)) {
        int n = static_cast<int>(s.fill.size());
        int level = bottom > top ? (j - top) * (n - 1) * 16 / (bottom - top) : 0;
        int c = n > 0 ? s.fill[static_cast<size_t>(dither_pick(level, n, px, py))] : 15;
        // Letter pixels with nothing directly above them form the lit top edge.
        if (s.highlight >= 0 && !base.get(i, j - 1)) c = s.highlight;
        p.set(px, py, c);
      } else if (s.outline >= 0 && ring1.get(i, j)) {
        p.set(px, py, s.outline);
      } else if (s.outline2 >= 0 && ring2.get(i, j)) {
        p.set(px, py, s.outline2);
      } else if (s.shadow >= 0 && outer.get(i, j)) {
        p.set(px, py, s.shadow);
      }
    }
}

}  // namespace pack
