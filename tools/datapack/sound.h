// The pack's sound effects as WAV file images.
#pragma once

#include <cstdint>
#include <vector>

namespace pack {

std::vector<uint8_t> make_blip();   // b1.wav: joining, level toggle
std::vector<uint8_t> make_chord();  // b2.wav: confirming
std::vector<uint8_t> make_tick();   // b3.wav: cursor moves

}  // namespace pack
