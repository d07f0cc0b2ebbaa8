// What fightfront-preview and its caller agree on: the exit code by which
// the preview says that its window was closed (a key or the pause end it
// with 0), on which the caller ends as on the players' quit; and the longest
// --pause it takes, which the caller checks before the first title.
#pragma once

namespace common {

inline constexpr int kPreviewWindowClosed = 10;
inline constexpr int kPreviewLongestPause = 86400;  // seconds: a day

}  // namespace common
