// state2png STATE OUT.png: the display a state file holds (screen memory and
// DAC), as an indexed PNG. The screenshot generator uses it for the last
// screen of a run, the hand-off, which no snapshot can catch.
//
// Exit codes: 0 written; 1 the state file cannot be read or is no state
// file, or the PNG cannot be written; 64 bad command line.
#include <cstdio>
#include <vector>

#include "machine.h"
#include "png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: state2png STATE OUT.png\n");
    return 64;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "state2png: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> state(emu::kStateBytes + 1);
  const size_t n = std::fread(state.data(), 1, state.size(), f);
  std::fclose(f);
  if (n != static_cast<size_t>(emu::kStateBytes)) {
    std::fprintf(stderr, "state2png: %s: not a state file (%zu bytes, want %d)\n", argv[1], n, emu::kStateBytes);
    return 1;
  }
  uint8_t rgb[768];
  common::dac_to_rgb8(state.data() + emu::kScreenBytes, rgb, 256);
  if (!common::png_write_indexed(argv[2], emu::kScreenWidth, emu::kScreenHeight, state.data(), rgb, 256)) {
    std::fprintf(stderr, "state2png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
