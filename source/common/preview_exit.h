// The exit code by which fightfront-preview says that its window was closed
// (a key or the pause end it with 0): its caller then ends as on the
// players' quit.
#pragma once

namespace common {

inline constexpr int kPreviewWindowClosed = 10;

}  // namespace common
