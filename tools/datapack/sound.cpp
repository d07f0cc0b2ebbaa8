// The three sound effects, synthesised with integer phase accumulators and
// envelopes: 8-bit unsigned mono RIFF WAVE at 11,000 samples a second, the
// format chunk directly followed by the data chunk.
#include "sound.h"

#include <algorithm>

namespace pack {
namespace {

constexpr uint32_t kRate = 11000;

// Phase step of a tone of `millihertz` / 1000 Hz at the output rate.
uint32_t step(uint64_t millihertz) { return static_cast<uint32_t>((millihertz << 32) / (1000ULL * kRate)); }

// Wave shapes from a 32-bit phase, -32768..32767.
int square(uint32_t ph) { return (ph >> 31) ? 32767 : -32768; }
int triangle(uint32_t ph) {
  int p = static_cast<int>(ph >> 16);  // 0..65535
  return p < 32768 ? 2 * p - 32768 : 2 * (65535 - p) - 32767;
}

void le16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
void le32(std::vector<uint8_t>& o, uint32_t v) {
  le16(o, v & 0xFFFF);
  le16(o, v >> 16);
}
void tag(std::vector<uint8_t>& o, const char* t) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(t[i]));
}

// Signed samples (-128..127) to a WAV file image. An even sample count keeps
// the data chunk free of a pad byte.
std::vector<uint8_t> wav(std::vector<int> s) {
  if (s.size() % 2) s.push_back(0);
  std::vector<uint8_t> o;
  tag(o, "RIFF");
  le32(o, static_cast<uint32_t>(36 + s.size()));
  tag(o, "WAVE");
  tag(o, "fmt ");
  le32(o, 16);
  le16(o, 1);      // PCM
  le16(o, 1);      // mono
  le32(o, kRate);  // samples a second
  le32(o, kRate);  // bytes a second
  le16(o, 1);      // block align
  le16(o, 8);      // bits a sample
  tag(o, "data");
  le32(o, static_cast<uint32_t>(s.size()));
  for (int v : s) o.push_back(static_cast<uint8_t>(std::clamp(v, -128, 127) + 128));
  return o;
}

}  // namespace

std::vector<uint8_t> make_blip() {
  // 0.12 s: a square wave gliding up an octave, 660 -> 1320 Hz, fading out.
  const int n = 1320;
  std::vector<int> s;
  uint32_t ph = 0;
  for (int i = 0; i < n; ++i) {
    ph += step(660000ULL + 660000ULL * static_cast<uint64_t>(i) / n);
    int env = 48 * (n - i) / n;
    s.push_back(square(ph) * env / 32768);
  }
  return wav(s);
}

std::vector<uint8_t> make_chord() {
  // 0.36 s: C major (C5 E5 G5, then C6 a moment later) in triangle waves,
  // quick attack, linear decay.
  const int n = 3960;
  const uint64_t mhz[4] = {523251, 659255, 783991, 1046502};
  const int start[4] = {0, 0, 0, 440};
  uint32_t ph[4] = {0, 0, 0, 0};
  std::vector<int> s;
  for (int i = 0; i < n; ++i) {
    int sum = 0;
    for (int v = 0; v < 4; ++v) {
      if (i < start[v]) continue;
      ph[v] += step(mhz[v]);
      int t = i - start[v], len = n - start[v];
      int env = t < 55 ? 28 * t / 55 : 28 * (len - t) / (len - 55);
      sum += triangle(ph[v]) * env / 32768;
    }
    s.push_back(sum);
  }
  return wav(s);
}

std::vector<uint8_t> make_tick() {
  // 0.03 s: a dry click, a 2.2 kHz square dying away fast.
  const int n = 330;
  std::vector<int> s;
  uint32_t ph = 0;
  for (int i = 0; i < n; ++i) {
    ph += step(2200000);
    int left = n - i;
    int env = 56 * left * left / (n * n);
    s.push_back(square(ph) * env / 32768);
  }
  return wav(s);
}

}  // namespace pack
