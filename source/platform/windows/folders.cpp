// Folders on Windows: the executable's (GetModuleFileNameW), the user's
// known folders (SHGetKnownFolderPath), listing (FindFirstFileExW) and
// resolving (GetFinalPathNameByHandleW), every path given back with '/'.
#include "folders.h"

#include <cerrno>

#include "files.h"
#include "system.h"

namespace platform {

using windows::narrow;
using windows::widen;

namespace {

// A known folder of the user's, with '/' between folders; empty when the
// system tells none.
std::string known_folder(REFKNOWNFOLDERID which) {
  // Null from the start, because the buffer is freed below whether or not the call succeeds, and
  // CoTaskMemFree ignores null. Trailing slashes are then dropped down to three characters, so
  // "C:/" keeps its slash.
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(which, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr)
    folder = narrow(path, true);
  ::CoTaskMemFree(path);
  while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
  return folder;
}

// An empty base stays empty, so a known folder the system can't tell yields an empty path and not
// "/name" at the root of the drive.
std::string below(const std::string& base, const std::string& rest) { return base.empty() ? base : base + "/" + rest; }

}  // namespace

std::string program_folder() {
  const std::string path = windows::module_path();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string settings_folder(const std::string& program) {
  return below(known_folder(FOLDERID_RoamingAppData), program);
}
std::string data_folder(const std::string& program) {
  return below(known_folder(FOLDERID_RoamingAppData), program + "/data");
}
std::string state_folder(const std::string& program) { return below(known_folder(FOLDERID_LocalAppData), program); }

// Only the first two characters count: a leading separator of either kind, or an ASCII letter and
// a colon.
bool is_absolute(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool list_folder(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::string pattern = dir;
  if (!pattern.empty() && pattern.find_last_of(kFolderSeparators) != pattern.size() - 1) pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW found;
  HANDLE h = ::FindFirstFileExW(widen(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    // Read before is_directory and exists, whose own system calls can replace it.
    const DWORD error = ::GetLastError();
    // Nothing at all, not even "." (the root of a drive): an empty folder.
    if (error == ERROR_FILE_NOT_FOUND && is_directory(dir.empty() ? "." : dir)) return true;
    // A file in the folder's place: "not a folder", as POSIX says.
    errno = error != ERROR_FILE_NOT_FOUND && exists(dir) && !is_directory(dir) ? ENOTDIR : windows::errno_of(error);
    return false;
  }
  // The search call has already filled `found` with the first entry, so it is handled before the
  // next is fetched.
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (::FindNextFileW(h, &found));
  // The loop stops at the end of the folder and on a failure alike; only this code tells them
  // apart, and FindClose could overwrite it. After a failure `names` holds the entries read so
  // far.
  const DWORD error = ::GetLastError();
  ::FindClose(h);
  if (error != ERROR_NO_MORE_FILES) {
    errno = windows::errno_of(error);
    return false;
  }
  return true;
}

std::string real_path(const std::string& path) {
  // Backup semantics let a folder be opened, and links are followed, so the handle is on the final
  // target.
  HANDLE h = ::CreateFileW(widen(path.empty() ? "." : path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    windows::fail();
    return {};
  }
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, resolved.data(), static_cast<DWORD>(resolved.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // On success the length excludes the terminating zero; with too small a buffer it is the size
  // needed, zero included. For a path of 300 units the first call gives 301, the buffer grows to
  // 302 and the second call gives 300.
  if (n >= resolved.size()) {
    resolved.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, resolved.data(), static_cast<DWORD>(resolved.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  const DWORD error = ::GetLastError();
  ::CloseHandle(h);
  if (n == 0 || n >= resolved.size()) {
    errno = windows::errno_of(error);
    return {};
  }
  resolved.resize(n);
  return windows::system_path(resolved);
}

}  // namespace platform
