// The sound kit's sampled-effect operations, on SDL2 audio.
//
// Effects are 8-bit signed mono samples played at 11,000 samples a second,
// mixed with one another, each at its own volume on the kit's scale where
// 16 is the sample's own level.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

// Back-end settings, taken before SBSetUp: `enabled` false makes SBSetUp
// fail (--no-sound). `clocked` true makes playback keep step with the
// program's clock instead of the audio device: SBAdvanceTicks then mixes
// that many BIOS ticks of output, so a run under the virtual clock depends
// on nothing but its input.
void SBConfigure(bool enabled, bool clocked);
// How LoadWave opens its files: std::fopen unless the program gives the
// opener it uses for every data file (names matched whatever their case).
void SBFileOpener(std::FILE* (*opener)(const char* name, const char* mode));
// Where LoadWave's sample blocks come from and go back to: std::malloc and
// std::free unless the program gives its own heap, so that its memory limit
// holds for the samples too. `allocate` returns null when it has no block.
void SBMemory(void* (*allocate)(uint32_t bytes), void (*release)(void* block));
// Largest sound file LoadWave reads (8 MiB, over 12 minutes of sound).
inline constexpr uint32_t kMaxWaveFileBytes = 8u << 20;
void SBAdvanceTicks(int32_t ticks);
// The output volume in per cent (0..100, default 100), applied to the
// samples after the kit has mixed them.
void SBOutputVolume(int percent);

int SBSetUp();  // non-zero when output could be prepared
// Whole file into signed samples (unsigned minus 128); null when the file is
// missing (*length = 1), larger than kMaxWaveFileBytes, not a RIFF WAVE of
// 8-bit mono PCM, truncated, or memory runs short. The caller gives the
// block back with SBFreeWave.
int8_t* LoadWave(const char* wavefile, uint32_t* length);
void SBFreeWave(int8_t* samples);  // null: nothing
void GoVarmint();
uint32_t PlaySound(const int8_t* data, uint32_t length, int type);
void AlterSoundEffect(uint32_t id, int command, int32_t parameter);
void DropDeadVarmint();
void SBCleanUp();

// Effects still playing; written by the mixer, read by the program.
extern std::atomic<int> sounds_in_queue;
