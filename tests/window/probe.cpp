// A test-only program for the window host under a virtual X server.
//
//   window_probe run LOG STATE UNTIL_TICK [headless]
//     boots with a window (or headless) and the real clock, shows a known
//     picture, logs every byte that reaches vector 9 to LOG (one hex byte a
//     line), and ends at UNTIL_TICK or when asked to quit.
//   window_probe check-png FILE
//     checks that FILE is the picture "run" shows, with its palette.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "emu.h"
#include "host.h"
#include "png.h"

// The X libraries keep blocks to the end of the process; not ours to find.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

std::FILE* log_ = nullptr;

uint8_t pattern(int x, int y) { return static_cast<uint8_t>((x / 8 + y / 8 * 3) % 7 + 1); }

// DAC entries 1..7 as the probe sets them (6-bit components).
constexpr uint8_t kDac[7][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {32, 16, 8}};

void on_key() {
  const uint8_t byte = emu::inp(0x60);
  std::fprintf(log_, "%02X\n", byte);
  std::fflush(log_);
  emu::outp(0x20, 0x20);
}

int run(const char* log_path, const char* state_path, int32_t until, bool headless) {
  log_ = std::fopen(log_path, "w");
  if (log_ == nullptr) {
    std::perror(log_path);
    return 2;
  }
  emu::Options opt;
  opt.video = headless ? emu::Options::Video::Headless : emu::Options::Video::Window;
  opt.clock = emu::Options::Clock::Real;
  opt.scale = 2;
  opt.state = state_path;
  emu::boot(opt);
  if (!headless && !emu::host::is_window()) {
    std::fprintf(stderr, "window_probe: no window\n");
    emu::exit(3);
  }
  emu::bios_set_mode(0x13);
  for (int y = 0; y < emu::kScreenHeight; ++y)
    for (int x = 0; x < emu::kScreenWidth; ++x) emu::vga_memory[y * emu::kScreenWidth + x] = pattern(x, y);
  emu::outp(0x3C8, 1);
  for (const auto& rgb : kDac)
    for (uint8_t v : rgb) emu::outp(0x3C9, v);
  emu::setvect(9, on_key);
  while (emu::clock() < until) {
  }
  emu::exit(0);
}

int check_png(const char* path) {
  emu::IndexedImage image;
  std::string error;
  if (!emu::png_read_indexed(path, image, error)) {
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
  emu::dac_to_rgb8(&kDac[0][0], want, 7);
  if (std::memcmp(image.palette.data() + 3, want, sizeof want) != 0) {
    std::fprintf(stderr, "window_probe: %s: palette differs from the DAC\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 5 || (argc == 6 && std::strcmp(argv[5], "headless") == 0)) && std::strcmp(argv[1], "run") == 0)
    return run(argv[2], argv[3], std::atoi(argv[4]), argc == 6);
  if (argc == 3 && std::strcmp(argv[1], "check-png") == 0) return check_png(argv[2]);
  std::fprintf(stderr, "usage: window_probe run LOG STATE UNTIL_TICK [headless] | check-png FILE\n");
  return 2;
}
