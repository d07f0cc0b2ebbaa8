// The window's picture without a window: where it goes, how its rows and
// columns are spread, and that drawing only what changed gives exactly what
// a whole redraw gives.
#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "host_internal.h"

namespace host::internal {
// How a region shows in a failure.
std::ostream& operator<<(std::ostream& out, const Region& r) {
  return out << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
}
}  // namespace host::internal

namespace {

using host::Scaling;
using host::internal::PictureRect;

struct RectCase {
  int w, h;
  Scaling scaling;
  PictureRect want;
};

TEST(PictureGeometry, IntegerAndFit) {
  const RectCase cases[] = {
      {960, 720, Scaling::Integer, {0, 0, 960, 720}},      // scale 3 exactly
      {1000, 730, Scaling::Integer, {20, 5, 960, 720}},    // bars around
      {1600, 900, Scaling::Integer, {320, 90, 960, 720}},  // the window the integer picture leaves bare
      {1600, 900, Scaling::Fit, {200, 0, 1200, 900}},      // fit fills its height
      {1920, 1080, Scaling::Integer, {320, 60, 1280, 960}},
      {1920, 1080, Scaling::Fit, {240, 0, 1440, 1080}},
      {3840, 2160, Scaling::Fit, {480, 0, 2880, 2160}},
      {1280, 1024, Scaling::Fit, {0, 32, 1280, 960}},     // tall: fit fills its width
      {1001, 751, Scaling::Fit, {0, 0, 1001, 750}},       // 4:3 as near as whole pixels go
      {640, 300, Scaling::Integer, {160, 30, 320, 240}},  // wide: N limited by height
      {319, 240, Scaling::Integer, {0, 0, 319, 239}},     // below one 320 x 240: scaled down, 4:3
      {400, 200, Scaling::Integer, {67, 0, 266, 200}},
      {0, 500, Scaling::Fit, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    const PictureRect r = host::internal::picture_rect(c.w, c.h, c.scaling);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

struct ScaleCase {
  int wanted, usable_w, usable_h;
  int want;
  bool too_large;
};

TEST(WindowScale, ThreeQuartersOfTheDisplayOrTheLargestThatFits) {
  const ScaleCase cases[] = {
      {0, 1920, 1050, 3, false},                             // a 1080p desktop with a panel
      {0, 1920, 1080, 3, false}, {0, 3840, 2160, 6, false},  // 4K
      {0, 1280, 1024, 3, false}, {0, 800, 600, 1, false},    // below 4/3 of one 320 x 240: still 1
      {5, 1920, 1050, 4, true},                              // --scale 5 on 1080p: 4 fits
      {4, 1920, 1050, 4, false}, {16, 3840, 2160, 9, true}, {2, 300, 200, 1, true},  // not even 1 fits: 1
  };
  for (const ScaleCase& c : cases) {
    bool too_large = false;
    EXPECT_EQ(host::internal::window_scale(c.wanted, c.usable_w, c.usable_h, too_large), c.want)
        << c.wanted << " on " << c.usable_w << "x" << c.usable_h;
    EXPECT_EQ(too_large, c.too_large) << c.wanted << " on " << c.usable_w << "x" << c.usable_h;
  }
}

// A buffer of w x h pixels of `bytes` bytes, and the colour table of a DAC.
struct Buffer {
  int w, h, bytes;
  std::vector<uint8_t> pixels;
  Buffer(int width, int height, int bpp) : w(width), h(height), bytes(bpp), pixels(size_t(width) * height * bpp, 0) {}
  host::internal::PixelBuffer view() { return {pixels.data(), w * bytes, w, h, bytes}; }
};

void colours_of(const uint8_t* dac, uint32_t colour[256]) {
  for (int i = 0; i < 256; ++i)
    colour[i] = uint32_t{dac[3 * i]} << 16 | uint32_t{dac[3 * i + 1]} << 8 | dac[3 * i + 2] | 0x40000000u;
}

TEST(PictureScaling, EveryRowAndColumnShownAndRepeatsSpreadEvenly) {
  // Fit on a 1013-pixel-high screen: 200 rows to 1013, 320 columns to 1350.
  host::internal::Scaler scaler;
  scaler.set_size(1400, 1013, Scaling::Fit);
  const PictureRect r = scaler.rect();
  ASSERT_EQ(r.h, 1013);
  ASSERT_EQ(r.w, 1350);
  // Row y of the display holds colour y, column x colour x: a drawing tells
  // how many buffer rows and columns show each.
  std::vector<uint8_t> rows(64000), columns(64000);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      rows[size_t(y * 320 + x)] = static_cast<uint8_t>(y);
      columns[size_t(y * 320 + x)] = static_cast<uint8_t>(x % 256);
    }
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = static_cast<uint32_t>(i);
  for (const bool by_rows : {true, false}) {
    Buffer b(1400, 1013, 4);
    scaler.draw(b.view(), by_rows ? rows.data() : columns.data(), colour, host::internal::kWholeDisplay);
    // Runs of one value along the picture: one run per display line.
    std::vector<int> runs;
    uint32_t last = UINT32_MAX;
    const int size = by_rows ? r.h : r.w, n = by_rows ? 200 : 320;
    for (int i = 0; i < size; ++i) {
      const int x = by_rows ? r.x : r.x + i, y = by_rows ? i : 0;
      uint32_t v;
      std::memcpy(&v, &b.pixels[(size_t(y) * 1400 + x) * 4], 4);
      if (v != last) runs.push_back(0);
      ++runs.back();
      last = v;
    }
    ASSERT_EQ(static_cast<int>(runs.size()), n) << (by_rows ? "rows" : "columns");
    int first = 0;
    for (int k = 0; k < n; ++k) {
      EXPECT_TRUE(runs[size_t(k)] == size / n || runs[size_t(k)] == size / n + 1)
          << (by_rows ? "row " : "column ") << k;
      // Evenly: the first k display lines take k * size / n buffer lines, to a line.
      EXPECT_LE(std::abs(first - k * size / n), 1) << (by_rows ? "row " : "column ") << k;
      first += runs[size_t(k)];
    }
  }
}

// Random changes of pixels, of DAC entries and of both; after each, the
// part drawn from what changed must leave the buffer exactly as a whole
// redraw leaves a second one, for whole multiples and fits, in 4, 3 and 2
// bytes a pixel.
TEST(PartialPresent, DrawingWhatChangedEqualsAWholeRedraw) {
  struct Size {
    int w, h;
    Scaling scaling;
    int bytes;
  };
  const Size sizes[] = {{960, 720, Scaling::Integer, 4},
                        {1600, 900, Scaling::Fit, 4},
                        {1013, 761, Scaling::Fit, 3},
                        {700, 500, Scaling::Integer, 2},
                        {320, 240, Scaling::Fit, 4}};
  for (const Size& size : sizes) {
    std::mt19937 rng(7);
    std::vector<uint8_t> screen(64000), dac(768);
    // A background of colours 0..9 that stay; colours 10..49 in patches
    // that come and go, and whose DAC entries change.
    for (auto& p : screen) p = static_cast<uint8_t>(rng() % 10);
    for (auto& c : dac) c = static_cast<uint8_t>(rng() % 64);
    host::internal::Scaler scaler;
    scaler.set_size(size.w, size.h, size.scaling);
    host::internal::ShownDisplay shown;
    Buffer partial(size.w, size.h, size.bytes), whole(size.w, size.h, size.bytes);
    uint32_t colour[256];
    int partial_steps = 0;
    for (int step = 0; step < 80; ++step) {
      // 0 nothing, 1 a patch of pixels, 2 colours, 3 both, 4 pixels strewn
      // over the screen (more runs of tiles than rectangles are made of).
      const int kind = step == 0 ? 3 : step % 5;
      if (kind & 1) {
        const int x0 = int(rng() % 320), y0 = int(rng() % 200);
        const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
        for (int y = y0; y < std::min(200, y0 + h); ++y)
          for (int x = x0; x < std::min(320, x0 + w); ++x)
            screen[size_t(y * 320 + x)] = static_cast<uint8_t>(10 + rng() % 40);
      }
      if (kind & 2) {
        for (int n = 0; n < 3; ++n) dac[3 * (10 + rng() % 40) + rng() % 3] = static_cast<uint8_t>(rng() % 64);
      }
      if (kind == 4) {
        for (int n = 0; n < 300; ++n) screen[rng() % 64000] = static_cast<uint8_t>(10 + rng() % 40);
      }
      const host::internal::Changes changed = shown.take(screen.data(), dac.data());
      if (kind == 0 && step > 0) {
        EXPECT_TRUE(changed.empty());
      }
      EXPECT_LE(changed.count, host::internal::kMaxParts);
      colours_of(dac.data(), colour);
      int64_t area = 0;
      for (int i = 0; i < changed.count; ++i) {
        scaler.draw(partial.view(), shown.screen(), colour, changed.parts[i]);
        const PictureRect part = scaler.rect_of(changed.parts[i]);
        area += int64_t{part.w} * part.h;
      }
      std::fill(whole.pixels.begin(), whole.pixels.end(), 0);
      scaler.draw(whole.view(), screen.data(), colour, host::internal::kWholeDisplay);
      ASSERT_TRUE(partial.pixels == whole.pixels) << size.w << "x" << size.h << " step " << step;
      // Taken again, the same display: nothing changed, nothing to draw.
      EXPECT_TRUE(shown.take(screen.data(), dac.data()).empty());
      partial_steps += area > 0 && area < int64_t{scaler.rect().w} * scaler.rect().h;
    }
    EXPECT_GT(partial_steps, 30) << "the changes should mostly be parts of the picture";
  }
}

// The parts as regions, in order.
std::vector<host::internal::Region> parts_of(const host::internal::Changes& c) { return {c.parts, c.parts + c.count}; }

TEST(PartialPresent, TheTilesThatHoldAChangeJoinedIntoRectangles) {
  using host::internal::Region;
  std::vector<uint8_t> screen(64000, 1), dac(768, 0);
  const auto at = [&screen](int x, int y) -> uint8_t& { return screen[size_t(y * 320 + x)]; };
  at(100, 50) = at(219, 137) = at(150, 90) = 7;  // colour 7 strewn, as on a logo's outline
  host::internal::ShownDisplay shown;
  EXPECT_EQ(parts_of(shown.take(screen.data(), dac.data())), std::vector<Region>{host::internal::kWholeDisplay});

  dac[3 * 7 + 1] = 30;  // only colour 7 changes: its three tiles
  host::internal::Changes c = shown.take(screen.data(), dac.data());
  EXPECT_EQ(parts_of(c), (std::vector<Region>{{96, 48, 104, 52}, {144, 88, 152, 92}, {216, 136, 224, 140}}));
  EXPECT_EQ(c.bounds, (Region{96, 48, 224, 140}));

  dac[3 * 9] = 1;  // colour 9, used nowhere
  EXPECT_TRUE(shown.take(screen.data(), dac.data()).empty());

  // A block of tiles, and an L: a run carried down while the rows below
  // have the same run.
  for (int y = 4; y < 16; ++y)
    for (int x = 16; x < 48; ++x) at(x, y) = 2;
  for (int x = 200; x < 232; ++x) at(x, 100) = 3;
  for (int x = 200; x < 216; ++x) at(x, 104) = 3;
  c = shown.take(screen.data(), dac.data());
  EXPECT_EQ(parts_of(c), (std::vector<Region>{{16, 4, 48, 16}, {200, 100, 232, 104}, {200, 104, 216, 108}}));

  // Tiles strewn like a chessboard: more runs than rectangles are made of,
  // so each row of tiles gives one, from its first changed tile to its last.
  for (int ty = 10; ty < 30; ++ty)
    for (int tx = ty % 2; tx < 40; tx += 2) at(tx * 8 + 3, ty * 4 + 1) = 4;
  c = shown.take(screen.data(), dac.data());
  ASSERT_EQ(c.count, 20);
  for (int i = 0; i < 20; ++i) {
    const int ty = 10 + i;
    EXPECT_EQ(c.parts[i], (Region{(ty % 2) * 8, ty * 4, ty % 2 == 0 ? 312 : 320, ty * 4 + 4})) << i;
  }

  shown.forget();
  EXPECT_EQ(parts_of(shown.take(screen.data(), dac.data())), std::vector<Region>{host::internal::kWholeDisplay});
}

}  // namespace

namespace {

// The present policy both hosts follow: a change presented at once, one
// that comes sooner than 14 ms after it held back until then; events looked
// for at most every 2 ms; text mode shown black.
TEST(PresentPolicy, ChangesAtMost70ASecondTheRestHeldBack) {
  using host::internal::Presenter;
  using host::internal::Visible;
  std::vector<uint8_t> screen(64000, 5), dac(768, 20);
  const Visible v{screen.data(), dac.data()};
  Presenter p;
  p.start(1000);
  EXPECT_TRUE(p.pump_due(1000));
  EXPECT_FALSE(p.pump_due(1001));
  EXPECT_TRUE(p.pump_due(1002));
  // The first picture: all of it, at once.
  ASSERT_TRUE(p.has_change(v));
  ASSERT_TRUE(p.may_present(1000));
  p.presenting(1000);
  EXPECT_EQ(parts_of(p.take(v)), std::vector<host::internal::Region>{host::internal::kWholeDisplay});
  EXPECT_FALSE(p.has_change(v));

  screen[0] = 6;  // 5 ms later: held back for 9 ms more
  ASSERT_TRUE(p.has_change(v));
  EXPECT_FALSE(p.may_present(1005));
  EXPECT_FALSE(p.held_back_due(1005));
  EXPECT_EQ(p.held_back_wait(1005), 9u);
  screen[0] = 5;  // changed back meanwhile: still held back, the present finds nothing to draw
  EXPECT_TRUE(p.has_change(v));
  EXPECT_FALSE(p.held_back_due(1013));
  ASSERT_TRUE(p.held_back_due(1014));
  EXPECT_EQ(p.held_back_wait(1014), 0u);
  p.presenting(1014);
  EXPECT_TRUE(p.take(v).empty());
  EXPECT_FALSE(p.has_change(v));
  EXPECT_EQ(p.held_back_wait(1015), 0u);  // none waits

  dac[3 * 5] = 40;  // the colour in use changes 20 ms on: at once
  EXPECT_TRUE(p.has_change(v));
  EXPECT_TRUE(p.may_present(1034));
  p.presenting(1034);
  EXPECT_EQ(p.take(v).bounds, host::internal::kWholeDisplay);

  // Text mode is black whatever memory and the DAC hold.
  const Visible text = host::internal::visible(3, screen.data(), dac.data());
  EXPECT_TRUE(std::all_of(text.screen, text.screen + 64000, [](uint8_t c) { return c == 0; }));
  EXPECT_TRUE(std::all_of(text.dac, text.dac + 768, [](uint8_t c) { return c == 0; }));
  const Visible graphics = host::internal::visible(0x13, screen.data(), dac.data());
  EXPECT_EQ(graphics.screen, screen.data());
  EXPECT_EQ(graphics.dac, dac.data());
}

}  // namespace
