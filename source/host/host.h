// The host that shows the emulated display and feeds it keys: an SDL2 window
// or nothing at all (headless). The program opens it and attaches it to the
// machine, which services it at every service point.
#pragma once

#include <cstdint>

namespace host {

struct HostConfig {
  enum class Video { Default, Window, Headless } video = Video::Default;
  int scale = 3;  // window size: scale x 320 wide, 4:3 picture
  bool fullscreen = false;
};

// Turns SIGINT, SIGTERM and SIGHUP into quit requests (a second one ends
// the program at once, its temporary files removed), and ignores SIGPIPE.
// Start-up calls it first, so that a signal during start-up ends the run as
// one during the menu does; open() calls it too.
void install_signal_handlers();
// Opens the window (or headless). With Video::Default, falls back to
// headless with one line on stderr when no display can be opened.
void open(const HostConfig& config);
bool is_window();
// Pumps events (keys become set-1 bytes through emu::host_key_byte, window
// close becomes emu::request_quit), presents the display if screen memory or
// the DAC changed (at most ~70 times a second), and waits for events up to
// `wait_ms` milliseconds (0: do not wait).
void service(uint32_t wait_ms);
void close();

}  // namespace host
