// Files: what is at a path, creating a file exclusively, replacing one by
// renaming over it, opening only regular files for reading, removing, and
// the temporary files a signal removes. Paths are the program's own text,
// UTF-8 ('/' between folders; Windows takes '\\' too); errors are errno
// values as POSIX names them (a system with other error codes maps its own
// onto them), plus kNotRegularFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// errno after a file was refused because it exists and is no regular file.
// No system error has this value.
inline constexpr int kNotRegularFile = 1 << 20;

// The longest name of one file or folder (a path's last part) that every
// system the program runs on takes, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;

// The characters that end a folder's name in a path: '/', and on Windows
// '\\' too (for std::string::find_last_of).
#if defined(_WIN32)
inline constexpr char kFolderSeparators[] = "/\\";
#else
inline constexpr char kFolderSeparators[] = "/";
#endif

// What a path names.
enum class FileType { Regular, Directory, Link, Other };  // Other: a device, pipe or socket
struct FileStatus {
  FileType type = FileType::Other;
  unsigned mode = 0;   // permission bits, 0777 at most (rwx for owner, group, others)
  bool owned = false;  // owned by the user the program runs as
};

// What is at `path`, the link itself when it is a symbolic link (lstat).
// False with errno set when nothing can be told: ENOENT when nothing is
// there.
bool link_status(const std::string& path, FileStatus& status);
// Something is at `path`, links followed (stat). errno is left alone when
// true and set when false.
bool exists(const std::string& path);
// `path` is a folder or a link to one; else false with errno set (ENOTDIR
// for something that is no folder).
bool is_directory(const std::string& path);

// Creates `path` and opens it for writing ("wb"), only if nothing of that
// name exists and never through a symbolic link (O_CREAT | O_EXCL |
// O_NOFOLLOW): a file, folder or link planted there, even a link to
// nowhere, makes it fail with EEXIST. `mode`: the new file's permission
// bits, less the umask (no effect where files have none). The file is made
// so that it can be removed while it is open (remove_temporary_files needs
// nothing closed). nullptr with errno set on failure, no file left.
std::FILE* create_exclusive(const std::string& path, unsigned mode);

// Sets the permission bits of the open file (fchmod); false with errno set.
// Where files have no such bits, true and nothing changes.
bool set_mode(std::FILE* file, unsigned mode);

// Puts the file `from` in the place of `to` in one step: a reader of `to`
// finds the old file or the new one, never neither or a part. `to` may
// exist (it is replaced; a symbolic link there is replaced as a link) but
// must not be a folder. Both in one folder (or one file system). False with
// errno set; then both are as they were.
bool rename_over(const std::string& from, const std::string& to);

// Removes the file (or link) `path`; false with errno set.
bool remove_file(const std::string& path);

// Opens `path` as std::fopen opens it with `mode`, always in binary (no
// line ends rewritten, on any system): for the files the program writes
// outright. nullptr with errno set.
std::FILE* open_file(const std::string& path, const char* mode);

// Opens `path` for reading ("rb") when it is a regular file or a link to
// one. Opened without blocking and checked before anything is read, so a
// pipe, a device or a directory never holds the caller up: nullptr with
// errno kNotRegularFile for those, errno from the system otherwise.
std::FILE* open_regular_file(const char* path);
// The size in bytes of the open file; 0 when it cannot be told.
uint64_t file_size(std::FILE* file);

// ---- Files below the current directory, reached without following links -------------
// For results that a shared script names (snapshots): `relative` is a path
// of names below the current directory ('/' between them, no "..", not
// absolute), walked one name at a time so that no symbolic link on the way,
// planted before or during the run, can lead the write anywhere else.

// `relative` is such a path: not empty, not absolute, no ".." among its
// names; on Windows also no '\\' (only '/' separates its names there) and
// no ':' (a drive, or a stream of a file). Checks the text only.
bool below_current_folder(std::string_view relative);

// Which file a path named, to know it again: its place on the disk and the
// time of its last change, so that a file removed and another made under
// the same name (which may get the same place) is not taken for it.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  // Nanoseconds since 1970 of the last change of data or status; on Windows
  // of the file's making (NTFS may move its change time when the last handle
  // closes, and the file numbers it gives count their reuse).
  int64_t changed_ns = 0;
  bool operator==(const FileId&) const = default;
};

// The open file's FileId, after writing out what its stream holds; false
// with errno set.
bool file_id(std::FILE* file, FileId& id);

// Creates the file `relative` and opens it for writing ("wb"): every folder
// on the way must exist and be a folder, not a link to one, and nothing of
// the file's name may exist (O_CREAT | O_EXCL | O_NOFOLLOW). `mode` as for
// create_exclusive; `id` is set to the new file. nullptr with errno set on
// failure: ENOENT a folder on the way is missing, ELOOP or ENOTDIR a link
// or a file stands in a folder's place, EEXIST the file exists. Take the
// id again (file_id) after writing.
std::FILE* create_below(const std::string& relative, unsigned mode, FileId& id);

// Opens the file `relative`, emptied, for writing ("wb"), when it is still
// the file `id` (one that create_below made), reached as create_below
// reaches it. nullptr with errno set otherwise: EEXIST when another file
// stands at that name now. Take the id again (file_id) after writing.
std::FILE* reopen_below(const std::string& relative, const FileId& id);

// ---- Temporary files a signal removes --------------------------------------------------
// A write that puts a temporary file beside its result names the file here
// while it exists, so that a signal that ends the run at once leaves no
// temporary file behind. A few at a time (8); beyond that, -1 and the file
// is not removed by a signal. A path longer than the system's longest path
// is not tracked either.
int track_temporary(const std::string& path) noexcept;
// Stops tracking (the file was renamed or removed); sets `slot` to -1.
void untrack_temporary(int& slot) noexcept;
// Removes the tracked files. Safe in a signal handler (and in another
// thread, where a system delivers requests there).
void remove_temporary_files() noexcept;

}  // namespace platform
