// The far heap: zeroed blocks with their sizes recorded, and an optional
// limit (--memory) so that the out-of-memory paths can be run.
#include <cstdlib>

#include "machine.h"
#include "machine_internal.h"

namespace emu {

namespace {

struct Block {
  uint8_t* start;
  uint32_t size;
};

// The front end holds about a dozen blocks at once; this is ample.
constexpr int kMaxBlocks = 256;
Block blocks_[kMaxBlocks];
int block_count_ = 0;
uint64_t in_use_ = 0;
uint64_t limit_ = 0;

}  // namespace

void* farmalloc(uint32_t bytes) {
  // An empty block could not be told from a pointer outside the heap; the
  // DOS library gave none either.
  if (bytes == 0) return nullptr;
  if (limit_ != 0 && in_use_ + bytes > limit_) return nullptr;
  if (block_count_ == kMaxBlocks) return nullptr;
  auto* p = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (p == nullptr) return nullptr;
  blocks_[block_count_++] = {p, bytes};
  in_use_ += bytes;
  return p;
}

void farfree(void* block) {
  if (block == nullptr) return;
  for (int i = 0; i < block_count_; ++i) {
    if (blocks_[i].start == block) {
      in_use_ -= blocks_[i].size;
      std::free(blocks_[i].start);
      blocks_[i] = blocks_[--block_count_];
      return;
    }
  }
}

uint32_t block_room(const void* p) {
  const auto* q = static_cast<const uint8_t*>(p);
  if (q >= vga_memory && q < vga_memory + sizeof vga_memory)
    return static_cast<uint32_t>(vga_memory + sizeof vga_memory - q);
  for (int i = 0; i < block_count_; ++i) {
    const Block& b = blocks_[i];
    if (q >= b.start && q < b.start + b.size) return static_cast<uint32_t>(b.start + b.size - q);
  }
  return 0;
}

void set_heap_limit(uint64_t bytes) { limit_ = bytes; }
uint64_t heap_in_use() { return in_use_; }

namespace internal {

void heap_reset() {
  for (int i = 0; i < block_count_; ++i) std::free(blocks_[i].start);
  block_count_ = 0;
  in_use_ = 0;
  limit_ = 0;
}

}  // namespace internal
}  // namespace emu
