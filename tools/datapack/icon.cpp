#include "icon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "palette.h"
#include "pictures.h"
#include "png.h"
#include "roster.h"

namespace pack {

namespace {

using namespace col;

constexpr int kIconFighter = 1;

// 64 x 64: the 50 x 50 face sunk in a frame of the title's fire ramp.
Pic master() {
  Pic p(64, 64, kInk);
  vgrad(p, 1, 1, 62, 62, {kFire, kFire + 1, kFire + 2, kFire + 3, kFire + 4, kFire + 5, kFire + 6, kFire + 7});
  fill(p, 5, 5, 54, 54, kInk);
  well(p, 6, 6, 52, 52, bg(1));
  blit(p, make_face(kIconFighter), 7, 7, -1);
  return p;
}

// 48 x 48: the middle 42 x 42 of the face in a thinner frame.
Pic face_icon() {
  Pic p(48, 48, kInk);
  vgrad(p, 1, 1, 46, 46, {kFire + 1, kFire + 2, kFire + 3, kFire + 4, kFire + 5, kFire + 6, kFire + 7});
  blit(p, crop(make_face(kIconFighter), 4, 4, 42, 42), 3, 3, -1);
  return p;
}

// The head sprite (17 x 15 in HEAD2.GRH) on a square of `size`, framed from 22
// pixels up.
Pic head_icon(int size) {
  const Pic sheet = make_head2();
  const Pic head = crop(sheet, 18 * (kHeadCell[kIconFighter - 1] - 1) + 1, 1, 17, 15);
  Pic p(size, size, bg(1));
  if (size >= 22) {
    fill(p, 0, 0, size, size, kInk);
    vgrad(p, 1, 1, size - 2, size - 2, {kFire + 1, kFire + 3, kFire + 5, kFire + 7});
    fill(p, 2, 2, size - 4, size - 4, bg(1));
  }
  blit(p, head, (size - head.w) / 2, (size - head.h + 1) / 2);
  return p;
}

// Each pixel of the result averages the area of `src` it covers, then takes
// the nearest entry of the palette: downscaling without losing thin lines.
Pic shrink(const Pic& src, int size) {
  const std::array<Rgb, 256> pal = palette_colours();
  const int s = src.w, d = size;  // source pixel = d units, result pixel = s units
  Pic out(size, size);
  for (int oy = 0; oy < d; ++oy) {
    for (int ox = 0; ox < d; ++ox) {
      int64_t sum[3] = {0, 0, 0};
      for (int sy = oy * s / d; sy < s && sy * d < (oy + 1) * s; ++sy) {
        const int wy = std::min((oy + 1) * s, (sy + 1) * d) - std::max(oy * s, sy * d);
        for (int sx = ox * s / d; sx < s && sx * d < (ox + 1) * s; ++sx) {
          const int wx = std::min((ox + 1) * s, (sx + 1) * d) - std::max(ox * s, sx * d);
          const Rgb& c = pal[src.get(sx, sy)];
          sum[0] += int64_t{wx} * wy * c.r;
          sum[1] += int64_t{wx} * wy * c.g;
          sum[2] += int64_t{wx} * wy * c.b;
        }
      }
      const int64_t area = int64_t{s} * s;
      int best = 0;
      int64_t best_distance = INT64_MAX;
      for (int e = 0; e < 256; ++e) {
        const int64_t dr = sum[0] - area * pal[e].r, dg = sum[1] - area * pal[e].g, db = sum[2] - area * pal[e].b;
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
          best_distance = distance;
          best = e;
        }
      }
      out.set(ox, oy, best);
    }
  }
  return out;
}

}  // namespace

std::vector<Icon> build_icons() {
  const Pic big = master();
  return {{16, head_icon(16)}, {22, head_icon(22)}, {24, head_icon(24)},          {32, shrink(big, 32)},
          {48, face_icon()},   {64, big},           {128, scale_nearest(big, 2)}, {256, scale_nearest(big, 4)}};
}

namespace {

// The pack's palette as 8-bit RGB, as PNG files take it.
std::array<uint8_t, 768> palette_rgb8() {
  uint8_t dac[768];
  std::array<uint8_t, 768> rgb8{};
  const std::array<Rgb, 256> pal = palette_colours();
  for (int e = 0; e < 256; ++e) {
    dac[3 * e] = pal[e].r;
    dac[3 * e + 1] = pal[e].g;
    dac[3 * e + 2] = pal[e].b;
  }
  common::dac_to_rgb8(dac, rgb8.data(), 256);
  return rgb8;
}

}  // namespace

std::vector<Icon> build_web_icons() {
  const Pic big = master();
  // The maskable one: the face in the middle 384 pixels, on the frame's ink
  // to the edges, so that a round or rounded mask cuts only frame and ink.
  Pic maskable(512, 512, kInk);
  blit(maskable, scale_nearest(big, 6), 64, 64, -1);
  return {{32, shrink(big, 32)}, {192, scale_nearest(big, 3)}, {512, scale_nearest(big, 8)}, {512, maskable}};
}

bool write_web_icons(const std::string& dir, std::string& error) {
  const std::array<uint8_t, 768> rgb8 = palette_rgb8();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir + ": cannot create the directory: " + ec.message();
    return false;
  }
  const std::vector<Icon> icons = build_web_icons();
  const char* const names[] = {"favicon.png", "icon-192.png", "icon-512.png", "icon-maskable.png"};
  for (size_t i = 0; i < icons.size(); ++i) {
    // Only the entries the icon uses, in the order of first use: a page
    // loads these, and a 256-entry PLTE is 768 bytes.
    std::array<int, 256> entry;
    entry.fill(-1);
    std::vector<uint8_t> pixels(icons[i].pic.px.size());
    std::array<uint8_t, 768> used{};
    int colours = 0;
    for (size_t p = 0; p < pixels.size(); ++p) {
      const uint8_t e = icons[i].pic.px[p];
      if (entry[e] < 0) {
        entry[e] = colours;
        std::copy_n(rgb8.begin() + 3 * e, 3, used.begin() + 3 * colours);
        ++colours;
      }
      pixels[p] = static_cast<uint8_t>(entry[e]);
    }
    const std::string path = (std::filesystem::path(dir) / names[i]).string();
    if (!common::png_write_indexed(path, icons[i].size, icons[i].size, pixels.data(), used.data(), colours)) {
      error = path + ": cannot be written";
      return false;
    }
  }
  return true;
}

bool write_icons(const std::string& dir, std::string& error) {
  const std::array<uint8_t, 768> rgb8 = palette_rgb8();
  for (const Icon& icon : build_icons()) {
    const std::string n = std::to_string(icon.size);
    const std::filesystem::path folder = std::filesystem::path(dir) / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      error = folder.string() + ": cannot create the directory: " + ec.message();
      return false;
    }
    const std::string path = (folder / "fightfront.png").string();
    if (!common::png_write_indexed(path, icon.size, icon.size, icon.pic.px.data(), rgb8.data(), 256)) {
      error = path + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace pack
