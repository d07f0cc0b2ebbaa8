/*
 * Scales 6-bit DAC components to 8 bits, rounded to nearest: 32 becomes 130.
 */
#include <cstdint>

#include "png.h"

namespace common {

void dac_to_rgb8(const uint8_t* dac6, uint8_t* rgb8, int colours) {
  for (int i = 0; i < colours * 3; ++i) {
    const unsigned v = dac6[i] & 0x3Fu;
    rgb8[i] = static_cast<uint8_t>((v * 255u + 31u) / 63u);
  }
}

}  // namespace common
