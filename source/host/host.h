// The host that shows the emulated display and feeds it keys: an SDL2 window
// or nothing at all (headless). The program opens it and attaches it to the
// machine, which services it at every service point.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls.h"

namespace host {

// How the 4:3 picture fills a window or the screen: the largest whole
// multiple of 320 x 240 that fits, or the largest 4:3 picture that fits.
enum class Scaling { Integer, Fit };

struct HostConfig {
  enum class Video { Default, Window, Headless } video = Video::Default;
  // Window size: scale x 320 pixels wide, 4:3 picture; 0 picks the largest
  // whole scale whose window fits in about three quarters of the display.
  int scale = 0;
  Scaling scaling = Scaling::Integer;
  bool fullscreen = false;
  KeyBindings keys = default_key_bindings();
  // The pad each player wants, by SDL's GUID or name; empty: pads go to the
  // players in the order they are connected.
  std::array<std::string, kPlayers> pads;
  // A file of SDL game-controller mappings to add to SDL's own, or empty.
  std::string pad_mappings;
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
// Pumps events (keys and pads become set-1 bytes through
// emu::host_key_byte, window close becomes emu::request_quit), presents the
// part of the display that changed (at most ~70 times a second), and waits
// for events up to `wait_ms` milliseconds (0: do not wait).
void service(uint32_t wait_ms);
void close();

}  // namespace host
