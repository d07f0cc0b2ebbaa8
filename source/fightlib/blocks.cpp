// Picture blocks: cutting rectangles out of the screen or a picture (get,
// getm) and drawing pictures onto the screen or into a picture (put, putm),
// opaque or with a key colour, colour shift, flat colour and mirroring.
//
// Every buffer is measured against the memory it really has (the far-heap
// block, or the screen segment): whatever a header or an argument says, no
// byte outside a buffer is read or written. Inside, the operations do what
// the DOS library did, pixel for pixel.

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fightlib.h"

int16_t addput = 0;
int16_t invput = 0;

namespace {

constexpr int32_t kW = emu::kScreenWidth;
constexpr int32_t kH = emu::kScreenHeight;
constexpr int64_t kUnbounded = INT64_C(1) << 40;

// A picture buffer as far as its memory reaches.
struct Block {
  bool header = false;    // bytes 0..3 can be read and written
  int32_t w = 0;          // width from the header
  int32_t h = 0;          // height from the header, cut to the rows the block holds
  int64_t cap = 0;        // pixel bytes the block holds
  uint8_t* px = nullptr;  // first pixel; none when the block ends inside the header
};

// Memory that is no far-heap block (a static or stack buffer of a caller) is
// taken at its header's word.
Block view(const uint8_t* pic) {
  Block b;
  if (pic == nullptr) return b;
  const uint32_t room = emu::block_room(pic);
  if (room != 0 && room < 4) return b;
  b.header = true;
  b.w = pic_width(pic);
  b.h = pic_height(pic);
  if (room == 0 || room >= static_cast<uint32_t>(kHeaderBytes)) b.px = const_cast<uint8_t*>(pic) + kHeaderBytes;
  if (room == 0) {
    b.cap = int64_t{b.w} * b.h;
  } else {
    b.cap = room > static_cast<uint32_t>(kHeaderBytes) ? room - kHeaderBytes : 0;
    if (b.w > 0) b.h = static_cast<int32_t>(std::min<int64_t>(b.h, b.cap / b.w));
  }
  return b;
}

// Bytes of screen memory behind Videosegment.
uint32_t screen_room() {
  if (Videosegment == nullptr) return 0;
  const uint32_t room = emu::block_room(Videosegment);
  return room != 0 ? room : emu::kScreenBytes;
}

bool overlap(const uint8_t* a, int64_t an, const uint8_t* b, int64_t bn) {
  const auto a0 = reinterpret_cast<uintptr_t>(a);
  const auto b0 = reinterpret_cast<uintptr_t>(b);
  return an > 0 && bn > 0 && a0 < b0 + static_cast<uintptr_t>(bn) && b0 < a0 + static_cast<uintptr_t>(an);
}

void write_size(uint8_t* buf, int32_t width, int32_t high) {
  buf[0] = static_cast<uint8_t>(width >> 8);
  buf[1] = static_cast<uint8_t>(width & 0xFF);
  buf[2] = static_cast<uint8_t>(high >> 8);
  buf[3] = static_cast<uint8_t>(high & 0xFF);
}

// What a transparent copy writes for a drawn pixel.
enum class Shade { Plain, Shift, Flat };

// One row of a transparent copy, left to right, one pixel at a time: also
// right when source and target overlap (a picture drawn into itself).
// Mirrored, target pixel k takes src[-k].
template <bool Keyed, Shade S, bool Mirror>
void blend_scalar(uint8_t* dst, const uint8_t* src, int32_t n, uint8_t key, uint8_t value) {
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t p = Mirror ? *(src - k) : src[k];
    if (Keyed && p == key) continue;
    if constexpr (S == Shade::Plain)
      dst[k] = p;
    else if constexpr (S == Shade::Shift)
      dst[k] = static_cast<uint8_t>(p + value);
    else
      dst[k] = value;
  }
}

#if defined(__SSE2__)
// The 16 bytes in reverse order.
inline __m128i reverse16(__m128i v) {
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}
#endif

// The same row for separate source and target, 16 pixels at a time: compare
// with the key, shift or flatten, blend into the target without branches.
template <bool Keyed, Shade S, bool Mirror>
void blend_row(uint8_t* dst, const uint8_t* src, int32_t n, uint8_t key, uint8_t value) {
  int32_t k = 0;
#if defined(__SSE2__)
  const __m128i kv = _mm_set1_epi8(static_cast<char>(key));
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  for (; k + 16 <= n; k += 16) {
    __m128i s;
    if constexpr (Mirror)
      s = reverse16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src - k - 15)));
    else
      s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    __m128i out;
    if constexpr (S == Shade::Plain)
      out = s;
    else if constexpr (S == Shade::Shift)
      out = _mm_add_epi8(s, v);
    else
      out = v;
    if constexpr (Keyed) {
      const __m128i m = _mm_cmpeq_epi8(s, kv);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
      out = _mm_or_si128(_mm_and_si128(m, d), _mm_andnot_si128(m, out));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), out);
  }
