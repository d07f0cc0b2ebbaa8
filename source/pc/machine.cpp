// The machine as a whole: boot, the end of a run with its state file, quit
// requests, and the power-on state for tests.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "emu.h"
#include "host.h"
#include "machine_internal.h"
#include "script.h"

namespace emu {

namespace {

Options options_;
// Set at the end of boot, once the host is open; exit writes the state file only when this is set.
bool booted_ = false;
bool host_opened_ = false;
bool recording_ = false;
bool quit_requested_ = false;
bool exiting_ = false;
bool in_quit_handler_ = false;
void (*quit_handler_)() = nullptr;

}  // namespace

const Options& options() { return options_; }

uint32_t startup_seed() {
  if (options_.have_seed) return options_.seed;
  // Without a given seed the clock supplies only its low 16 bits, so the result lies in 0 to
  // 65535.
  return static_cast<uint32_t>(calendar_time() & 0xFFFF);
}

void boot(const Options& opt) {
  options_ = opt;
  // Done before the script and the record file are opened, so relative names for those, and for
  // the state file at exit, resolve against this folder.
  if (!opt.data_dir.empty() && chdir(opt.data_dir.c_str()) != 0) {
    std::fprintf(stderr, "fightfront: --data %s: %s\n", opt.data_dir.c_str(), std::strerror(errno));
    std::exit(64);
  }
  set_heap_limit(opt.memory_kb * 1024);

  if (!opt.input.empty()) {
    // The whole script is parsed before its first item is scheduled; items then go in by file
    // order, which keeps the bytes of one tick in sequence.
    std::vector<ScriptItem> items;
    std::string error;
    if (!load_script(opt.input, items, error)) {
      std::fprintf(stderr, "fightfront: %s\n", error.c_str());
      std::exit(64);
    }
    for (const ScriptItem& item : items) {
      if (item.kind == ScriptItem::Kind::Byte)
        schedule_key_byte(item.tick, item.byte);
      else
        schedule_snapshot(item.tick, item.path);
    }
  }
  if (!opt.record.empty()) {
    if (!record_open(opt.record)) {
      std::fprintf(stderr, "fightfront: cannot create the record file %s: %s\n", opt.record.c_str(),
                   std::strerror(errno));
      std::exit(5);
    }
    recording_ = true;
  }

  const bool virtual_clock =
      opt.clock == Options::Clock::Virtual || (opt.clock == Options::Clock::Default && !opt.input.empty());
  // An explicit clock choice wins; left at Default, the clock is virtual exactly when an input
  // script is given.
  host::open(opt);
  host_opened_ = true;
  booted_ = true;
  internal::clock_start(virtual_clock);
}

void exit(int code) {
  if (exiting_) std::_Exit(code);  // a failure while ending: end at once
  // Set before the steps below, so that check_quit does nothing from here on and a nested call
  // takes the _Exit path above.
  exiting_ = true;
  // Never leave vector 9 pointing into the ended program.
  setvect(9, bios_keyboard_isr);
  std::fflush(stdout);
  if (recording_ && !record_close()) {
    std::fprintf(stderr, "fightfront: cannot write the record file %s\n", options_.record.c_str());
    // A failed recording changes the exit code, exit(0) ending with 5, but the state file is still
    // written and the host still closed.
    code = 5;
  }
  if (booted_ && !write_state_file(options_.state)) {
    std::fprintf(stderr, "fightfront: cannot write the state file %s: %s\n", options_.state.c_str(),
                 std::strerror(errno));
    code = 5;
  }
  if (host_opened_) host::close();
  std::fflush(stdout);
  std::exit(code);
}

void request_quit() { quit_requested_ = true; }
bool quit_requested() { return quit_requested_; }
void set_quit_handler(void (*handler)()) { quit_handler_ = handler; }

void state_bytes(uint8_t out[kStateBytes]) {
  std::memcpy(out, vga_memory, 64000);
  // The 768 DAC bytes follow the 64000 screen bytes, filling 64000 to 64767; the mode is the
  // single byte after them.
  std::memcpy(out + 64000, dac(), 768);
  out[64768] = video_mode();
}

bool write_state_file(const std::string& path) {
  static uint8_t bytes[kStateBytes];
  state_bytes(bytes);
  return replace_file(path, bytes, kStateBytes);
}

void reset_for_tests() {
  internal::vga_reset();
  internal::keyboard_reset();
  internal::heap_reset();
  internal::clock_reset(true);
  options_ = Options{};
  booted_ = false;
  host_opened_ = false;
  recording_ = false;
  quit_requested_ = false;
  exiting_ = false;
  in_quit_handler_ = false;
  quit_handler_ = nullptr;
  srand(1);
}

namespace internal {

bool booted() { return booted_; }
bool host_opened() { return host_opened_; }
bool recording() { return recording_; }

void check_quit() {
  // The handler may itself reach a service point, so a request is ignored while it runs and once
  // exit has begun.
  if (!quit_requested_ || in_quit_handler_ || exiting_) return;
  in_quit_handler_ = true;
  if (quit_handler_ != nullptr) quit_handler_();
  // Inside this namespace the name means emu::exit, which ends the recording and writes the state
  // file, not the C library's function.
  exit(0);
}

}  // namespace internal
}  // namespace emu
