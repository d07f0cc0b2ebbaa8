// Inside the sound kit: the voice table and its mixer, the WAVE reader on a
// block of memory, and what the tests and benches look at. Not for the front
// end, which uses sbkit.h only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sbmix {

inline constexpr int32_t kRate = 11000;        // output samples a second
inline constexpr int kVoices = 16;             // effects sounding at once
inline constexpr int32_t kUnity = 16;          // volume of the sample's own level
inline constexpr int32_t kMaxVolume = 255;     // volumes above are taken as this
inline constexpr int32_t kBufferFrames = 512;  // device buffer (latency)

// Output samples for `ticks` BIOS ticks: 11000 * 65536 / 1193182 a tick,
// about 604.2, with the fraction carried in `carry` (0 .. 1193181).
inline constexpr int64_t kSamplesPerTickNum = int64_t{kRate} * 65536;
inline constexpr int64_t kSamplesPerTickDen = 1193182;
constexpr int64_t SamplesForTicks(int64_t ticks, int64_t& carry) {
  const int64_t total = carry + ticks * kSamplesPerTickNum;
  carry = total % kSamplesPerTickDen;
  return total / kSamplesPerTickDen;
}

// ---- Voice table (callers hold the kit's lock) -------------------------------
void ResetVoices();
// Starts a voice at volume 16; when all voices sound, the one started first
// is cut off for it. Returns the new identifier (never 0).
uint32_t StartVoice(const int8_t* data, uint32_t length);
bool SetVoiceVolume(uint32_t id, int32_t volume);
// Volume of a sounding effect, or -1 when no effect has that identifier.
int32_t VoiceVolume(uint32_t id);
int ActiveVoices();
// Mixes `frames` samples of every sounding voice into signed 16-bit output:
// each sample scaled by volume / 16 (8-bit sample in the high byte), summed,
// clipped to the 16-bit range. Voices that reach their end are freed and
// `sounds_in_queue` drops for each.
void MixVoices(int16_t* out, int32_t frames);

// ---- WAVE reader ---------------------------------------------------------------
// Where the samples of a RIFF WAVE of 8-bit mono PCM lie, from the first
// bytes of the file (`head`, `head_size` of them) and the whole file's size.
struct WaveLayout {
  bool ok;
  uint64_t data_offset;
  uint32_t data_length;
};
inline constexpr size_t kWaveHeadMax = 4096;  // header bytes looked at
WaveLayout ParseWaveHead(const uint8_t* head, size_t head_size, uint64_t file_size);
// LoadWave on a file already in memory; the same checks and result.
int8_t* ParseWave(const uint8_t* bytes, size_t size, uint32_t* length);

// ---- Device, for tests and benches -------------------------------------------------
struct DeviceInfo {
  bool open;     // an audio device is open
  bool clocked;  // output mixed by SBAdvanceTicks, queued to the device
  int32_t freq;  // as obtained from SDL
  uint16_t format;
  uint8_t channels;
  uint16_t samples;  // frames a buffer
};
DeviceInfo Device();
uint64_t SamplesMixed();  // clocked mode: output samples mixed since GoVarmint
uint32_t QueuedBytes();   // clocked mode: bytes waiting in the device's queue

}  // namespace sbmix
