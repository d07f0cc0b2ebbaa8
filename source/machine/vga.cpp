// VGA mode 13h: screen memory, the DAC behind ports 3C7h/3C8h/3C9h (routed
// here by ports.cpp) and the BIOS set-mode call.
#include <cstring>

#include "machine.h"
#include "machine_internal.h"

namespace emu {

uint8_t vga_memory[65536];

namespace {

uint8_t dac_[768];  // entry-major, 6-bit components
uint8_t mode_ = 3;  // the machine boots in text mode
uint8_t write_index_ = 0;
uint8_t write_component_ = 0;
uint8_t read_index_ = 0;
uint8_t read_component_ = 0;

}  // namespace

void bios_set_mode(uint8_t mode) {
  mode_ = mode;
  if (mode == 0x13) std::memset(vga_memory, 0, sizeof vga_memory);
}

uint8_t video_mode() { return mode_; }

const uint8_t* dac() { return dac_; }

namespace internal {

// Port 3C8h: the entry the next data bytes write.
void dac_write_index(uint8_t v) {
  write_index_ = v;
  write_component_ = 0;
}

// Port 3C7h: the entry the next data bytes read.
void dac_read_index(uint8_t v) {
  read_index_ = v;
  read_component_ = 0;
}

// Port 3C9h written: one 6-bit component; every third byte moves on to the
// next entry, 255 wrapping to 0.
void dac_write_data(uint8_t v) {
  dac_[write_index_ * 3 + write_component_] = static_cast<uint8_t>(v & 0x3F);
  if (++write_component_ == 3) {
    write_component_ = 0;
    write_index_ = static_cast<uint8_t>(write_index_ + 1);
  }
}

uint8_t dac_read_data() {
  const uint8_t v = dac_[read_index_ * 3 + read_component_];
  if (++read_component_ == 3) {
    read_component_ = 0;
    read_index_ = static_cast<uint8_t>(read_index_ + 1);
  }
  return v;
}

void vga_reset() {
  std::memset(vga_memory, 0, sizeof vga_memory);
  std::memset(dac_, 0, sizeof dac_);
  mode_ = 3;
  write_index_ = write_component_ = read_index_ = read_component_ = 0;
}

}  // namespace internal
}  // namespace emu
