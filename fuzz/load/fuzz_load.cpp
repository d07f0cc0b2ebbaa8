// Any byte string as a GRH file: loaded into far-heap buffers of several
// sizes, then drawn, cut and used as the font sheet. Nothing may read or
// write outside a buffer, whatever the header says.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fightlib.h"

namespace {

std::string input_name, output_name;

// Files go to a fresh directory by absolute name: the current directory is
// the fuzzer's (it reads its corpus from there).
bool set_up() {
  emu::reset_for_tests();
  char dir[] = "/tmp/fuzz_load_XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  input_name = std::string(dir) + "/input.grh";
  output_name = std::string(dir) + "/output.grh";
  // load prints the name of every file it refuses.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return true;
}

uint8_t* picture(int w, int h) {
  auto* p = static_cast<uint8_t*>(emu::farmalloc(static_cast<uint32_t>(300 + w * h)));
  p[0] = static_cast<uint8_t>(w >> 8), p[1] = static_cast<uint8_t>(w);
  p[2] = static_cast<uint8_t>(h >> 8), p[3] = static_cast<uint8_t>(h);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  (void)ready;
  if (size > 70000) return 0;
  std::FILE* f = std::fopen(input_name.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  // Drawing parameters from the input's last bytes.
  uint8_t p[8] = {};
  std::memcpy(p, data + (size > 8 ? size - 8 : 0), size < 8 ? size : 8);
  const auto x = static_cast<int16_t>((p[0] << 8 | p[1]) % 700 - 350);
  const auto y = static_cast<int16_t>((p[2] << 8 | p[3]) % 500 - 250);
  const int16_t modes[] = {0, 5, 256, -1};
  const int16_t adds[] = {0, 47, -14, 250, 255, 300};
  const int16_t mb = modes[p[4] % 4];
  const char text[] = {static_cast<char>(p[5] | 1), static_cast<char>(p[6] | 1), ' ', '7', 0};

  uint8_t* back = picture(100, 60);
  uint8_t* cut = picture(40, 40);
  const uint32_t sizes[] = {3, 4, 300, 306, 1000, 14124, 64300};
  for (const uint32_t room : sizes) {
    auto* pic = static_cast<uint8_t*>(emu::farmalloc(room));
    std::memset(pic, 0x5A, room);
    load(input_name.c_str(), pic);
    addput = adds[p[7] % 6];
    invput = static_cast<int16_t>(p[7] >> 7);
    putm(x, y, pic, back, mb);
    putm(static_cast<int16_t>(-x), y, back, pic, mb);
    put(x, y, pic, mb);
    getm(x, y, 50, 50, cut, pic);
    getm(0, 0, 60, 70, pic, back);
    new_words = pic;
    wordfm(x, y, static_cast<int16_t>(p[5] % 5), text, back);
    new_words = nullptr;
    addput = invput = 0;
    save(output_name.c_str(), pic);
    emu::farfree(pic);
  }
  emu::farfree(back);
  emu::farfree(cut);
  return 0;
}
