// The emulated PC: what the DOS machine gave the front end, on a modern OS.
//
// VGA mode 13h memory and DAC ports, BIOS set-mode, the keyboard controller
// with interrupt vector 9, the BIOS tick clock (real or virtual), the far
// heap, DOS-style file names, the console and the C library's rand.
// Everything runs on the program's one thread: keyboard bytes reach vector 9
// only at service points (clock reads and console waits), never in between.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace emu {

// ---- VGA -------------------------------------------------------------------
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64,000

// Segment A000h: the 64,000 visible bytes of mode 13h (the segment is 64 KiB).
extern uint8_t vga_memory[65536];

// BIOS interrupt 10h, function 0: set video mode. 13h clears screen memory to
// 0; 3 is 80 x 25 text. Other modes are recorded but change nothing.
void bios_set_mode(uint8_t mode);
uint8_t video_mode();

// The DAC: 256 entries of red, green, blue, 6 bits each (0..63).
const uint8_t* dac();  // 768 bytes, entry 0 first

// Port I/O. Known ports: 3C7h, 3C8h, 3C9h (DAC), 60h (keyboard data),
// 61h (keyboard control), 20h (interrupt controller command).
void outp(uint16_t port, uint8_t value);
uint8_t inp(uint16_t port);

// ---- Interrupt vectors -----------------------------------------------------
using isr_t = void (*)();
isr_t getvect(int vector);            // DOS int 21h function 35h
void setvect(int vector, isr_t isr);  // DOS int 21h function 25h
void bios_keyboard_isr();             // the system's own interrupt 9 handler
int eoi_count();                      // end-of-interrupt commands seen on port 20h

// ---- Keyboard --------------------------------------------------------------
// Hands one set-1 byte to the keyboard controller: latched on port 60h, then
// vector 9 is called for it (at once; callers are service points).
void keyboard_byte(uint8_t byte);
// A byte from the host keyboard: delivered at the next tick boundary, so
// that a recorded run replays exactly under the virtual clock.
void host_key_byte(uint8_t byte);
// Scheduled input (an input script): delivered at the first clock read that
// returns `tick` or later. Items must come in order of tick. Kept compact,
// whatever the script's length: the bytes of each tick as one run.
struct InputSchedule {
  struct Event {
    int32_t tick;
    uint32_t count;  // the next `count` of `bytes`; kSnapshot: the next of `snapshots`
  };
  static constexpr uint32_t kSnapshot = UINT32_MAX;
  std::vector<Event> events;
  std::vector<uint8_t> bytes;
  std::vector<std::string> snapshots;

  void add_byte(int32_t tick, uint8_t byte);
  void add_snapshot(int32_t tick, std::string path);
  void clear();
};
// Hands a whole schedule over (appended to what is scheduled; `input` is
// left empty).
void schedule_input(InputSchedule&& input);
void schedule_key_byte(int32_t tick, uint8_t byte);
void schedule_snapshot(int32_t tick, const std::string& path);
bool script_mode();      // input comes from a script
bool input_exhausted();  // script mode and nothing left to deliver

// Console input, as the C library's getch(): the pause for a key press.
// With the system's handler on vector 9 it takes a key from the BIOS buffer;
// with another handler installed it takes the next key press straight from
// the keyboard (that press is not given to the handler). It does not wait
// when no key can come: a script that ran out, or headless with no script.
int getch();

// ---- Clock -----------------------------------------------------------------
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // ~18.2065
// BIOS ticks since start. A service point: delivers due input, services the
// host, honours --max-ticks and quit requests. Real clock: a caller reading
// the same tick over and over is put to sleep until the next tick is due.
int32_t clock();
bool virtual_clock();
// Virtual clock: each read advances time by 1 / kVirtualReadsPerTick tick.
inline constexpr int kVirtualReadsPerTick = 16;
// Virtual clock: a run that has not ended this many ticks (an hour of the
// DOS clock) after its input script ran out stops as --max-ticks stops it
// (exit code 6), with one line on standard error. Nothing can type then, so
// a screen that waits for a key would wait for ever, at full speed.
inline constexpr int32_t kTicksAfterInput = 65536;

// Calendar time in seconds (the C library's time()).
int64_t calendar_time();

// ---- Far heap --------------------------------------------------------------
// Zeroed blocks from a heap with an optional limit (--memory). Every block
// records its size, so the picture operations can keep inside it.
void* farmalloc(uint32_t bytes);  // nullptr when the limit is reached
void farfree(void* block);
// Bytes from `p` to the end of the far-heap block or screen segment holding
// it; 0 when `p` is in none of them.
uint32_t block_room(const void* p);
void set_heap_limit(uint64_t bytes);  // 0: none
uint64_t heap_in_use();

