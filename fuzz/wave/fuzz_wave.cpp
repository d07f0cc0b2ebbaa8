// LoadWave on any bytes: never a crash or a read past the file; when it
// gives samples, they are the data chunk's bytes minus 128, and the file
// and the memory readers agree.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sbkit.h"
#include "sbmix.h"

namespace {

// The file each input is written to, removed when the fuzzer exits.
struct ScratchFile {
  std::string name;
  ScratchFile() {
    char pattern[] = "/tmp/fuzz-wave-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) ::close(fd);
    name = pattern;
  }
  ~ScratchFile() { std::remove(name.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile scratch;
  const std::string& file = scratch.name;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  uint32_t from_file = 0xDEADBEEF;
  int8_t* a = LoadWave(file.c_str(), &from_file);
  uint32_t from_memory = 0xDEADBEEF;
  int8_t* b = sbmix::ParseWave(data, size, &from_memory);
  if ((a == nullptr) != (b == nullptr) || from_file != from_memory) std::abort();
  if (a != nullptr) {
    if (from_file == 0 || from_file > size) std::abort();
    if (std::memcmp(a, b, from_file) != 0) std::abort();
    // The samples are the file's last-read bytes, minus 128.
    const sbmix::WaveLayout l =
        sbmix::ParseWaveHead(data, size < sbmix::kWaveHeadMax ? size : sbmix::kWaveHeadMax, size);
    if (!l.ok || l.data_length != from_file) std::abort();
    for (uint32_t i = 0; i < from_file; ++i) {
      if (static_cast<uint8_t>(a[i]) != static_cast<uint8_t>(data[l.data_offset + i] - 128u)) std::abort();
    }
  } else if (from_file != 0) {
    std::abort();
  }
  std::free(a);
  std::free(b);
  return 0;
}
