// LoadWave: a RIFF WAVE of 8-bit unsigned mono PCM into signed samples.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sbkit.h"
#include "sbmix.h"

namespace {

// Built from shifts, so the result does not depend on the host's byte order or on alignment: bytes
// 10 02 00 00 (hex) give 0x210. Each byte is widened to unsigned before its shift, since a top
// byte of 128 or more shifted by 24 would not fit an int. The caller must know that four bytes are
// there.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Unsigned samples to signed: minus 128, mod 256.
void ToSigned(uint8_t* samples, uint32_t n) {
  // 0 becomes -128, 128 becomes 0 and 255 becomes 127 once the bytes are read as int8_t.
  for (uint32_t i = 0; i < n; ++i) samples[i] = static_cast<uint8_t>(samples[i] - 128u);
}

// How data files are opened; the program passes its DOS-style opener.
std::FILE* (*open_file)(const char*, const char*) = std::fopen;

void* system_allocate(uint32_t bytes) { return std::malloc(bytes); }
void system_release(void* block) { std::free(block); }

// Where sample blocks come from; the program passes its far heap.
void* (*allocate_)(uint32_t) = system_allocate;
void (*release_)(void*) = system_release;

}  // namespace

namespace sbmix {

WaveLayout ParseWaveHead(const uint8_t* head, size_t head_size, uint64_t file_size) {
  constexpr WaveLayout kBad{false, 0, 0};
  // The 64-bit sums below compare against this, so no field is read past the bytes at hand.
  head_size = std::min<uint64_t>(head_size, file_size);
  if (head == nullptr || head_size < 12) return kBad;
  if (!Tag(head, "RIFF") || !Tag(head + 8, "WAVE")) return kBad;
  // "fmt " first, at least the 16 bytes of a PCM format.
  if (head_size < 20 || !Tag(head + 12, "fmt ")) return kBad;
  const uint64_t fmt_size = Le32(head + 16);
  // fmt_size is 64 bits wide, so a size near 2^32 in the file cannot wrap the sum and pass.
  if (fmt_size < 16 || 20 + fmt_size > head_size) return kBad;
  const uint8_t* fmt = head + 20;
  const uint16_t format = Le16(fmt + 0);
  const uint16_t channels = Le16(fmt + 2);
  const uint16_t bits = Le16(fmt + 14);
  if (format != 1 || channels != 1 || bits != 8) return kBad;
  // "data" straight after it (chunks are padded to an even size).
  const uint64_t data_chunk = 20 + fmt_size + (fmt_size & 1);
  // A 16-byte format puts this chunk at 36 and the samples at 44; a 17-byte one is padded, giving
  // 38 and 46.
  if (data_chunk + 8 > head_size || !Tag(head + data_chunk, "data")) return kBad;
  const uint32_t data_length = Le32(head + data_chunk + 4);
  const uint64_t data_offset = data_chunk + 8;
  // Checked against the whole file, not the head, as the samples usually run past it. Bytes after
  // the samples are allowed.
  if (data_length == 0 || data_offset + data_length > file_size) return kBad;
  return WaveLayout{true, data_offset, data_length};
}

int8_t* ParseWave(const uint8_t* bytes, size_t size, uint32_t* length) {
  if (length != nullptr) *length = 0;
  if (size > kMaxWaveFileBytes) return nullptr;
  // The head is cut to the same limit as in LoadWave, so both accept the same files.
  const WaveLayout layout = ParseWaveHead(bytes, std::min(size, kWaveHeadMax), size);
  if (!layout.ok) return nullptr;
  auto* samples = static_cast<uint8_t*>(allocate_(layout.data_length));
  if (samples == nullptr) return nullptr;
  std::memcpy(samples, bytes + layout.data_offset, layout.data_length);
  ToSigned(samples, layout.data_length);
  if (length != nullptr) *length = layout.data_length;
  return reinterpret_cast<int8_t*>(samples);
}

}  // namespace sbmix

void SBFileOpener(std::FILE* (*opener)(const char* name, const char* mode)) {
  open_file = opener != nullptr ? opener : std::fopen;
}

void SBMemory(void* (*allocate)(uint32_t bytes), void (*release)(void* block)) {
  // Taken as a pair or not at all, so that a block never goes to the release function of another
  // heap. Blocks go back through the pair set at that time, so change it only while none are out.
  const bool both = allocate != nullptr && release != nullptr;
  allocate_ = both ? allocate : system_allocate;
  release_ = both ? release : system_release;
}

void SBFreeWave(int8_t* samples) {
  if (samples != nullptr) release_(samples);
}

int8_t* LoadWave(const char* wavefile, uint32_t* length) {
  std::FILE* f = wavefile != nullptr ? open_file(wavefile, "rb") : nullptr;
  if (f == nullptr) {
    // 1 tells a file that did not open from the later failures, which leave 0.
    if (length != nullptr) *length = 1;
    return nullptr;
  }
  if (length != nullptr) *length = 0;
  uint8_t* samples = nullptr;
  uint32_t count = 0;
  // Stays -1 when the seek fails, which the size test below rejects.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && size <= long{kMaxWaveFileBytes} && std::fseek(f, 0, SEEK_SET) == 0) {
    uint8_t head[sbmix::kWaveHeadMax];
    const size_t want = std::min<uint64_t>(static_cast<uint64_t>(size), sizeof head);
    const size_t got = std::fread(head, 1, want, f);
    const sbmix::WaveLayout layout = sbmix::ParseWaveHead(head, got, static_cast<uint64_t>(size));
    // Reading the head moved the file position, usually past the first samples.
    if (layout.ok && std::fseek(f, static_cast<long>(layout.data_offset), SEEK_SET) == 0) {
      samples = static_cast<uint8_t*>(allocate_(layout.data_length));
      if (samples != nullptr) {
        if (std::fread(samples, 1, layout.data_length, f) == layout.data_length) {
          count = layout.data_length;
        } else {
          // A short read gives the block back here, because the caller gets only null.
          release_(samples);
          samples = nullptr;
        }
      }
    }
  }
  std::fclose(f);
  if (samples == nullptr) return nullptr;
  ToSigned(samples, count);
  if (length != nullptr) *length = count;
  return reinterpret_cast<int8_t*>(samples);
}
