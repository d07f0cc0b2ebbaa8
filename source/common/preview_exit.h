#pragma once

inline constexpr int kPreviewWindowClosed = 10;
