// The window's icon, from the pack's own art: character 1's face.
#include <cstdio>
#include <cstring>

#include "host_internal.h"
#include "machine.h"
#include "png.h"

namespace host::internal {

namespace {

constexpr long kGrhHeader = 300;

// `size` bytes from `offset`; false when the file does not hold them.
bool read_at(std::FILE* f, long offset, uint8_t* out, size_t size) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}

}  // namespace

bool face_icon(uint8_t rgba[kIconSize * kIconSize * 4]) {
  // The palette file: triple k is DAC entry k + 1, the last triple entry 0.
  uint8_t pal[768];
  std::FILE* p = emu::dos_fopen("pal", "rb");
  if (p == nullptr) return false;
  const bool have_pal = read_at(p, 0, pal, sizeof pal);
  std::fclose(p);
  if (!have_pal) return false;
  uint8_t dac[768];
  std::memcpy(dac + 3, pal, 765);
  std::memcpy(dac, pal + 765, 3);
  for (uint8_t& v : dac) v &= 63;
  uint8_t rgb[768];
  common::dac_to_rgb8(dac, rgb, 256);

  std::FILE* f = emu::dos_fopen("FACE.GRH", "rb");
  if (f == nullptr) return false;
  uint8_t size[4];
  bool ok = read_at(f, 0, size, sizeof size);
  const int width = size[0] << 8 | size[1];
  const int height = size[2] << 8 | size[3];
  ok = ok && width >= kIconSize && height >= kIconSize;
  uint8_t row[kIconSize];
  for (int y = 0; ok && y < kIconSize; ++y) {
    ok = read_at(f, kGrhHeader + static_cast<long>(y) * width, row, sizeof row);
    for (int x = 0; ok && x < kIconSize; ++x) {
      uint8_t* out = rgba + (y * kIconSize + x) * 4;
      std::memcpy(out, rgb + 3 * row[x], 3);
      out[3] = row[x] == 0 ? 0 : 255;
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace host::internal
