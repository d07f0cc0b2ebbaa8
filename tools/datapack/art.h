// Drawing primitives of the data-pack painter: an 8-bit indexed picture,
// rectangles, lines, ellipses, ordered dithering, masks with outline, shadow
// and glow, a fixed pseudo-random generator. Integer arithmetic only, so a
// pack comes out byte for byte the same everywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pack {

// An indexed picture, w x h palette entries row by row; 0 is "nothing" in
// transparent pictures.
struct Pic {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;

  Pic() = default;
  Pic(int width, int height, uint8_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // Reads 0 outside the picture.
  uint8_t get(int x, int y) const {
    return inside(x, y) ? px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] : 0;
  }
  // Writes are clipped at the edges.
  void set(int x, int y, int c) {
    if (inside(x, y))
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = static_cast<uint8_t>(c);
  }
};

// The file image of a picture: 300-byte header (width, height big-endian,
// reserved bytes zero) and the pixels.
std::vector<uint8_t> grh_bytes(const Pic& p);

// ---- Fixed pseudo-random generator (xorshift32) ----------------------------
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// 4 x 4 ordered-dither threshold, 0..15.
int bayer(int x, int y);

// Picks entry i of `n` ramp entries for a level 0..(n-1)*16 with ordered
// dithering at (x, y).
int dither_pick(int level16, int n, int x, int y);

// ---- Shapes ----------------------------------------------------------------
void fill(Pic& p, int x, int y, int w, int h, int c);
void frame(Pic& p, int x, int y, int w, int h, int c);                // 1-pixel outline
void bevel(Pic& p, int x, int y, int w, int h, int light, int dark);  // 1-pixel raised edge
void hline(Pic& p, int x0, int x1, int y, int c);
void vline(Pic& p, int x, int y0, int y1, int c);
void line(Pic& p, int x0, int y0, int x1, int y1, int c);
void thick_line(Pic& p, int x0, int y0, int x1, int y1, int r, int c);  // round pen of radius r
void fill_ellipse(Pic& p, int cx, int cy, int rx, int ry, int c);
void ellipse(Pic& p, int cx, int cy, int rx, int ry, int c);
bool in_ellipse(int x, int y, int cx, int cy, int rx, int ry);
// Fills the polygon given by its corners (even-odd rule, pixel centres).
void fill_poly(Pic& p, std::initializer_list<int> xy, int c);

// Vertical gradient over a rectangle: ramp[0] at the top, ramp[n - 1] at the
// bottom, dithered.
void vgrad(Pic& p, int x, int y, int w, int h, const std::vector<int>& ramp);
void hgrad(Pic& p, int x, int y, int w, int h, const std::vector<int>& ramp);

// Copies src into dst at (x, y); with `key` >= 0 pixels of that value are
// skipped. `shift` is added to every copied pixel.
void blit(Pic& dst, const Pic& src, int x, int y, int key = 0, int shift = 0);
Pic crop(const Pic& src, int x, int y, int w, int h);
// Replaces colour `from` by `to` in a rectangle.
void recolour(Pic& p, int x, int y, int w, int h, int from, int to);

// ---- Masks and their effects -----------------------------------------------
// A mask is a Pic holding 0 (off) and 1 (on).
Pic dilate(const Pic& mask, bool diagonal);  // grows by one pixel
// Scale2x (EPX) pixel-art doubling: smooth diagonals for large letters.
Pic scale2x(const Pic& mask);
Pic scale_nearest(const Pic& mask, int f);

// How a mask is painted: shading ramp from top to bottom, then an outline
// ring, a drop shadow and an optional glow of cycling colours.
struct Style {
  std::vector<int> fill;  // ramp, top to bottom (dithered)
  int outline = -1;       // ring colour, -1 none
  bool outline_diagonal = true;
  int outline2 = -1;  // second, outer ring, -1 none
  int shadow = -1;    // drop shadow colour, -1 none
  int shadow_dx = 1, shadow_dy = 1;
  int highlight = -1;   // top edge pixels of the letters, -1 none
  int glow_rings = 0;   // rings of cycling colours outside everything
  int glow_base = 181;  // first of six cycling entries
};

// Paints `mask` into p at (x, y) with the style. The mask's own rows give the
// fill gradient.
void stamp(Pic& p, int x, int y, const Pic& mask, const Style& s);
// Width and height the style adds around a mask (left/top and right/bottom).
int style_margin(const Style& s);

}  // namespace pack
