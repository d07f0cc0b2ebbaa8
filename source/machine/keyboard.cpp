// The keyboard controller (ports 60h and 61h), the interrupt controller's
// command port 20h, the interrupt vectors with the system's own keyboard
// handler, and the input that reaches them: scheduled input (an input
// script), or the host's keyboard. Bytes reach vector 9 only at service points on the program's
// thread, so a handler and the code it interrupts never truly overlap.
#include <cstring>
#include <deque>
#include <string>

#include "machine.h"
#include "machine_internal.h"

namespace emu {

namespace {

isr_t vectors_[256] = {};
uint8_t port60_ = 0;
uint8_t port61_ = 0;
int eoi_count_ = 0;

// The BIOS keyboard buffer the system's handler fills: 15 keys, as the
// 16-word ring of the BIOS data area holds.
constexpr int kBiosBufferKeys = 15;
uint8_t bios_buffer_[kBiosBufferKeys];
int bios_count_ = 0;

// Scheduled input, in order of tick: a byte for the keyboard, or a snapshot.
struct ScheduledItem {
  int32_t tick;
  bool snapshot;
  uint8_t byte;
  std::string path;
};
std::deque<ScheduledItem> scheduled_;
bool script_mode_ = false;

// Host key bytes wait here until the tick they are due.
struct PendingByte {
  int32_t tick;
  uint8_t byte;
};
std::deque<PendingByte> host_pending_;

// While getch waits with a foreign handler on vector 9, the next key press
// is taken here instead of being given to the handler.
bool capturing_ = false;
int captured_ = -1;
bool delivering_ = false;

// Power-on state: the system's handler serves interrupt 9.
struct VectorsAtPowerOn {
  VectorsAtPowerOn() { vectors_[9] = bios_keyboard_isr; }
} vectors_at_power_on_;

bool is_make_code(uint8_t b) { return b >= 0x01 && b <= 0x7F; }

void (*byte_hook_)(int32_t, uint8_t) = nullptr;

void deliver(uint8_t byte) {
  if (byte_hook_ != nullptr) byte_hook_(internal::last_tick(), byte);
  if (capturing_ && captured_ < 0 && is_make_code(byte)) {
    captured_ = byte;
    return;
  }
  port60_ = byte;
  if (isr_t isr = vectors_[9]) isr();
}

}  // namespace

isr_t getvect(int vector) { return vectors_[vector & 0xFF]; }
void setvect(int vector, isr_t isr) { vectors_[vector & 0xFF] = isr; }
int eoi_count() { return eoi_count_; }

// The system's interrupt 9 handler: every make code becomes a key in the
// BIOS buffer, which the console input reads.
void bios_keyboard_isr() {
  const uint8_t byte = inp(0x60);
  const uint8_t v = inp(0x61);
  outp(0x61, static_cast<uint8_t>(v | 0x80));
  outp(0x61, v);
  outp(0x20, 0x20);
  if (is_make_code(byte) && bios_count_ < kBiosBufferKeys) bios_buffer_[bios_count_++] = byte;
}

void keyboard_byte(uint8_t byte) {
  if (delivering_) {  // a handler that feeds the keyboard: keep the order
    host_pending_.push_back({internal::last_tick(), byte});
    return;
  }
  delivering_ = true;
  deliver(byte);
  delivering_ = false;
}

void host_key_byte(uint8_t byte) {
  if (script_mode_) return;  // the script stands in for the host keyboard
  host_pending_.push_back({internal::last_tick() + 1, byte});
}

void schedule_key_byte(int32_t tick, uint8_t byte) {
  script_mode_ = true;
  scheduled_.push_back({tick, false, byte, {}});
}

void schedule_snapshot(int32_t tick, const std::string& path) {
  script_mode_ = true;
  scheduled_.push_back({tick, true, 0, path});
}

void set_byte_hook(void (*hook)(int32_t tick, uint8_t byte)) { byte_hook_ = hook; }

bool script_mode() { return script_mode_; }
bool input_exhausted() { return script_mode_ && scheduled_.empty(); }

namespace {

// Can a key press still arrive while something waits for one?
bool key_can_come() {
  if (script_mode_) {
    for (const ScheduledItem& item : scheduled_)
      if (!item.snapshot && is_make_code(item.byte)) return true;
    return false;
  }
  for (const PendingByte& p : host_pending_)
    if (is_make_code(p.byte)) return true;
  return internal::host_can_type();
}

}  // namespace

int getch() {
  if (vectors_[9] == bios_keyboard_isr) {
    while (bios_count_ == 0) {
      if (!key_can_come()) return 0;
      clock();
    }
    const int key = bios_buffer_[0];
    std::memmove(bios_buffer_, bios_buffer_ + 1, static_cast<size_t>(bios_count_ - 1));
    --bios_count_;
    return key;
  }
  capturing_ = true;
  captured_ = -1;
  while (captured_ < 0 && key_can_come()) clock();
  capturing_ = false;
  return captured_ < 0 ? 0 : captured_;
}

namespace internal {

void deliver_due_input(int32_t tick) {
  if (delivering_) return;
  delivering_ = true;
  while (!scheduled_.empty() && scheduled_.front().tick <= tick) {
    ScheduledItem item = std::move(scheduled_.front());
    scheduled_.pop_front();
    if (item.snapshot)
      write_snapshot(item.path);
    else
      deliver(item.byte);
  }
  while (!host_pending_.empty() && host_pending_.front().tick <= tick) {
    const uint8_t byte = host_pending_.front().byte;
    host_pending_.pop_front();
    deliver(byte);
  }
  delivering_ = false;
}

void keyboard_port_write(uint8_t v) { port61_ = v; }

uint8_t keyboard_port_read(uint16_t port) { return port == 0x60 ? port60_ : port61_; }

void pic_command(uint8_t v) {
  if (v == 0x20) ++eoi_count_;  // end of interrupt
}

void keyboard_reset() {
  for (isr_t& v : vectors_) v = nullptr;
  vectors_[9] = bios_keyboard_isr;
  port60_ = port61_ = 0;
  eoi_count_ = 0;
  bios_count_ = 0;
  scheduled_.clear();
  host_pending_.clear();
  script_mode_ = false;
  capturing_ = false;
  captured_ = -1;
  delivering_ = false;
  byte_hook_ = nullptr;
}

}  // namespace internal
}  // namespace emu
