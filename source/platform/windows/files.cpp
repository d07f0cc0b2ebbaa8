// Files on Windows: the wide calls on the UTF-8 paths, reparse points
// (symbolic links, junctions) standing for POSIX's links, and handles
// shared for deletion so that a file can be removed while it is open.
#include "files.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "system.h"

namespace platform {

using windows::fail;
using windows::widen;

namespace {

// Every file the platform opens is shared for reading and deleting: a
// temporary file can be removed by a quit request while it is written.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle closed when the object goes.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : h_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = other.release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  void reset() {
    if (ok()) {
      const DWORD saved = ::GetLastError();
      ::CloseHandle(h_);
      ::SetLastError(saved);
    }
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

// Opens what `path` names to read its attributes; `follow` false: a reparse
// point itself, not what it points at. Folders open too.
Handle open_entry(const std::wstring& path, DWORD access, bool follow, DWORD share = kShareAll) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return Handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

// What an open handle is: its attributes and reparse tag, and whether it is
// a file on a disk (not a console, pipe or device).
struct Entry {
  DWORD attributes = 0;
  DWORD reparse_tag = 0;
  bool on_disk = false;
  bool directory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  // A symbolic link or a junction: what POSIX calls a link. Other reparse
  // points (files kept in the cloud, deduplicated ones) are files. No tag
  // at all: a link that Wine shows for a symbolic link of the Unix below it.
  bool link() const {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (reparse_tag == IO_REPARSE_TAG_SYMLINK || reparse_tag == IO_REPARSE_TAG_MOUNT_POINT || reparse_tag == 0);
  }
  bool regular() const { return on_disk && !directory() && !link(); }
};

// What the handle `h`, opened on `path`, is. Wine tells a folder that is a
// Unix symbolic link as a reparse point only by its path.
bool entry_of(HANDLE h, const std::wstring& path, Entry& e) {
  e = Entry{};
  e.on_disk = ::GetFileType(h) == FILE_TYPE_DISK;
  if (!e.on_disk) return true;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
    e.attributes = tag.FileAttributes;
    e.reparse_tag = tag.ReparseTag;
  } else if (::GetFileInformationByHandle(h, &info)) {
    e.attributes = info.dwFileAttributes;
  } else {
    return fail();
  }
  const DWORD by_path = ::GetFileAttributesW(path.c_str());
  if (by_path != INVALID_FILE_ATTRIBUTES && (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    e.attributes |= by_path & FILE_ATTRIBUTE_REPARSE_POINT;
  return true;
}

// Whether the owner of the open object is this process's user (or the
// owner its token gives what it makes).
bool owned_by_us(HANDLE h) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
    return false;
  windows::Token token;
  const bool ours = token.read() && token.is_us(owner);
  ::LocalFree(descriptor);
  return ours;
}

// Seconds between 1601 (FILETIME's epoch) and 1970.
constexpr int64_t kEpochSeconds = 11644473600;

FileId id_of(const BY_HANDLE_FILE_INFORMATION& info) {
  const int64_t made =
      (static_cast<int64_t>(info.ftCreationTime.dwHighDateTime) << 32) | info.ftCreationTime.dwLowDateTime;
  return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (made - kEpochSeconds * 10000000) * 100};
}

// Opens `path` for writing with `disposition` (CREATE_NEW, OPEN_EXISTING),
// the reparse point itself: a link there, even one to nowhere, is what is
// there. Not shared for writing. Not ok with errno set: EEXIST for a folder
// in the way, which the system refuses as "access denied".
Handle open_for_writing(const std::wstring& path, DWORD disposition) {
  Handle h(::CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h.ok()) {
    const DWORD error = ::GetLastError();
    errno = error == ERROR_ACCESS_DENIED && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES
                ? EEXIST
                : windows::errno_of(error);
  }
  return h;
}

// The stream for writing on a handle just opened, emptied first when
// `empty`; nullptr with errno set (the handle closed).
std::FILE* writer_on(Handle h, bool empty) {
  if (empty) {
    FILE_END_OF_FILE_INFO end{};
    if (!::SetFileInformationByHandle(h.get(), FileEndOfFileInfo, &end, sizeof end)) {
      fail();
      return nullptr;
    }
  }
  return windows::stream_on(h.release(), _O_WRONLY, "wb");
}

// The tracked temporary files: wide paths, each slot published by its flag
// once its name is written, so that the console's handler thread may read it.
constexpr int kSlots = 8;
constexpr size_t kMaxTrackedPath = 4096;  // UTF-16 units, the terminating zero included
struct Slot {
  wchar_t path[kMaxTrackedPath];
  std::atomic<bool> live;
};
Slot slots_[kSlots];

// FILE_DISPOSITION_INFO_EX, which MinGW-w64's headers give only for a later
// Windows than they are told: delete, with the name gone at once.
constexpr auto kDispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);  // FileDispositionInfoEx
struct DispositionEx {
  DWORD flags;
};
constexpr DWORD kDeleteNow = 0x1 | 0x2;  // FILE_DISPOSITION_FLAG_DELETE | _POSIX_SEMANTICS

}  // namespace

