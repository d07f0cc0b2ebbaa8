// What fightfront-preview and its caller agree on: the exit code by which
// the preview says that its window was closed (a key or the pause end it
// with 0), on which the caller ends as on the players' quit; and the
// preview's pauses and the --pause it takes, which the caller checks before
// the first title and keeps to when there is no preview to run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace common {

inline constexpr int kPreviewWindowClosed = 10;

// Seconds: without --pause; the idle demo's at most, so that the attract
// loop moves on; the longest --pause, a day.
inline constexpr uint32_t kPreviewPause = 30;
inline constexpr uint32_t kPreviewDemoPause = 8;
inline constexpr uint32_t kPreviewLongestPause = 86400;

// A whole number from 0 to `max` written in one to ten decimal digits, and
// nothing else (no sign, no blanks): --pause and the preview's --scale.
constexpr bool parse_whole_number(std::string_view text, uint32_t max, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// How long the preview shows a set-up, in seconds: `pause`, and for the
// idle demo at most kPreviewDemoPause.
constexpr uint32_t preview_seconds(uint32_t pause, bool demo) {
  return demo ? std::min(pause, kPreviewDemoPause) : pause;
}

}  // namespace common
