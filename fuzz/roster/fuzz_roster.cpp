// Any bytes as "data.dat": the roster reader never reads or writes outside
// a buffer and always ends, either with a roster every screen can draw from
// (heads 1..55, colours 1..255, a hair colour 1..255 for every head in use,
// names NUL-terminated) or through the exit with code 4.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend.h"

namespace {

using namespace frontend::roster;

// The program's exit, caught: the reader's way out of a malformed file.
struct Exited {
  int code;
};
int throw_exit(int code) { throw Exited{code}; }

// The reader opens "data.dat" in the current directory: a scratch one, so
// the corpus and artifacts must be given by absolute path. Its messages go
// to standard error: run with -close_fd_mask=2 to keep them out of the log.
bool set_up() {
  char dir[] = "/tmp/fuzz_roster_XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  (void)ready;
  std::FILE* f = std::fopen("data.dat", "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  emu::reset_for_tests();
  emu::set_exit_hook(throw_exit);
  std::memset(man, 0, sizeof man);
  std::memset(hair, 0, sizeof hair);
  int records = 0;
  try {
    LoadData();
  } catch (const Exited& e) {
    if (e.code != 4) std::abort();
    return 0;
  }
  for (const Character& c : man) {
    if (c.head == 0) break;  // records beyond the file's stay empty
    ++records;
    if (c.head < 1 || c.head > 55 || hair[c.head - 1] < 1 || hair[c.head - 1] > 255) std::abort();
    for (int k = 0; k < 6; ++k)
      if (c.color[k] < 1 || c.color[k] > 255) std::abort();
    if (std::memchr(c.name, '\0', sizeof c.name) == nullptr) std::abort();
  }
  if (records < 11) std::abort();
  return 0;
}