#endif
  blend_scalar<Keyed, S, Mirror>(dst + k, Mirror ? src - k : src + k, n - k, key, value);
}

using RowFn = void (*)(uint8_t*, const uint8_t*, int32_t, uint8_t, uint8_t);

template <bool Keyed, Shade S, bool Mirror>
RowFn pick_one(bool separate) {
  return separate ? blend_row<Keyed, S, Mirror> : blend_scalar<Keyed, S, Mirror>;
}

template <bool Keyed, bool Mirror>
RowFn pick_shade(Shade shade, bool separate) {
  switch (shade) {
    case Shade::Plain:
      return pick_one<Keyed, Shade::Plain, Mirror>(separate);
    case Shade::Shift:
      return pick_one<Keyed, Shade::Shift, Mirror>(separate);
    case Shade::Flat:
      break;
  }
  return pick_one<Keyed, Shade::Flat, Mirror>(separate);
}

// The row routine for a copy: key or none, shade, mirrored or not, and the
// pixel-order one when source and target share memory.
RowFn pick(bool keyed, Shade shade, bool mirror, bool separate) {
  if (mirror) return keyed ? pick_shade<true, true>(shade, separate) : pick_shade<false, true>(shade, separate);
  return keyed ? pick_shade<true, false>(shade, separate) : pick_shade<false, false>(shade, separate);
}

// Visible part of a w x h picture placed at (x, y) in a tw x th target:
// columns bx..ex-1 and rows by..ey-1 of the picture, ends exclusive.
struct Span {
  int32_t bx, ex, by, ey;
  bool empty() const { return bx >= ex || by >= ey; }
};

// The rejection test and the clipping of the DOS library, in 32-bit.
bool clip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw, int32_t th, Span& s) {
  if (x + w < 0 || x > tw - 1 || y + h < 0 || y > th - 1) return false;
  s.bx = x < 0 ? -x : 0;
  s.by = y < 0 ? -y : 0;
  s.ex = x + w > tw ? tw - x : w;
  s.ey = y + h > th ? th - y : h;
  return !s.empty();
}

// The rectangle [c, c + n) cut to [0, limit): new start and length.
void cut(int32_t& c, int32_t& n, int32_t limit) {
  const int32_t lo = std::max<int32_t>(c, 0);
  const int32_t hi = std::min<int32_t>(c + n, limit);
  c = lo;
  n = std::max<int32_t>(hi - lo, 0);
}

// Rows that fit a destination's pixel room at the given width.
int32_t fit_rows(int32_t width, int32_t high, int64_t cap) {
  if (width <= 0) return high;
  return static_cast<int32_t>(std::min<int64_t>(high, cap / width));
}

// Pixel room of a destination buffer; memory that is no far-heap block is
// trusted to hold what is cut into it.
int64_t dest_cap(const uint8_t* buf) {
  const uint32_t room = emu::block_room(buf);
  if (room == 0) return kUnbounded;
  return room > static_cast<uint32_t>(kHeaderBytes) ? room - kHeaderBytes : 0;
}

bool header_writable(const uint8_t* buf) {
  if (buf == nullptr) return false;
  const uint32_t room = emu::block_room(buf);
  return room == 0 || room >= 4;
}

}  // namespace

// Cuts a screen rectangle into buf. A rectangle leaving the screen is cut to
// the part on it, one too large for buf to the rows buf holds; the header
// (bytes 0..3 only) tells the size cut.
void get(int16_t col, int16_t row, int16_t width, int16_t high, uint8_t* buf) {
  if (!header_writable(buf)) return;
  const uint32_t room = screen_room();
  int32_t c = col, r = row, wd = std::max<int32_t>(width, 0), hg = std::max<int32_t>(high, 0);
  cut(c, wd, kW);
  cut(r, hg, kH);
  hg = fit_rows(wd, hg, dest_cap(buf));
  write_size(buf, wd, hg);
  if (wd == 0) return;
  uint8_t* out = buf + kHeaderBytes;
  for (int32_t i = 0; i < hg; ++i) {
    const uint32_t off = uint32_t{ymode[r + i]} + static_cast<uint32_t>(c);
    if (off + static_cast<uint32_t>(wd) > room) continue;
    std::memmove(out + i * wd, Videosegment + off, static_cast<size_t>(wd));
  }
}

