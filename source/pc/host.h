// The host that shows the emulated display and feeds it keys: an SDL2 window
// or nothing at all (headless). Used by the machine only.
#pragma once

#include <cstdint>

#include "emu.h"

namespace emu::host {

// Opens the window (or headless). With Video::Default, falls back to
// headless with one line on stderr when no display can be opened.
void open(const Options& opt);
bool is_window();
// Pumps events (keys become set-1 bytes through host_key_byte, window close
// becomes request_quit), presents the display if screen memory or the DAC
// changed (at most ~70 times a second), and waits for events up to
// `wait_ms` milliseconds (0: do not wait).
void service(uint32_t wait_ms);
void close();

}  // namespace emu::host