// ---- Files -----------------------------------------------------------------
// fopen for data files: for reading, a relative name is taken from the data
// directory and matched case-insensitively there, as DOS did, and only a
// regular file (or a link to one) is opened, without ever blocking: anything
// else fails with errno set to a value file_error() names. Files written
// (the results) keep the given spelling and path, relative to the current
// directory.
std::FILE* dos_fopen(const char* name, const char* mode);
// What a failed dos_fopen's errno means, for a message.
const char* file_error(int err);
// Size in bytes of an open file (0 when unknown), for the cap each kind of
// data file has before it is read.
uint64_t file_bytes(std::FILE* f);
// Where data files are read; empty (the power-on state) is the current
// directory. `origin` says how the folder was chosen, for the messages on
// data files ("given with --data", "found through FIGHTFRONT_DATA"); empty:
// not said.
void set_data_dir(const std::string& dir, const std::string& origin = {});
const std::string& data_dir();
// " in FOLDER (ORIGIN)": the data folder's full path and how it was chosen,
// to end a message on a data file; empty when the origin is not said.
std::string data_place();
// The path under which `name` is found in `dir` (empty: the current
// directory), its exact spelling first, else the same name in another letter
// case; empty when there is none.
std::string dos_find(const std::string& dir, const char* name);

// ---- Console output --------------------------------------------------------
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- C library rand --------------------------------------------------------
// The classic DOS C library generator: state = state * 22695477 + 1,
// result (state >> 16) & 0x7FFF.
void srand(uint32_t seed);
int rand();

// ---- Host link -------------------------------------------------------------
// What the machine asks of the host that shows and feeds it (attached by the
// program before boot; without one the machine is headless and sleeps).
struct HostLink {
  // Pumps events (keys through host_key_byte, a closed window through
  // request_quit), presents a changed display, and waits up to `wait_ms`
  // milliseconds for events (0: do not wait).
  void (*service)(uint32_t wait_ms) = nullptr;
  // True while the host's keyboard can still type (a window is open).
  bool (*can_type)() = nullptr;
  void (*close)() = nullptr;
};
void attach_host(const HostLink& link);

// ---- Machine ---------------------------------------------------------------
struct MachineConfig {
  bool virtual_clock = false;
  uint64_t heap_limit = 0;           // bytes; 0: none
  std::string state = "screen.vga";  // the state file written at exit; empty: none
  bool have_max_ticks = false;
  int32_t max_ticks = 0;     // exit code 6 when the clock reaches it
  std::string input_script;  // the input script's file, for the line when it ran out; may be empty
};

// Powers the machine on: heap limit, clock started. Scheduled input and the
// host are attached before.
void boot(const MachineConfig& config);
const MachineConfig& config();

// Called before the state file is written at exit with the exit code, which
// it may change (the recorder closes its file there). One hook.
void set_exit_hook(int (*hook)(int code));
// Called at the very end of a run, after the state file was written and
// before the host is closed, with the exit code the run ends with (the
// program's closing line). One hook.
void set_end_hook(void (*hook)(int code));
// Called with every byte the keyboard receives and the tick it arrives at.
void set_byte_hook(void (*hook)(int32_t tick, uint8_t byte));

// The seed start-up uses: `seed` when given (`have_seed`), else the low 16
// bits of the calendar time.
void set_startup_seed(bool have_seed, uint32_t seed);
uint32_t startup_seed();

// Ends the run: vector 9 back to the system's handler, the exit hook called,
// the state file written when the configuration names one (exit 5 if that
// fails), the end hook called, the host closed. Never returns.
[[noreturn]] void exit(int code);

// A quit request (window closed, SIGINT, SIGTERM) is acted on at the next
// service point by calling the handler, which must not return; without a
// handler the run ends with exit code 0.
void request_quit();
bool quit_requested();
void set_quit_handler(void (*handler)());

// Called once per tick the clock advances (virtual or real), with the new
// tick; lets other layers keep step with emulated time (the sound mixer).
void set_tick_hook(void (*hook)(int32_t tick));

// The state file's content: screen memory, the DAC, the video mode.
inline constexpr int kStateBytes = 64000 + 768 + 1;  // 64,769
void state_bytes(uint8_t out[kStateBytes]);
// Writes `path` in one piece (temporary name, then rename). False on failure.
bool write_state_file(const std::string& path);
// Indexed PNG of the display with the DAC as palette.
bool write_screen_png(const std::string& path);
// A snapshot of the display: a PNG when `path` ends in ".png" or ".PNG",
// else the state file's bytes. `path` is relative to the current directory
// and reached without following links; the file is created, and only a
// snapshot of this run's own of the same name is replaced. A failure is
// reported on stderr (with the full path) and the run goes on.
void write_snapshot(const std::string& path);

// Tests only: puts the machine back to its power-on state.
void reset_for_tests();

}  // namespace emu
