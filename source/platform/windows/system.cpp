/*
 * Converts text and paths between UTF-8 and UTF-16, turns system error codes into errno values,
 * and ties C streams to system handles. Text is measured by a first system call and converted by a
 * second; paths from the system also lose their long-path prefix and get forward slashes. Errors
 * pass through the thread's last error or errno, so cleanup after a failure must not overwrite
 * them before the caller reads them.
 */
#include "system.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace platform::windows {

std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  // The length is passed, so no terminator is counted or written; a result of 0 leaves the string
  // empty.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string narrow(std::wstring_view text, bool slashes) {
  if (text.empty()) return {};
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  // Done on the UTF-8 bytes: those of a longer character are all 80h or above, so none is mistaken
  // for a backslash.
  if (slashes)
    for (char& c : out)
      if (c == '\\') c = '/';
  return out;
}

std::string system_path(std::wstring path) {
  // Tested first, as the shorter prefix matches here too: \\?\UNC\srv\share becomes //srv/share,
  // where dropping only 4 characters would give UNC/srv/share.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
    path = L"\\\\" + path.substr(8);
  else if (path.rfind(L"\\\\?\\", 0) == 0)
    path = path.substr(4);
  return narrow(path, true);
}

std::string module_path() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return {};
    // A path cut short returns the full buffer size, so only a smaller n is a whole path. The
    // buffer doubles from 260 and the last try has 33280.
    if (n < exe.size()) {
      exe.resize(n);
      return system_path(exe);
    }
    if (exe.size() >= 32768) return {};
    exe.resize(exe.size() * 2);
  }
}

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NOT_READY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_CANT_ACCESS_FILE:
      return ELOOP;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    // Takes ERROR_SUCCESS too, so fail() never leaves errno at 0.
    default:
      return EIO;
  }
}

// Call it right after the failed call, before another can change the last error.
bool fail() {
  errno = errno_of(::GetLastError());
  return false;
}

std::FILE* stream_on(HANDLE handle, int flags, const char* mode) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    const int saved = errno;
    ::CloseHandle(handle);
    errno = saved;
    return nullptr;
  }
  std::FILE* f = ::_fdopen(fd, mode);
  if (f == nullptr) {
    const int saved = errno;
    ::_close(fd);
    errno = saved;
  }
  return f;
}

HANDLE handle_of(std::FILE* file) {
  if (file == nullptr) return INVALID_HANDLE_VALUE;
  const int fd = ::_fileno(file);
  return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// The SID pointers filled in point into these same buffers, so a copied Token still refers to the
// one that was read.
bool Token::read() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  const bool ok = ::GetTokenInformation(token, TokenUser, user, sizeof user, &size) &&
                  ::GetTokenInformation(token, TokenOwner, owner, sizeof owner, &size);
  const DWORD error = ::GetLastError();
  ::CloseHandle(token);
  ::SetLastError(error);
  return ok;
}

}  // namespace platform::windows
