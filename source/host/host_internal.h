// Wiring between the host dispatcher and the two hosts; not for other layers.
#pragma once

#include <cstdint>
#include <string>

#include "host.h"
#include "picture.h"

namespace host::internal {

// SIGINT, SIGTERM or SIGHUP arrived and is not yet a quit request.
bool signal_pending();

// The window host. window_open fails with `why` set when there is no display.
bool window_open(const HostConfig& config, std::string& why);
void window_service(uint32_t wait_ms);
void window_close();

void headless_service(uint32_t wait_ms);

// The window's scale: `wanted` (0: none asked for) within the largest whole
// scale whose window fits in the usable area of `usable_w` x `usable_h`
// pixels; without a wish, the largest whose window fits in three quarters
// of it. At least 1. `too_large` tells that the wish did not fit.
int window_scale(int wanted, int usable_w, int usable_h, bool& too_large);

// The window's icon: character 1's face, the 50 x 50 cell at the top left of
// "FACE.GRH", in the colours of "pal", colour 0 clear; read through the
// machine's DOS-style file names. False when either file cannot give it.
inline constexpr int kIconSize = 50;
bool face_icon(uint8_t rgba[kIconSize * kIconSize * 4]);

// A file name "screenshot-YYYYMMDD-HHMMSS[-n].png" in the current directory
// that did not exist, created empty so no later writer takes it; empty when
// none could be made.
std::string reserve_screenshot_name(int64_t calendar_seconds);

// Virtual game pads driven from a file, for tests of the whole program
// (FIGHTFRONT_PAD_SCRIPT). Lines "MS attach N [NAME]", "MS detach N",
// "MS N BUTTON down|up", "MS N AXIS VALUE", MS in milliseconds from the
// window's opening, in order; SDL's button and axis names.
bool virtual_pads_load(const std::string& path, std::string& error);
// Acts on every line due at `ms`; returns when the next one is due
// (UINT64_MAX: none).
uint64_t virtual_pads_run(uint64_t ms);
void virtual_pads_close();

}  // namespace host::internal
