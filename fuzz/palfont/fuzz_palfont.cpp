// Any bytes as the palette "pal" and the font sheet "newfonts", loaded as
// start-up does (ini), then every character drawn with the font: nothing
// reads or writes outside a buffer; a palette that is not 768 bytes ends
// through the exit with code 4, and one that is reaches the DAC unchanged.
//
// Input: two bytes giving the palette's length (little-endian, mod 1025),
// the palette's bytes, then the font file's.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fightlib.h"

namespace {

struct Exited {
  int code;
};
int throw_exit(int code) { throw Exited{code}; }

// Both files are opened in the current directory: a scratch one, so the
// corpus and artifacts must be given by absolute path. The names of refused
// files go to standard output, the messages to standard error: run with
// -close_fd_mask=2 to keep those out of the log.
bool set_up() {
  char dir[] = "/tmp/fuzz_palfont_XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return true;
}

void write(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  (void)ready;
  if (size < 2 || size > 70000) return 0;
  const size_t pal_size = std::min<size_t>((data[0] | data[1] << 8) % 1025, size - 2);
  write("pal", data + 2, pal_size);
  write("newfonts", data + 2 + pal_size, size - 2 - pal_size);

  emu::reset_for_tests();
  emu::set_exit_hook(throw_exit);
  try {
    ini();
  } catch (const Exited& e) {
    if (e.code != 4 || pal_size == 768) std::abort();
    return 0;
  }
  if (pal_size != 768) std::abort();
  // The DAC from entry 1 on holds the file's bytes (rtpal; the last triple
  // wraps to entry 0), each component cut to 6 bits.
  const uint8_t* dac = emu::dac();
  for (int i = 0; i < 768; ++i)
    if (dac[(3 + i) % 768] != (data[2 + i] & 0x3F)) std::abort();

  char text[257];
  for (int c = 0; c < 256; ++c) text[c] = static_cast<char>(c == 0 ? ' ' : c);
  text[256] = '\0';
  uint8_t* back = valloc(300 + 320 * 40);
  back[1] = 0x40, back[0] = 0x01;  // 320 x 40
  back[3] = 40;
  const int16_t lengths[] = {0, 1, 4, -3};
  for (int16_t length : lengths) wordfm(static_cast<int16_t>(-20 + 7 * length), 5, length, text, back);
  return 0;
}
