// What the Windows files of the platform share: paths between the
// program's UTF-8 and the system's UTF-16, the system's errors as errno
// values, C streams on system handles, this process's user, and the event a
// quit request sets.
// Not a concern of its own: included by the files of this folder only.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: the other headers of the system need its types.
// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <timeapi.h>
// clang-format on

#include <cstdio>
#include <string>
#include <string_view>

namespace platform::windows {

// UTF-8 to UTF-16 for the system's wide calls; bytes that are no UTF-8
// become U+FFFD, which names no file the program made.
std::wstring widen(std::string_view text);
// UTF-16 from the system to UTF-8, with '\' between folders made '/' when
// `slashes` (paths are the program's own text with '/'); an unpaired
// surrogate becomes U+FFFD.
std::string narrow(std::wstring_view text, bool slashes = false);

// A path the system gave, as the program's text: UTF-8, '/' between
// folders, without the "\\?\" that long paths come with.
std::string system_path(std::wstring path);
// The running program's executable (GetModuleFileNameW) as the program's
// text; empty when it cannot be told.
std::string module_path();

// The errno value (as files.h names them) for a system error code.
int errno_of(DWORD error);
// errno set from GetLastError(); returns false, for `return fail();`.
bool fail();

// A C stream on `handle` with `flags` (_O_RDONLY, _O_WRONLY) and the fopen
// `mode` ("rb", "wb"); the handle belongs to the stream from then on.
// nullptr with errno set, the handle closed.
std::FILE* stream_on(HANDLE handle, int flags, const char* mode);

// The system handle under a C stream, INVALID_HANDLE_VALUE for none.
HANDLE handle_of(std::FILE* file);

// The user this process runs as, and the owner its token gives what it
// makes (the Administrators group for an elevated one).
struct Token {
  alignas(8) unsigned char user[256] = {};
  alignas(8) unsigned char owner[256] = {};
  PSID user_sid() const { return reinterpret_cast<const TOKEN_USER*>(user)->User.Sid; }
  PSID owner_sid() const { return reinterpret_cast<const TOKEN_OWNER*>(owner)->Owner; }
  // Reads both from this process's token; false with GetLastError() set.
  bool read();
  // `sid` is the user or that owner (read() first).
  bool is_us(PSID sid) const { return ::EqualSid(sid, user_sid()) || ::EqualSid(sid, owner_sid()); }
};

// Set by every quit request (signals.cpp): the sleeps of clock.cpp wait on
// it too, so that a request cuts them short. Auto-reset: one request wakes
// one sleep.
HANDLE quit_event();

}  // namespace platform::windows
