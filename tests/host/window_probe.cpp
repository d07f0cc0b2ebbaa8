// A test-only program for the window host under a virtual X server.
//
//   window_probe run LOG STATE UNTIL_TICK [headless|changes]
//     boots with a window (or headless) and the real clock, shows a known
//     picture, logs every byte that reaches vector 9 to LOG (one hex byte a
//     line), and ends at UNTIL_TICK or when asked to quit. With "changes",
//     the picture changes in part at ticks 6 and 9 (pixels, then a colour),
//     so that only parts of it are presented again.
//   window_probe check-png FILE
//     checks that FILE is the picture "run" shows, with its palette.
//   window_probe check-window FILE.ppm X Y W H [changed]
//     checks a grab of the window: the picture (as changed) stretched over
//     the rectangle X, Y, W, H by nearest neighbour, in the DAC's colours,
//     black around.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"
#include "machine.h"
#include "png.h"

// The X libraries keep blocks to the end of the process; not ours to find.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

std::FILE* log_ = nullptr;

uint8_t pattern(int x, int y) { return static_cast<uint8_t>((x / 8 + y / 8 * 3) % 7 + 1); }

// The changes: colour 8 over (100, 50)..(139, 79); then DAC entry 8 from
// black to a colour of its own.
bool in_block(int x, int y) { return x >= 100 && x < 140 && y >= 50 && y < 80; }
uint8_t changed_pattern(int x, int y) { return in_block(x, y) ? 8 : pattern(x, y); }

// DAC entries 1..8 as the probe sets them (6-bit components); 8 only
// with the changes.
constexpr uint8_t kDac[8][3] = {{63, 0, 0},  {0, 63, 0},  {0, 0, 63},  {63, 63, 0},
                                {0, 63, 63}, {63, 0, 63}, {32, 16, 8}, {10, 40, 20}};

void on_key() {
  const uint8_t byte = emu::inp(0x60);
  std::fprintf(log_, "%02X\n", byte);
  std::fflush(log_);
  emu::outp(0x20, 0x20);
}

int run(const char* log_path, const char* state_path, int32_t until, bool headless, bool changes) {
  log_ = std::fopen(log_path, "w");
  if (log_ == nullptr) {
    std::perror(log_path);
    return 2;
  }
  host::HostConfig window;
  window.video = headless ? host::HostConfig::Video::Headless : host::HostConfig::Video::Window;
  window.scale = 2;
  host::open(window);
  emu::attach_host({host::service, host::is_window, host::close});
  emu::MachineConfig config;
  config.state = state_path;
  emu::boot(config);
  if (!headless && !host::is_window()) {
    std::fprintf(stderr, "window_probe: no window\n");
    emu::exit(3);
  }
  emu::bios_set_mode(0x13);
  for (int y = 0; y < emu::kScreenHeight; ++y)
    for (int x = 0; x < emu::kScreenWidth; ++x) emu::vga_memory[y * emu::kScreenWidth + x] = pattern(x, y);
  emu::outp(0x3C8, 1);
  for (int c = 0; c < 7; ++c)
    for (uint8_t v : kDac[c]) emu::outp(0x3C9, v);
  emu::setvect(9, on_key);
  int step = 0;
  for (int32_t t = 0; t < until; t = emu::clock()) {
    if (changes && step == 0 && t >= 6) {
      for (int y = 50; y < 80; ++y)
        for (int x = 100; x < 140; ++x) emu::vga_memory[y * emu::kScreenWidth + x] = 8;
      step = 1;
    } else if (changes && step == 1 && t >= 9) {
      emu::outp(0x3C8, 8);
      for (uint8_t v : kDac[7]) emu::outp(0x3C9, v);
      step = 2;
    }
  }
  emu::exit(0);
}

int check_png(const char* path) {
  common::IndexedImage image;
  std::string error;
  if (!common::png_read_indexed(path, image, error)) {
    std::fprintf(stderr, "window_probe: %s\n", error.c_str());
    return 1;
  }
  if (image.width != 320 || image.height != 200 || image.palette.size() != 768) {
    std::fprintf(stderr, "window_probe: %s is %dx%d with %zu palette bytes\n", path, image.width, image.height,
                 image.palette.size());
    return 1;
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (image.pixels[static_cast<size_t>(y * 320 + x)] != pattern(x, y)) {
        std::fprintf(stderr, "window_probe: %s: pixel %d,%d differs\n", path, x, y);
        return 1;
      }
  uint8_t want[21];
  common::dac_to_rgb8(&kDac[0][0], want, 7);
  if (std::memcmp(image.palette.data() + 3, want, sizeof want) != 0) {
    std::fprintf(stderr, "window_probe: %s: palette differs from the DAC\n", path);
    return 1;
  }
  return 0;
}

int check_window(const char* path, int rx, int ry, int rw, int rh, bool changed) {
  std::FILE* f = std::fopen(path, "rb");
  int w = 0, h = 0, max = 0;
  if (f == nullptr || std::fscanf(f, "P6 %d %d %d", &w, &h, &max) != 3 || max != 255 || std::fgetc(f) != '\n' ||
      w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    std::fprintf(stderr, "window_probe: %s is no grab\n", path);
    if (f) std::fclose(f);
    return 1;
  }
  std::string rgb(static_cast<size_t>(w) * h * 3, '\0');
  const bool complete = std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
  std::fclose(f);
  if (!complete) {
    std::fprintf(stderr, "window_probe: %s is cut short\n", path);
    return 1;
  }
  uint8_t colours[24];
  common::dac_to_rgb8(&kDac[0][0], colours, 8);
  long wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t want[3] = {0, 0, 0};
      if (x >= rx && x < rx + rw && y >= ry && y < ry + rh) {
        const int sx = (x - rx) * 320 / rw, sy = (y - ry) * 200 / rh;
        std::memcpy(want, colours + 3 * ((changed ? changed_pattern(sx, sy) : pattern(sx, sy)) - 1), 3);
      }
      const auto* got = reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * w + x) * 3;
      if (std::memcmp(got, want, 3) != 0 && wrong++ == 0)
        std::fprintf(stderr, "window_probe: %dx%d window, pixel %d,%d is %d,%d,%d, want %d,%d,%d\n", w, h, x, y, got[0],
                     got[1], got[2], want[0], want[1], want[2]);
    }
  if (wrong != 0) {
    std::fprintf(stderr, "window_probe: %ld of %d pixels wrong\n", wrong, w * h);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool option = argc == 6 && (std::strcmp(argv[5], "headless") == 0 || std::strcmp(argv[5], "changes") == 0);
  if ((argc == 5 || option) && std::strcmp(argv[1], "run") == 0)
    return run(argv[2], argv[3], std::atoi(argv[4]), option && argv[5][0] == 'h', option && argv[5][0] == 'c');
  if (argc == 3 && std::strcmp(argv[1], "check-png") == 0) return check_png(argv[2]);
  if ((argc == 7 || (argc == 8 && std::strcmp(argv[7], "changed") == 0)) && std::strcmp(argv[1], "check-window") == 0)
    return check_window(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                        argc == 8);
  std::fprintf(stderr,
               "usage: window_probe run LOG STATE UNTIL_TICK [headless|changes] | check-png FILE |"
               " check-window FILE.ppm X Y W H [changed]\n");
  return 2;
}
