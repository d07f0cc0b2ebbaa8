// The state file (the display that outlives the program) and snapshots of
// the display.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine.h"
#include "png.h"
#include "replace_file.h"

namespace emu {

void state_bytes(uint8_t out[kStateBytes]) {
  std::memcpy(out, vga_memory, 64000);
  std::memcpy(out + 64000, dac(), 768);
  out[64768] = video_mode();
}

bool write_state_file(const std::string& path) {
  static uint8_t bytes[kStateBytes];
  state_bytes(bytes);
  return common::replace_file(path, bytes, kStateBytes);
}

bool write_screen_png(const std::string& path) {
  uint8_t rgb8[768];
  common::dac_to_rgb8(dac(), rgb8, 256);
  return common::png_write_indexed(path, kScreenWidth, kScreenHeight, vga_memory, rgb8, 256);
}

void write_snapshot(const std::string& path) {
  const bool png = path.size() >= 4 &&
                   (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
  const bool ok = png ? write_screen_png(path) : write_state_file(path);
  if (!ok) std::fprintf(stderr, "fightfront: cannot write snapshot %s: %s\n", path.c_str(), file_error(errno));
}

}  // namespace emu
