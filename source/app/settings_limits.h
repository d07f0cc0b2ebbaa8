// The settings file's limits, checked before the TOML library sees it.
//
// Debian's toml++ parses dotted keys and table names recursively (tens of
// thousands of levels overflow the stack) and reaches an unreachable branch
// on some characters above U+00A0 where white space may stand. So a file
// goes to it only when it is at most kMaxSettingsBytes long, no key path
// (table names and dotted keys together, inline tables and arrays counted as
// levels too) is deeper than kMaxSettingsLevels, and nothing but ASCII stands
// outside strings and comments, as TOML itself requires.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

inline constexpr size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr int kMaxSettingsLevels = 8;

// The part of `text` that may be handed to the TOML library: all of it for a
// file within the limits. A file over them gives false and `error` as
// "FILE:LINE: what is wrong". A file this scanner cannot follow gives true
// and only its text up to the first character it could not follow: the
// library then reports that file's first syntax error itself, having seen
// nothing this scanner did not check.
bool settings_within_limits(std::string_view text, const std::string& file_name, std::string_view& checked,
                            std::string& error);

}  // namespace app
