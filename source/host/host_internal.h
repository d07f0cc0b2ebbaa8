// Wiring between the host dispatcher and the two hosts; not for other layers.
#pragma once

#include <cstdint>
#include <string>

#include "host.h"

namespace host::internal {

// SIGINT, SIGTERM or SIGHUP arrived and is not yet a quit request.
bool signal_pending();

// The window host. window_open fails with `why` set when there is no display.
bool window_open(const HostConfig& config, std::string& why);
void window_service(uint32_t wait_ms);
void window_close();

void headless_service(uint32_t wait_ms);

// Where the 4:3 picture goes in a window of w x h pixels: the largest
// integer multiple of 320 x 240 that fits, centred; scaled down, still 4:3,
// when not even 320 x 240 fits.
struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
PictureRect picture_rect(int window_w, int window_h);

// A file name "screenshot-YYYYMMDD-HHMMSS[-n].png" in the current directory
// that did not exist, created empty so no later writer takes it; empty when
// none could be made.
std::string reserve_screenshot_name(int64_t calendar_seconds);

}  // namespace host::internal
