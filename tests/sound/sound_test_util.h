// Helpers for the sound tests: WAVE files made to measure and SDL's audio
// driver chosen through the environment.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_system.h"

namespace soundtest {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF WAVE as a file writer would make it; every field can be spoiled.
struct WaveFields {
  std::vector<uint8_t> samples;  // unsigned 8-bit
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint32_t fmt_size = 16;  // bytes of the format chunk's body
  const char* riff = "RIFF";
  const char* wave = "WAVE";
  const char* fmt = "fmt ";
  const char* data = "data";
  std::vector<uint8_t> between;  // a whole chunk between "fmt " and "data"
  int64_t data_length = -1;      // -1: the true length
  std::vector<uint8_t> after;    // bytes after the samples
};

inline std::vector<uint8_t> MakeWave(const WaveFields& w) {
  std::vector<uint8_t> b;
  PutTag(b, w.riff);
  Put32(b, 0);  // patched below
  PutTag(b, w.wave);
  PutTag(b, w.fmt);
  Put32(b, w.fmt_size);
  Put16(b, w.format);
  Put16(b, w.channels);
  Put32(b, w.rate);
  Put32(b, w.rate * w.channels * (w.bits / 8));
  Put16(b, static_cast<uint16_t>(w.channels * (w.bits / 8)));
  Put16(b, w.bits);
  for (uint32_t i = 16; i < w.fmt_size; ++i) b.push_back(0);
  if (w.fmt_size & 1) b.push_back(0);  // pad byte
  b.insert(b.end(), w.between.begin(), w.between.end());
  PutTag(b, w.data);
  Put32(b, w.data_length < 0 ? static_cast<uint32_t>(w.samples.size()) : static_cast<uint32_t>(w.data_length));
  b.insert(b.end(), w.samples.begin(), w.samples.end());
  b.insert(b.end(), w.after.begin(), w.after.end());
  const auto riff_size = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff_size >> (8 * i));
  return b;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SDL reads these when its audio subsystem starts, i.e. at every SBSetUp.
inline void UseAudioDriver(const char* driver) { fftest::set_env("SDL_AUDIODRIVER", driver); }

// Whether `err` is the one line that says no audio device opened, and
// nothing else.
inline bool SaysSoundIsOff(const std::string& err) {
  const std::string head = "fightfront: no audio device (", tail = "): sound is off\n";
  return err.size() > head.size() + tail.size() && err.compare(0, head.size(), head) == 0 &&
         err.compare(err.size() - tail.size(), tail.size(), tail) == 0 && err.find('\n') == err.size() - 1;
}

}  // namespace soundtest
