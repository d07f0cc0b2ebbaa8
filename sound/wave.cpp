// LoadWave: a RIFF WAVE of 8-bit unsigned mono PCM into signed samples.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "sbkit.h"
#include "sbmix.h"

namespace {

// Built byte by byte, so neither the host's byte order nor alignment matters: 40 1F 00 00 gives
// 0x1F40, 8000. Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more
// would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Unsigned samples to signed: minus 128, mod 256.
void ToSigned(uint8_t* samples, uint32_t n) {
  // Silence, 128, becomes 0; 0 becomes 0x80, which reads as -128 once the buffer is taken as
  // int8_t, and 255 becomes 127.
  for (uint32_t i = 0; i < n; ++i) samples[i] = static_cast<uint8_t>(samples[i] - 128u);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds ASCII letters only, whatever the locale.
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The file as named, or else the one whose name matches it in any case, as
// DOS found "B1.WAV" for "b1.wav".
std::FILE* OpenDataFile(const char* name) {
  if (std::FILE* f = std::fopen(name, "rb")) return f;
  const std::filesystem::path wanted(name);
  const std::string base = wanted.filename().string();
  if (base.empty()) return nullptr;
  // A bare file name has an empty parent path, so the current directory is named explicitly.
  const std::filesystem::path dir = wanted.has_parent_path() ? wanted.parent_path() : ".";
  std::error_code ec;
  // The error_code forms do not throw: a directory that cannot be read ends the search with no
  // match.
  std::filesystem::directory_iterator it(dir, ec), end;
  std::string best;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Directory order is unspecified, so the smallest matching name is taken to make the choice
    // repeatable: "B1.WAV" wins over "B1.wav".
    if (SameNoCase(entry, base) && (best.empty() || entry < best)) best = entry;
  }
  if (best.empty()) return nullptr;
  return std::fopen((dir / best).string().c_str(), "rb");
}

}  // namespace

namespace sbmix {

WaveLayout ParseWaveHead(const uint8_t* head, size_t head_size, uint64_t file_size) {
  constexpr WaveLayout kBad{false, 0, 0};
  head_size = std::min<uint64_t>(head_size, file_size);
  if (head == nullptr || head_size < 12) return kBad;
  if (!Tag(head, "RIFF") || !Tag(head + 8, "WAVE")) return kBad;
  // "fmt " first, at least the 16 bytes of a PCM format.
  if (head_size < 20 || !Tag(head + 12, "fmt ")) return kBad;
  // Held in 64 bits so that 20 + fmt_size cannot wrap when the file claims a size near 4 GB.
  const uint64_t fmt_size = Le32(head + 16);
  if (fmt_size < 16 || 20 + fmt_size > head_size) return kBad;
  const uint8_t* fmt = head + 20;
  const uint16_t format = Le16(fmt + 0);
  const uint16_t channels = Le16(fmt + 2);
  const uint16_t bits = Le16(fmt + 14);
  if (format != 1 || channels != 1 || bits != 8) return kBad;
  // "data" straight after it (chunks are padded to an even size).
  const uint64_t data_chunk = 20 + fmt_size + (fmt_size & 1);
  // With a 16-byte format the chunk starts at 36 and the samples at 44; with 17 bytes the pad
  // moves it to 38. Both the tag and the length must lie within the head.
  if (data_chunk + 8 > head_size || !Tag(head + data_chunk, "data")) return kBad;
  const uint32_t data_length = Le32(head + data_chunk + 4);
  const uint64_t data_offset = data_chunk + 8;
  // Checked against the whole file, not the head, because the samples usually run past the bytes
  // passed in.
  if (data_length == 0 || data_offset + data_length > file_size) return kBad;
  return WaveLayout{true, data_offset, data_length};
}

// On success the caller owns the malloc'd samples and releases them with free; every failure
// returns null with length 0.
int8_t* ParseWave(const uint8_t* bytes, size_t size, uint32_t* length) {
  if (length != nullptr) *length = 0;
  const WaveLayout layout = ParseWaveHead(bytes, std::min(size, kWaveHeadMax), size);
  if (!layout.ok) return nullptr;
  auto* samples = static_cast<uint8_t*>(std::malloc(layout.data_length));
  if (samples == nullptr) return nullptr;
  std::memcpy(samples, bytes + layout.data_offset, layout.data_length);
  ToSigned(samples, layout.data_length);
  if (length != nullptr) *length = layout.data_length;
  return reinterpret_cast<int8_t*>(samples);
}

}  // namespace sbmix

// A null result tells two cases apart through length: 1 when the file could not be opened, 0 when
// it was opened but refused or not read.
int8_t* LoadWave(const char* wavefile, uint32_t* length) {
  std::FILE* f = wavefile != nullptr ? OpenDataFile(wavefile) : nullptr;
  if (f == nullptr) {
    if (length != nullptr) *length = 1;
    return nullptr;
  }
  if (length != nullptr) *length = 0;
  uint8_t* samples = nullptr;
  uint32_t count = 0;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    uint8_t head[sbmix::kWaveHeadMax];
    const size_t want = std::min<uint64_t>(static_cast<uint64_t>(size), sizeof head);
    const size_t got = std::fread(head, 1, want, f);
    const sbmix::WaveLayout layout = sbmix::ParseWaveHead(head, got, static_cast<uint64_t>(size));
    // The cast to long is in range, since the accepted offset lies below size, itself a long.
    if (layout.ok && std::fseek(f, static_cast<long>(layout.data_offset), SEEK_SET) == 0) {
      samples = static_cast<uint8_t*>(std::malloc(layout.data_length));
      if (samples != nullptr) {
        // A short read refuses the whole file rather than returning a partly filled buffer.
        if (std::fread(samples, 1, layout.data_length, f) == layout.data_length) {
          count = layout.data_length;
        } else {
          std::free(samples);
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
