// The machine as a whole: boot, the end of a run with its state file, quit
// requests, and the power-on state for tests.
#include "machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine_internal.h"

namespace emu {

namespace {

MachineConfig config_;
HostLink host_;
bool booted_ = false;
bool quit_requested_ = false;
// Set on entry to exit() and cleared only by reset_for_tests(). While it is set, check_quit() does
// nothing and a second exit() ends the process on the spot.
bool exiting_ = false;
bool in_quit_handler_ = false;
void (*quit_handler_)() = nullptr;
int (*exit_hook_)(int) = nullptr;
void (*end_hook_)(int) = nullptr;
bool have_seed_ = false;
uint32_t seed_ = 0;

}  // namespace

const MachineConfig& config() { return config_; }

void attach_host(const HostLink& link) { host_ = link; }

void set_startup_seed(bool have_seed, uint32_t seed) {
  have_seed_ = have_seed;
  seed_ = seed;
}

uint32_t startup_seed() {
  if (have_seed_) return seed_;
  // Keeps the low 16 bits, 0 to 65535. The time is read afresh on each call, so two calls a second
  // apart give different seeds.
  return static_cast<uint32_t>(calendar_time() & 0xFFFF);
}

void boot(const MachineConfig& config) {
  config_ = config;
  set_heap_limit(config.heap_limit);
  booted_ = true;
  // Restarts the tick count at 0 but leaves the tick hook and scheduled input alone, so both may
  // be set before boot.
  internal::clock_start(config.virtual_clock);
}

void set_exit_hook(int (*hook)(int code)) { exit_hook_ = hook; }
void set_end_hook(void (*hook)(int code)) { end_hook_ = hook; }

void exit(int code) {
  if (exiting_) std::_Exit(code);  // a failure while ending: end at once
  exiting_ = true;
  // Never leave vector 9 pointing into the ended program.
  setvect(9, bios_keyboard_isr);
  std::fflush(stdout);
  if (exit_hook_ != nullptr) code = exit_hook_(code);
  // The default configuration already names a state file, so without the booted_ test a run that
  // ended before boot would write one. A failed write replaces even the exit hook's code with 5.
  if (booted_ && !config_.state.empty() && !write_state_file(config_.state)) {
    std::fprintf(stderr, "fightfront: cannot write the state file %s: %s\n", config_.state.c_str(), file_error(errno));
    code = 5;
  }
  if (end_hook_ != nullptr) end_hook_(code);
  if (host_.close != nullptr) host_.close();
  std::fflush(stdout);
  std::exit(code);
}

void request_quit() { quit_requested_ = true; }
bool quit_requested() { return quit_requested_; }
void set_quit_handler(void (*handler)()) { quit_handler_ = handler; }

void reset_for_tests() {
  internal::vga_reset();
  internal::keyboard_reset();
  internal::heap_reset();
  internal::snapshots_reset();
  internal::clock_reset(true);
  config_ = MachineConfig{};
  host_ = HostLink{};
  booted_ = false;
  quit_requested_ = false;
  exiting_ = false;
  in_quit_handler_ = false;
  quit_handler_ = nullptr;
  exit_hook_ = nullptr;
  end_hook_ = nullptr;
  have_seed_ = false;
  seed_ = 0;
  set_data_dir({});
  srand(1);
}

namespace internal {

bool booted() { return booted_; }

void host_service(uint32_t wait_ms) {
  if (host_.service != nullptr) host_.service(wait_ms);
}
bool host_attached() { return host_.service != nullptr; }
// False without a host, which lets getch() return 0 instead of waiting when no key press is
// pending.
bool host_can_type() { return host_.can_type != nullptr && host_.can_type(); }

void check_quit() {
  // A quit handler or exit hook may read the clock, which leads back here. Without these guards
  // the handler would be entered again, or a nested exit() would cut the ending short before the
  // state file is written.
  if (!quit_requested_ || in_quit_handler_ || exiting_) return;
  in_quit_handler_ = true;
  if (quit_handler_ != nullptr) quit_handler_();
  exit(0);
}

}  // namespace internal
}  // namespace emu