// Cuts a rectangle of back into buf, clipped at back's right and bottom edges
// as the DOS library did, and (beyond it) at its left and top edges and at
// the rows buf holds.
void getm(int16_t col, int16_t row, int16_t width, int16_t high, uint8_t* buf, const uint8_t* back) {
  if (!header_writable(buf)) return;
  const Block src = view(back);
  int32_t c = col, r = row, wd = std::max<int32_t>(width, 0), hg = std::max<int32_t>(high, 0);
  cut(c, wd, src.w);
  cut(r, hg, src.h);
  hg = fit_rows(wd, hg, dest_cap(buf));
  write_size(buf, wd, hg);
  if (wd == 0) return;
  uint8_t* out = buf + kHeaderBytes;
  for (int32_t i = 0; i < hg; ++i) {
    const int64_t from = int64_t{r + i} * src.w + c;
    std::memmove(out + int64_t{i} * wd, src.px + from, static_cast<size_t>(wd));
  }
}

// Draws buf onto the screen at (col, row), clipped to 320 x 200. make_bit
// below 256: its low byte is the key colour, the other pixels get addput
// added (mod 256); 256 or more: opaque rows.
void put(int16_t col, int16_t row, const uint8_t* buf, int16_t make_bit) {
  const Block pic = view(buf);
  if (!pic.header || Videosegment == nullptr) return;
  Span s;
  if (!clip(col, row, pic.w, pic.h, kW, kH, s)) return;
  const uint32_t room = screen_room();
  const int32_t n = s.ex - s.bx;
  const int32_t x0 = col + s.bx;
  if (make_bit >= 256) {
    for (int32_t i = s.by; i < s.ey; ++i) {
      const uint32_t off = uint32_t{ymode[row + i]} + static_cast<uint32_t>(x0);
      if (off + static_cast<uint32_t>(n) > room) continue;
      std::memmove(Videosegment + off, pic.px + int64_t{i} * pic.w + s.bx, static_cast<size_t>(n));
    }
    return;
  }
  const auto key = static_cast<uint8_t>(make_bit & 0xFF);
  const auto add = static_cast<uint8_t>(addput & 0xFF);
  const bool separate = !overlap(pic.px, int64_t{pic.w} * pic.h, Videosegment, room);
  const RowFn row_fn = pick(true, add != 0 ? Shade::Shift : Shade::Plain, false, separate);
  for (int32_t i = s.by; i < s.ey; ++i) {
    const uint32_t off = uint32_t{ymode[row + i]} + static_cast<uint32_t>(x0);
    if (off + static_cast<uint32_t>(n) > room) continue;
    row_fn(Videosegment + off, pic.px + int64_t{i} * pic.w + s.bx, n, key, add);
  }
}

// Draws pic1 into back at (x, y), clipped to back's size. mb below 256 is the
// key colour (compared as an integer: outside 0..255 nothing is transparent);
// the drawn pixels are shifted by addput, or all painted (addput + 6) mod 256
// when addput is 250 or more, and mirrored left to right while invput is set.
// mb of 256 or more: opaque rows, addput and invput ignored.
void putm(int16_t x, int16_t y, const uint8_t* pic1, uint8_t* back, int16_t mb) {
  const Block src = view(pic1);
  const Block dst = view(back);
  if (!src.header || !dst.header) return;
  Span s;
  if (!clip(x, y, src.w, src.h, dst.w, dst.h, s)) return;
  const int32_t n = s.ex - s.bx;
  const bool separate = !overlap(src.px, int64_t{src.w} * src.h, dst.px, int64_t{dst.w} * dst.h);
  if (mb >= 256) {
    if (separate && n == src.w && n == dst.w) {  // whole rows on both sides: one block
      std::memmove(dst.px + int64_t{y + s.by} * dst.w, src.px + int64_t{s.by} * src.w,
                   static_cast<size_t>(int64_t{n} * (s.ey - s.by)));
      return;
    }
    for (int32_t i = s.by; i < s.ey; ++i) {
      std::memmove(dst.px + int64_t{y + i} * dst.w + x + s.bx, src.px + int64_t{i} * src.w + s.bx,
                   static_cast<size_t>(n));
    }
    return;
  }
  const bool keyed = mb >= 0 && mb <= 255;
  const auto key = static_cast<uint8_t>(mb & 0xFF);
  Shade shade = Shade::Plain;
  uint8_t value = 0;
  if (addput >= 250) {
    shade = Shade::Flat;
    value = static_cast<uint8_t>((addput + 6) & 0xFF);
  } else if (addput != 0) {
    shade = Shade::Shift;
    value = static_cast<uint8_t>(addput & 0xFF);
  }
  const bool mirror = invput != 0;
  const RowFn row_fn = pick(keyed, shade, mirror, separate);
  for (int32_t i = s.by; i < s.ey; ++i) {
    // Mirrored, target column x + j takes source column w - 1 - j.
    const uint8_t* in = src.px + int64_t{i} * src.w + (mirror ? src.w - 1 - s.bx : s.bx);
    row_fn(dst.px + int64_t{y + i} * dst.w + x + s.bx, in, n, key, value);
  }
}
