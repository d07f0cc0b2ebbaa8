// The match set-up's writers: the two hand-offs through the display and the
// "Contest.dat" writer; and the random draw every screen uses.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend.h"
#include "full_path.h"
#include "replace_file.h"

using namespace frontend::pictures;
using namespace frontend::setup;

int16_t random_draw(int16_t n) {
  // 32-bit product: r is at most 32767, n at most a few dozen.
  const int32_t r = dos::rand();
  return static_cast<int16_t>(r * n / 32768);
}

namespace {

// Palette entries 0..254 to black; 255 keeps its loaded colour.
void blacken_palette() {
  for (int c = 0; c <= 254; ++c) palette(static_cast<uint8_t>(c), 0, 0, 0);
}

// The caption left visible on the blackened display: the 80 x 14 block at
// (80, 70) of the interface sheet, drawn at (120, 93) with colour 0 clear.
void put_caption() {
  getm(80, 70, 80, 14, picture, cword);
  put(120, 93, picture, 0);
}

}  // namespace

void MatchHandOff() {
  blacken_palette();
  put_caption();
  pset(0, 0, choi);
  pset(1, 0, pmode);
  pset(3, 0, pmode == 1 ? 1 : 0);
  const int16_t* const rows[6] = {exist, control, cha, g8, mx, my};
  for (int16_t r = 0; r < 6; ++r) {
    for (int16_t i = 0; i < 8; ++i) pset(i, static_cast<int16_t>(r + 1), rows[r][i]);
  }
  for (int16_t i = 0; i < 8; ++i) pset(static_cast<int16_t>(i + 3), 7, static_cast<int16_t>(control[i] + 1));
  pset(0, 7, lev);
}

void QuitHandOff() {
  blacken_palette();
  pset(1, 7, 1);
  put_caption();
}

namespace {

// The contest file's text in a fixed buffer: at most 16 + 3 x (19 x 7 + 2) + 1
// = 422 bytes (a 16-bit number has at most 6 characters, plus its blank).
struct Text {
  std::array<char, 512> buf{};
  size_t len = 0;
  // One formatted piece; never beyond the buffer.
  void add(const char* format, int value = 0) {
    const int n = std::snprintf(buf.data() + len, buf.size() - len, format, value);
    if (n > 0) len = std::min(len + static_cast<size_t>(n), buf.size() - 1);
  }
};

}  // namespace

void WriteContest() {
  const int n = pcm == 1 ? 19 : 13;
  Text text;
  text.add("%d ", pcm);
  text.add("%d \r\n", lev);
  for (int k = 0; k < n; ++k) text.add(" %d", mancon[k]);
  text.add("\r\n");
  for (int k = 0; k < n; ++k) text.add(" %d", concon[k]);
  text.add("\r\n");
  for (int k = 0; k < n; ++k) text.add(" 0");
  text.add("\r\n");
  text.add("%d", 1);

  if (!common::replace_file("Contest.dat", text.buf.data(), text.len)) {
    const int error = errno;
    Teardown();
    screen(3);
    std::fprintf(stderr, "fightfront: %s: cannot write the contest file: %s\n",
                 common::full_path("Contest.dat").c_str(), common::error_text(error));
    dos::exit(5);
  }
}