bool link_status(const std::string& path, FileStatus& status) {
  const std::wstring wide = widen(path);
  Handle h = open_entry(wide, FILE_READ_ATTRIBUTES | READ_CONTROL, false);
  if (!h.ok()) h = open_entry(wide, FILE_READ_ATTRIBUTES, false);
  if (!h.ok()) {
    // Something there that cannot even be opened for its attributes (a
    // file in use by the system): a file, as far as can be told.
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) {
      errno = windows::errno_of(error);
      return false;
    }
    status.type = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileType::Directory : FileType::Regular;
    status.mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0644u;
    status.owned = false;
    return true;
  }
  Entry e;
  if (!entry_of(h.get(), wide, e)) return false;
  status.type = e.link()        ? FileType::Link
                : !e.on_disk    ? FileType::Other
                : e.directory() ? FileType::Directory
                                : FileType::Regular;
  // No permission bits here: read-only or not, and others' rights unknown.
  status.mode = (e.attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0644u;
  if (e.directory()) status.mode |= 0111u;
  status.owned = owned_by_us(h.get());
  return true;
}

bool exists(const std::string& path) {
  const int saved = errno;
  const std::wstring wide = widen(path);
  Handle h = open_entry(wide, FILE_READ_ATTRIBUTES, true);
  if (h.ok()) {
    errno = saved;
    return true;
  }
  const DWORD error = ::GetLastError();
  if ((error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) &&
      ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    errno = saved;
    return true;
  }
  errno = windows::errno_of(error);
  return false;
}

bool is_directory(const std::string& path) {
  const std::wstring wide = widen(path);
  Handle h = open_entry(wide, FILE_READ_ATTRIBUTES, true);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (h.ok()) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h.get()) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h.get(), &info))
      attributes = info.dwFileAttributes;
    else
      attributes = 0;
  } else {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED)
      attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      errno = windows::errno_of(error);
      return false;
    }
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  errno = ENOTDIR;
  return false;
}

std::FILE* create_exclusive(const std::string& path, unsigned /*mode*/) {
  const std::wstring wide = widen(path);
  Handle h = open_for_writing(wide, CREATE_NEW);
  if (!h.ok()) return nullptr;
  std::FILE* f = writer_on(std::move(h), false);
  if (f == nullptr) {
    const int saved = errno;
    ::DeleteFileW(wide.c_str());
    errno = saved;
  }
  return f;
}

bool set_mode(std::FILE* /*file*/, unsigned /*mode*/) { return true; }

bool rename_over(const std::string& from, const std::string& to) {
  const std::wstring wide_from = widen(from), wide_to = widen(to);
  // A virus scanner or an indexer may hold a file just written open for a
  // moment: a refusal for that is tried again for up to half a second.
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = ::GetLastError();
    const DWORD target = ::GetFileAttributesW(wide_to.c_str());
    const bool busy = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
                      (target == INVALID_FILE_ATTRIBUTES || (target & FILE_ATTRIBUTE_DIRECTORY) == 0);
    if (!busy || attempt == 10) {
      errno = target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR
                                                                                            : windows::errno_of(error);
      return false;
    }
    ::Sleep(50);
  }
}

bool remove_file(const std::string& path) {
  const std::wstring wide = widen(path);
  if (::DeleteFileW(wide.c_str())) return true;
  // A link to a folder is removed as a folder.
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      ::RemoveDirectoryW(wide.c_str()))
    return true;
  errno = windows::errno_of(error);
  return false;
}

std::FILE* open_file(const std::string& path, const char* mode) {
  std::string binary = mode;
  if (binary.find('b') == std::string::npos) binary += 'b';
  return ::_wfopen(widen(path).c_str(), widen(binary).c_str());
}

