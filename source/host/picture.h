// The picture of the hosts, without SDL: what the display shows, when a
// host presents it and which part of the 320 x 200 display changed since it
// was last shown (the same for the window and the web page); where the 4:3
// picture goes in a window, and drawing a part of it, scaled, into a pixel
// buffer. The hosts draw only what changed; a part drawn here is exactly
// what a whole redraw would put there.
#pragma once

#include <cstdint>
#include <vector>

#include "host.h"
#include "png.h"

namespace host::internal {

inline constexpr int kPictureW = 320;
inline constexpr int kPictureH = 240;  // the 200 rows as a 4:3 monitor showed them

// Where the 4:3 picture goes in a window of w x h pixels, centred.
// Integer: the largest whole multiple of 320 x 240 that fits; when not even
// 320 x 240 fits, scaled down, still 4:3. Fit: the largest 4:3 picture that
// fits.
struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
PictureRect picture_rect(int window_w, int window_h, Scaling scaling = Scaling::Integer);

// A part of the display, in display pixels: columns x0..x1 - 1, rows
// y0..y1 - 1.
struct Region {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const Region&) const = default;
};
inline constexpr Region kWholeDisplay{0, 0, 320, 200};

// The display as last shown, to tell which parts of a new one differ: a
// pixel differs when its colour number changed or the DAC entry it uses
// did. The parts are tiles of 8 x 4 pixels, joined into rectangles: a
// colour cycle over a logo's outline changes a few pixels spread over a
// large box, and the tiles that hold them are about half of that box.
inline constexpr int kTileW = 8;
inline constexpr int kTileH = 4;
inline constexpr int kTilesX = 320 / kTileW;
inline constexpr int kTilesY = 200 / kTileH;
// More rectangles than this cost the window system more than the pixels
// they spare; then each row of tiles gives one.
inline constexpr int kMaxParts = 64;

struct Changes {
  const Region* parts = nullptr;  // no two overlap
  int count = 0;
  Region bounds;  // the smallest region holding them all
  bool empty() const { return count == 0; }
};

class ShownDisplay {
 public:
  // Takes screen (64,000 bytes) and dac (768) as the display shown now and
  // returns the parts that differ from the one shown before; the whole
  // display after forget(). The parts stay valid until the next take.
  Changes take(const uint8_t* screen, const uint8_t* dac);
  // Nothing is known to be shown (a new or exposed window).
  void forget() { known_ = false; }
  bool same(const uint8_t* screen, const uint8_t* dac) const;
  const uint8_t* screen() const { return screen_; }
  const uint8_t* dac() const { return dac_; }

 private:
  void find_tile_colours();
  Changes join_tiles(bool one_per_row);

  bool known_ = false;
  uint8_t screen_[64000] = {};
  uint8_t dac_[768] = {};
  // For each tile, the colour numbers its pixels use (256 bits); valid
  // while the screen bytes stay the same.
  uint64_t tile_colours_[kTilesX * kTilesY][4] = {};
  bool tile_colours_valid_ = false;
  bool tile_changed_[kTilesX * kTilesY] = {};
  Region parts_[kTilesX * kTilesY];
};

// ---- What the hosts show, and when -----------------------------------------------------

// The display as the hosts show it: in mode 13h the 64,000 colour numbers
// of VGA memory through the DAC (768 six-bit levels); in text mode black,
// whatever memory holds.
struct Visible {
  const uint8_t* screen = nullptr;
  const uint8_t* dac = nullptr;
};
Visible visible(uint8_t mode, const uint8_t* vga, const uint8_t* dac);
Visible machine_display();  // the machine's display now

// A host's pixel values for the 256 colours of a DAC: pixel(r, g, b) of
// each colour's 8-bit levels.
template <class Pixel>
void colour_table(const uint8_t* dac, uint32_t colour[256], Pixel pixel) {
  uint8_t rgb8[768];
  common::dac_to_rgb8(dac, rgb8, 256);
  for (int i = 0; i < 256; ++i) colour[i] = pixel(rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2]);
}

// Presents are at least this far apart (about 70 a second); a change that
// comes sooner is held back until then. Clock reads call the host every
// time; when the program does not wait, the host looks for events at most
// this often.
inline constexpr uint64_t kMinPresentMs = 14;
inline constexpr uint64_t kMinPumpMs = 2;

// When a host presents, and what changed: the present policy and the change
// tracker of both hosts. Times are milliseconds of the host's clock.
class Presenter {
 public:
  // A new window or page: nothing shown yet; a pump and a present are due.
  void start(uint64_t now);
  // Whether kMinPumpMs have gone by since events were last looked for;
  // then they count as looked for now.
  bool pump_due(uint64_t now);
  void pumped(uint64_t now) { last_pump_ = now; }
  // The display differs from the one shown, or a present was held back.
  bool has_change(const Visible& v) const { return held_back_ || !shown_.same(v.screen, v.dac); }
  // A present wanted now: true when it may go; else it is held back.
  bool may_present(uint64_t now);
  bool held_back_due(uint64_t now) const { return held_back_ && now - last_present_ >= kMinPresentMs; }
  // Milliseconds until a held-back present may go; 0 when none waits or it
  // may go now.
  uint64_t held_back_wait(uint64_t now) const;
  // A present starts: nothing is held back from now on.
  void presenting(uint64_t now);
  // The parts of `v` that differ from the picture shown (all of it after
  // forget()); `v` is the picture shown from now on.
  Changes take(const Visible& v) { return shown_.take(v.screen, v.dac); }
  void forget() { shown_.forget(); }
  const uint8_t* screen() const { return shown_.screen(); }
  const uint8_t* dac() const { return shown_.dac(); }

 private:
  ShownDisplay shown_;
  bool held_back_ = false;
  uint64_t last_present_ = 0;
  uint64_t last_pump_ = 0;
};

// ---- Scaled drawing --------------------------------------------------------------------

// A buffer of w x h pixels of 2, 3 or 4 bytes, `pitch` bytes a row.
struct PixelBuffer {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int w = 0;
  int h = 0;
  int bytes_per_pixel = 4;
};

// Display pixels to buffer pixels for one buffer size: column and row
// tables, nearest neighbour, so that every display column and row is
// shown and the repeated ones are spread evenly.
class Scaler {
 public:
  void set_size(int buffer_w, int buffer_h, Scaling scaling);
  const PictureRect& rect() const { return rect_; }
  // The buffer rectangle that shows display region r.
  PictureRect rect_of(const Region& r) const;
  // Draws display region r of screen (colour numbers) through colour
  // (buffer pixel values for the 256 numbers) into the buffer.
  void draw(const PixelBuffer& buffer, const uint8_t* screen, const uint32_t* colour, const Region& r) const;

 private:
  template <int Bytes>
  void draw_rows(const PixelBuffer& buffer, const uint8_t* screen, const uint32_t* colour, const Region& r) const;

  PictureRect rect_;
  int whole_ = 0;                   // columns a display column takes when the width is a whole multiple; else 0
  std::vector<uint16_t> x_source_;  // picture column -> display column
  std::vector<uint16_t> y_source_;  // picture row -> display row
  std::vector<int> x_first_;        // display column 0..320 -> first picture column showing it (or beyond)
  std::vector<int> y_first_;        // display row 0..200 -> first picture row
};

}  // namespace host::internal
