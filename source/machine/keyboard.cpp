// The keyboard controller (ports 60h and 61h), the interrupt controller's
// command port 20h, the interrupt vectors with the system's own keyboard
// handler, and the input that reaches them: scheduled input (an input
// script), or the host's keyboard. Bytes reach vector 9 only at service points on the program's
// thread, so a handler and the code it interrupts never truly overlap.
#include <cstring>
#include <deque>
#include <string>
#include <utility>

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

// Scheduled input, in order of tick, and how far it has been delivered.
InputSchedule scheduled_;
size_t next_event_ = 0;
size_t next_byte_ = 0;
size_t next_snapshot_ = 0;
size_t makes_scheduled_ = 0;  // make codes among the scheduled bytes not yet delivered
bool script_mode_ = false;

// Host key bytes wait here until the tick they are due.
struct PendingByte {
  int32_t tick;
  uint8_t byte;
};
std::deque<PendingByte> host_pending_;
size_t makes_pending_ = 0;  // make codes among them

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

void push_host_byte(int32_t tick, uint8_t byte) {
  host_pending_.push_back({tick, byte});
  if (is_make_code(byte)) ++makes_pending_;
}

uint8_t pop_host_byte() {
  const uint8_t byte = host_pending_.front().byte;
  host_pending_.pop_front();
  if (is_make_code(byte)) --makes_pending_;
  return byte;
}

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
    push_host_byte(internal::last_tick(), byte);
    return;
  }
  delivering_ = true;
  deliver(byte);
  delivering_ = false;
}

void host_key_byte(uint8_t byte) {
  if (script_mode_) return;  // the script stands in for the host keyboard
  push_host_byte(internal::last_tick() + 1, byte);
}

void InputSchedule::add_byte(int32_t tick, uint8_t byte) {
  if (events.empty() || events.back().tick != tick || events.back().count >= kSnapshot - 1) events.push_back({tick, 0});
  ++events.back().count;
  bytes.push_back(byte);
}

void InputSchedule::add_snapshot(int32_t tick, std::string path) {
  events.push_back({tick, kSnapshot});
  snapshots.push_back(std::move(path));
}

void InputSchedule::clear() {
  events.clear();
  bytes.clear();
  snapshots.clear();
}

namespace {

// A byte at the end of the schedule: in the last event when it has the same
// tick and has not been delivered yet.
void append_byte(int32_t tick, uint8_t byte) {
  std::vector<InputSchedule::Event>& events = scheduled_.events;
  if (next_event_ == events.size() || events.back().tick != tick || events.back().count >= InputSchedule::kSnapshot - 1)
    events.push_back({tick, 0});
  ++events.back().count;
  scheduled_.bytes.push_back(byte);
  if (is_make_code(byte)) ++makes_scheduled_;
}

}  // namespace

void schedule_input(InputSchedule&& input) {
  script_mode_ = true;
  // Its counts must match its bytes and snapshots: delivery indexes by them.
  uint64_t bytes = 0, snapshots = 0;
  for (const InputSchedule::Event& e : input.events) {
    if (e.count == InputSchedule::kSnapshot)
      ++snapshots;
    else
      bytes += e.count;
  }
  if (bytes != input.bytes.size() || snapshots != input.snapshots.size()) {
    input.clear();
    return;
  }
  if (scheduled_.events.empty()) {
    for (uint8_t b : input.bytes) makes_scheduled_ += is_make_code(b) ? 1 : 0;
    scheduled_ = std::move(input);
  } else {
    size_t byte = 0, snapshot = 0;
    for (const InputSchedule::Event& e : input.events) {
      if (e.count == InputSchedule::kSnapshot) {
        scheduled_.add_snapshot(e.tick, std::move(input.snapshots[snapshot++]));
      } else {
        for (uint32_t i = 0; i < e.count; ++i) append_byte(e.tick, input.bytes[byte++]);
      }
    }
  }
  input.clear();
}

void schedule_key_byte(int32_t tick, uint8_t byte) {
  script_mode_ = true;
  append_byte(tick, byte);
}

void schedule_snapshot(int32_t tick, const std::string& path) {
  script_mode_ = true;
  scheduled_.add_snapshot(tick, path);
}

void set_byte_hook(void (*hook)(int32_t tick, uint8_t byte)) { byte_hook_ = hook; }

bool script_mode() { return script_mode_; }
bool input_exhausted() { return script_mode_ && next_event_ == scheduled_.events.size(); }

namespace {

// Can a key press still arrive while something waits for one? Asked at
// every clock read of a wait: counted, never searched.
bool key_can_come() {
  if (script_mode_) return makes_scheduled_ > 0;
  return makes_pending_ > 0 || internal::host_can_type();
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
  while (next_event_ < scheduled_.events.size() && scheduled_.events[next_event_].tick <= tick) {
    const InputSchedule::Event event = scheduled_.events[next_event_++];
    if (event.count == InputSchedule::kSnapshot) {
      write_snapshot(scheduled_.snapshots[next_snapshot_++]);
      continue;
    }
    for (uint32_t i = 0; i < event.count; ++i) {
      const uint8_t byte = scheduled_.bytes[next_byte_++];
      if (is_make_code(byte)) --makes_scheduled_;
      deliver(byte);
    }
  }
  while (!host_pending_.empty() && host_pending_.front().tick <= tick) deliver(pop_host_byte());
  delivering_ = false;
}

bool input_ran_out() { return script_mode_ && next_event_ == scheduled_.events.size() && host_pending_.empty(); }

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
  scheduled_ = InputSchedule{};
  next_event_ = next_byte_ = next_snapshot_ = 0;
  makes_scheduled_ = 0;
  host_pending_.clear();
  makes_pending_ = 0;
  script_mode_ = false;
  capturing_ = false;
  captured_ = -1;
  delivering_ = false;
  byte_hook_ = nullptr;
}

}  // namespace internal
}  // namespace emu