std::FILE* open_regular_file(const char* path) {
  // Opening a pipe's client end or a device does not wait; what it is, is
  // checked before anything is read.
  const std::wstring wide = widen(path);
  Handle h(::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok()) {
    fail();
    return nullptr;
  }
  Entry e;
  if (!entry_of(h.get(), wide, e)) return nullptr;
  if (!e.on_disk || e.directory()) {
    errno = kNotRegularFile;
    return nullptr;
  }
  return windows::stream_on(h.release(), _O_RDONLY, "rb");
}

uint64_t file_size(std::FILE* file) {
  LARGE_INTEGER size{};
  const HANDLE h = windows::handle_of(file);
  if (h == INVALID_HANDLE_VALUE || !::GetFileSizeEx(h, &size) || size.QuadPart < 0) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

namespace {

// Opens each folder on the way to the last name of `relative`, from the
// current directory down, as the folder itself and never a link to one;
// `folders` holds them open, shared for neither deleting nor renaming, so
// that none can be swapped for a link until the file is made. `name` is set
// to the path of the file. False with errno set.
bool hold_folders_below(const std::string& relative, std::vector<Handle>& folders, std::wstring& name) {
  if (!below_current_folder(relative)) {
    errno = EINVAL;
    return false;
  }
  std::string walked;
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    if (slash == std::string::npos) {
      const std::string last = relative.substr(start);
      if (last.empty() || last == ".") {
        errno = EINVAL;
        return false;
      }
      name = widen(walked + last);
      return true;
    }
    const std::string part = relative.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    walked += part;
    const std::wstring wide = widen(walked);
    Handle folder = open_entry(wide, FILE_READ_ATTRIBUTES, false, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!folder.ok()) return fail();
    Entry e;
    if (!entry_of(folder.get(), wide, e)) return false;
    if (e.link()) {
      errno = ELOOP;
      return false;
    }
    if (!e.on_disk || !e.directory()) {
      errno = ENOTDIR;
      return false;
    }
    folders.push_back(std::move(folder));
    walked += '/';
  }
}

std::FILE* open_below(const std::string& relative, FileId& id, bool create) {
  std::vector<Handle> folders;
  std::wstring name;
  if (!hold_folders_below(relative, folders, name)) return nullptr;
  Handle h = open_for_writing(name, create ? CREATE_NEW : OPEN_EXISTING);
  if (!h.ok()) return nullptr;
  Entry e;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!entry_of(h.get(), name, e) || !::GetFileInformationByHandle(h.get(), &info) || !e.regular() ||
      (!create && id_of(info) != id)) {
    errno = EEXIST;  // another file than ours stands there now
    return nullptr;
  }
  std::FILE* f = writer_on(std::move(h), !create);
  if (f == nullptr) {
    const int saved = errno;
    if (create) ::DeleteFileW(name.c_str());
    errno = saved;
    return nullptr;
  }
  id = id_of(info);
  return f;
}

}  // namespace

bool file_id(std::FILE* file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (std::fflush(file) != 0) return false;
  const HANDLE h = windows::handle_of(file);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (!::GetFileInformationByHandle(h, &info)) return fail();
  id = id_of(info);
  return true;
}

std::FILE* create_below(const std::string& relative, unsigned /*mode*/, FileId& id) {
  return open_below(relative, id, true);
}

std::FILE* reopen_below(const std::string& relative, const FileId& id) {
  FileId same = id;
  return open_below(relative, same, false);
}

int track_temporary(const std::string& path) noexcept {
  if (path.empty() || path.size() >= kMaxTrackedPath) return -1;  // a UTF-8 byte is at most one UTF-16 unit
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].live.load()) continue;
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), slots_[i].path,
                                        static_cast<int>(kMaxTrackedPath - 1));
    if (n <= 0) return -1;
    slots_[i].path[n] = L'\0';
    slots_[i].live.store(true);
    return i;
  }
  return -1;
}

void untrack_temporary(int& slot) noexcept {
  if (slot >= 0 && slot < kSlots) slots_[slot].live.store(false);
  slot = -1;
}

void remove_temporary_files() noexcept {
  // Open files too: they were made shared for deleting. Their names go at
  // once where the file system can (POSIX semantics, Windows 10 1709 and
  // later); elsewhere when the last handle closes, as the program ends.
  for (Slot& slot : slots_) {
    if (!slot.live.load()) continue;
    HANDLE h =
        ::CreateFileW(slot.path, DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DispositionEx gone{kDeleteNow};
    const bool removed =
        h != INVALID_HANDLE_VALUE && ::SetFileInformationByHandle(h, kDispositionEx, &gone, sizeof gone);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!removed) ::DeleteFileW(slot.path);
  }
}

}  // namespace platform
