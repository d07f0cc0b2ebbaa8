// The hosts' picture without SDL: geometry, what changed, when to present,
// scaled drawing.
#include "picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "machine.h"

namespace host::internal {

namespace {

// Turns the machine's screen bytes and DAC into the least drawing a host has to do. A Presenter
// decides when a picture may go out and asks its ShownDisplay, which keeps private copies of the
// last picture, for rectangles of changed tiles. A Scaler maps such rectangles to window pixels
// through lookup tables that set_size must build before rect_of or draw can give anything. Taking
// a display also records it as shown, so its changes are reported once and the caller has to draw
// them.
constexpr int kScreenW = 320;
constexpr int kScreenH = 200;

// Text mode as the hosts show it.
constexpr uint8_t kBlackScreen[kScreenW * kScreenH] = {};
constexpr uint8_t kBlackDac[768] = {};

Region merge(const Region& a, const Region& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Every entry 0..n of `first`: the first index whose source is at least
// that entry (n for the end).
void first_of_each(const std::vector<uint16_t>& source, int n, std::vector<int>& first) {
  first.assign(static_cast<size_t>(n) + 1, static_cast<int>(source.size()));
  int at = 0;
  for (int s = 0; s <= n; ++s) {
    while (at < static_cast<int>(source.size()) && source[static_cast<size_t>(at)] < s) ++at;
    first[static_cast<size_t>(s)] = at;
  }
}

}  // namespace

// Integer scaling with n = 0, a window under 320 x 240, falls through to the fitted branches. For
// 1000 x 700, Integer gives n = 2 and 640 x 480 at (180, 110); Fit finds 3000 > 2800, so the
// height limits and the picture is 933 x 700 at (33, 0). A window without area gives an empty
// rectangle.
PictureRect picture_rect(int window_w, int window_h, Scaling scaling) {
  PictureRect r;
  if (window_w <= 0 || window_h <= 0) return r;
  const int n = std::min(window_w / kPictureW, window_h / kPictureH);
  if (scaling == Scaling::Integer && n >= 1) {
    r.w = n * kPictureW;
    r.h = n * kPictureH;
  } else if (static_cast<int64_t>(window_w) * 3 <= static_cast<int64_t>(window_h) * 4) {
    r.w = window_w;
    r.h = std::max(1, static_cast<int>(static_cast<int64_t>(window_w) * 3 / 4));
  } else {
    r.h = window_h;
    r.w = std::max(1, static_cast<int>(static_cast<int64_t>(window_h) * 4 / 3));
  }
  r.x = (window_w - r.w) / 2;
  r.y = (window_h - r.h) / 2;
  return r;
}

// ---- What changed ----------------------------------------------------------------------

bool ShownDisplay::same(const uint8_t* screen, const uint8_t* dac) const {
  // After forget() the stored bytes are stale, so known_ is tested first and no display counts as
  // the same.
  return known_ && std::memcmp(screen, screen_, sizeof screen_) == 0 && std::memcmp(dac, dac_, sizeof dac_) == 0;
}

void ShownDisplay::find_tile_colours() {
  std::memset(tile_colours_, 0, sizeof tile_colours_);
  for (int y = 0; y < kScreenH; ++y) {
    const uint8_t* row = screen_ + y * kScreenW;
    for (int x = 0; x < kScreenW; ++x) {
      uint64_t* set = tile_colours_[(y / kTileH) * kTilesX + x / kTileW];
      // One bit per colour number: the top two bits pick the word, the low six the bit, so colour
      // 200 is bit 8 of word 3.
      set[row[x] >> 6] |= uint64_t{1} << (row[x] & 63);
    }
  }
  tile_colours_valid_ = true;
}

// The changed tiles as rectangles: runs of tiles along a row, a run
// carried down while the rows below have the very same run; or, with
// `one_per_row`, one run from the first changed tile of a row to its last.
Changes ShownDisplay::join_tiles(bool one_per_row) {
  Changes c;
  c.parts = parts_;
  // Starts inside out, which counts as empty, so the first merge simply returns the run.
  c.bounds = Region{kScreenW, kScreenH, 0, 0};
  // The part whose run starts at each tile column and reached the row above.
  int open[kTilesX], next[kTilesX];
  std::fill(open, open + kTilesX, -1);
  for (int ty = 0; ty < kTilesY; ++ty) {
    std::fill(next, next + kTilesX, -1);
    const bool* row = tile_changed_ + ty * kTilesX;
    for (int tx = 0; tx < kTilesX;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      if (one_per_row) {
        for (int k = tx + 1; k < kTilesX; ++k)
          if (row[k]) end = k + 1;
      } else {
        while (end < kTilesX && row[end]) ++end;
      }
      const Region run{tx * kTileW, ty * kTileH, end * kTileW, (ty + 1) * kTileH};
      const int above = open[tx];
      // Runs starting at the same column must also end at the same one to be joined; otherwise the
      // rectangle would cover unchanged tiles or miss changed ones.
      if (above >= 0 && parts_[above].x1 == run.x1) {
        parts_[above].y1 = run.y1;
        next[tx] = above;
      } else {
        parts_[c.count] = run;
        next[tx] = c.count++;
      }
      c.bounds = merge(c.bounds, run);
      tx = end;
    }
    // Only runs of this row can be extended by the next one; a rectangle that was not continued
    // here is finished.
    std::copy(next, next + kTilesX, open);
  }
  if (c.count == 0) c.bounds = Region{};
  return c;
}

// Compares against the stored copies and overwrites them on the way, so each comparison has to
// come before its copy.
Changes ShownDisplay::take(const uint8_t* screen, const uint8_t* dac) {
  if (!known_) {
    std::memcpy(screen_, screen, sizeof screen_);
    std::memcpy(dac_, dac, sizeof dac_);
    known_ = true;
    tile_colours_valid_ = false;
    parts_[0] = kWholeDisplay;
    return Changes{parts_, 1, kWholeDisplay};
  }
  uint64_t colour_changed[4] = {};
  bool any_colour = false;
  for (int c = 0; c < 256; ++c)
    if (std::memcmp(dac + 3 * c, dac_ + 3 * c, 3) != 0) {
      colour_changed[c >> 6] |= uint64_t{1} << (c & 63);
      any_colour = true;
    }
  std::memcpy(dac_, dac, sizeof dac_);

  std::memset(tile_changed_, 0, sizeof tile_changed_);
  bool any_tile = false;
  if (std::memcmp(screen, screen_, sizeof screen_) != 0) {
    for (int y = 0; y < kScreenH; ++y) {
      const uint8_t* now = screen + y * kScreenW;
      const uint8_t* before = screen_ + y * kScreenW;
      if (std::memcmp(now, before, kScreenW) == 0) continue;
      for (int tx = 0; tx < kTilesX; ++tx)
        if (std::memcmp(now + tx * kTileW, before + tx * kTileW, kTileW) != 0)
          any_tile = tile_changed_[(y / kTileH) * kTilesX + tx] = true;
    }
    std::memcpy(screen_, screen, sizeof screen_);
    tile_colours_valid_ = false;
  }
  if (any_colour) {
    // The sets are built from the new screen, already copied above. That is enough: a pixel whose
    // number changed has marked its tile, and the others use the same number as before.
    if (!tile_colours_valid_) find_tile_colours();
    for (int t = 0; t < kTilesX * kTilesY; ++t) {
      const uint64_t* used = tile_colours_[t];
      if ((used[0] & colour_changed[0]) | (used[1] & colour_changed[1]) | (used[2] & colour_changed[2]) |
          (used[3] & colour_changed[3]))
        any_tile = tile_changed_[t] = true;
    }
  }
  // Also reached when only DAC entries that no pixel uses have changed: nothing needs drawing,
  // though the new DAC is stored.
  if (!any_tile) return Changes{parts_, 0, Region{}};
  const Changes c = join_tiles(false);
  // The second pass refills parts_ from the start and yields at most 50 rectangles, one per tile
  // row, at the price of including unchanged tiles between changed ones.
  return c.count <= kMaxParts ? c : join_tiles(true);
}

// ---- What the hosts show, and when -----------------------------------------------------

Visible visible(uint8_t mode, const uint8_t* vga, const uint8_t* dac) {
  // Both pointers refer to the caller's or static memory, not copies, so the contents can change
  // until ShownDisplay takes them.
  if (mode == 3) return {kBlackScreen, kBlackDac};
  return {vga, dac};
}

Visible machine_display() { return visible(emu::video_mode(), emu::vga_memory, emu::dac()); }

void Presenter::start(uint64_t now) {
  shown_.forget();
  held_back_ = false;
  // Unsigned wraparound is harmless here: with now = 5 the subtraction wraps, yet now -
  // last_present_ still comes to 14.
  last_present_ = now - kMinPresentMs;
  last_pump_ = now - kMinPumpMs;
}

bool Presenter::pump_due(uint64_t now) {
  if (now - last_pump_ < kMinPumpMs) return false;
  last_pump_ = now;
  return true;
}

// Does not record a present; presenting() does that. A refusal leaves held_back_ set, so
// has_change() stays true even if the display returns to what was shown.
bool Presenter::may_present(uint64_t now) {
  if (now - last_present_ >= kMinPresentMs) return true;
  held_back_ = true;
  return false;
}

uint64_t Presenter::held_back_wait(uint64_t now) const {
  // For a last present at 100 and now = 105 the wait is 9 ms.
  return held_back_ && now - last_present_ < kMinPresentMs ? last_present_ + kMinPresentMs - now : 0;
}

void Presenter::presenting(uint64_t now) {
  last_present_ = now;
  held_back_ = false;
}

// ---- Scaled drawing --------------------------------------------------------------------

void Scaler::set_size(int buffer_w, int buffer_h, Scaling scaling) {
  rect_ = picture_rect(buffer_w, buffer_h, scaling);
  // At 960 wide each display column takes exactly 3 pixels and draw_rows can skip the column
  // table; at 933 it is 0 and the table is used.
  whole_ = rect_.w >= kScreenW && rect_.w % kScreenW == 0 ? rect_.w / kScreenW : 0;
  x_source_.resize(static_cast<size_t>(rect_.w));
  y_source_.resize(static_cast<size_t>(rect_.h));
  for (int x = 0; x < rect_.w; ++x)
    x_source_[static_cast<size_t>(x)] = static_cast<uint16_t>(static_cast<int64_t>(x) * kScreenW / rect_.w);
  for (int y = 0; y < rect_.h; ++y)
    y_source_[static_cast<size_t>(y)] = static_cast<uint16_t>(static_cast<int64_t>(y) * kScreenH / rect_.h);
  // Needs the source tables complete and non-decreasing. At width 640 column 3 starts at 6 and
  // entry 320 is 640; at width 160 columns 1 and 2 both start at 1, so column 1 has no pixels.
  first_of_each(x_source_, kScreenW, x_first_);
  first_of_each(y_source_, kScreenH, y_first_);
}

// Region edges index the tables directly, so they must lie within 0..320 and 0..200. Neighbouring
// regions share an edge entry and therefore meet without gap or overlap.
PictureRect Scaler::rect_of(const Region& r) const {
  if (r.empty() || rect_.w <= 0 || rect_.h <= 0) return {rect_.x, rect_.y, 0, 0};
  const int x0 = x_first_[static_cast<size_t>(r.x0)], x1 = x_first_[static_cast<size_t>(r.x1)];
  const int y0 = y_first_[static_cast<size_t>(r.y0)], y1 = y_first_[static_cast<size_t>(r.y1)];
  return {rect_.x + x0, rect_.y + y0, x1 - x0, y1 - y0};
}

template <int Bytes>
void Scaler::draw_rows(const PixelBuffer& buffer, const uint8_t* screen, const uint32_t* colour,
                       const Region& r) const {
  const PictureRect part = rect_of(r);
  if (part.w <= 0 || part.h <= 0) return;
  const int tx0 = part.x - rect_.x, ty0 = part.y - rect_.y;
  const size_t row_bytes = static_cast<size_t>(part.w) * Bytes;
  const uint8_t* previous_row = nullptr;
  int previous_source = -1;
  for (int ty = ty0; ty < ty0 + part.h; ++ty) {
    uint8_t* dst = buffer.pixels + static_cast<std::ptrdiff_t>(part.y + ty - ty0) * buffer.pitch +
                   static_cast<std::ptrdiff_t>(part.x) * Bytes;
    const int source = y_source_[static_cast<size_t>(ty)];
    // Picture rows showing the same display row are identical, so the row just drawn is copied. At
    // height 480 display row 0 fills three rows and row 1 two.
    if (source == previous_source) {
      std::memcpy(dst, previous_row, row_bytes);
      continue;
    }
    const uint8_t* src = screen + source * kScreenW;
    uint8_t* out = dst;
    if (whole_ > 0) {
      for (int sx = r.x0; sx < r.x1; ++sx) {
        const uint32_t c = colour[src[sx]];
        for (int k = 0; k < whole_; ++k, out += Bytes) std::memcpy(out, &c, Bytes);
      }
    } else {
      // Copies the first Bytes bytes of the colour value as they lie in memory, with no alignment
      // needed for 3-byte pixels.
      for (int tx = tx0; tx < tx0 + part.w; ++tx, out += Bytes)
        std::memcpy(out, &colour[src[x_source_[static_cast<size_t>(tx)]]], Bytes);
    }
    previous_source = source;
    previous_row = dst;
  }
}

void Scaler::draw(const PixelBuffer& buffer, const uint8_t* screen, const uint32_t* colour, const Region& r) const {
  // The whole picture must fit the buffer, not just region r; if the buffer is smaller than the
  // size given to set_size allows, nothing is drawn.
  if (rect_.x < 0 || rect_.y < 0 || rect_.x + rect_.w > buffer.w || rect_.y + rect_.h > buffer.h) return;
  switch (buffer.bytes_per_pixel) {
    case 4:
      draw_rows<4>(buffer, screen, colour, r);
      break;
    case 3:
      draw_rows<3>(buffer, screen, colour, r);
      break;
    case 2:
      draw_rows<2>(buffer, screen, colour, r);
      break;
    default:
      break;
  }
}

}  // namespace host::internal
