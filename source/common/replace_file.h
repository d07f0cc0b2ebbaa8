// Writing a result file in one piece, safely in a folder other users can
// write to.
//
// The file is written under a temporary name beside the target,
//
//     TARGET.fightfront-XXXXXX.tmp     (XXXXXX: six random letters and digits)
//
// created only if no file of that name exists and never through a symbolic
// link, then renamed over the target. So a file or link planted by someone
// else can neither receive the data nor be overwritten, and a reader of the
// target finds the old file or the new one, never a part. A new file gets
// mode 0666 less the umask; a replaced one keeps its permission bits. A
// target that is a symbolic link is replaced as a link (the file it points
// at is left alone); a target that exists and is no regular file (a
// directory, device, pipe or socket) is not replaced. A signal that ends the
// run at once removes the temporary files of writes under way
// (platform::remove_temporary_files).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "files.h"

namespace common {

// errno after a file was refused because it exists and is no regular file
// (the platform's value); error_text() gives its meaning.
inline constexpr int kNotRegularFile = platform::kNotRegularFile;

// strerror(err), or the meaning of kNotRegularFile.
const char* error_text(int err);

// A file being written in one piece.
class OnePieceFile {
 public:
  OnePieceFile() = default;
  ~OnePieceFile() { abandon(); }
  OnePieceFile(const OnePieceFile&) = delete;
  OnePieceFile& operator=(const OnePieceFile&) = delete;

  // Checks the target and creates the temporary file. False with errno set
  // (kNotRegularFile for a target that is no regular file).
  bool open(const std::string& path);
  // The stream to write to while the file is open.
  std::FILE* stream() const { return stream_; }
  // Flushes and closes the stream and renames the file over the target.
  // False with errno set when any write, the close or the rename failed:
  // the temporary file is removed and the target left as it was.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was.
  void abandon();

 private:
  std::FILE* stream_ = nullptr;
  std::string target_;
  std::string temp_;
  bool keep_mode_ = false;
  unsigned mode_ = 0;  // permission bits of the replaced file
  int slot_ = -1;      // in the platform's list of temporary files a signal removes
};

// Creates a new file named `prefix` + ".fightfront-XXXXXX.tmp" (six random
// letters and digits; `prefix` may end in a folder) for writing, as a write
// in one piece creates its temporary file, and puts its name in `name`.
// nullptr with errno set when none can be made.
std::FILE* create_temporary(const std::string& prefix, std::string& name);

// Replaces `path` with `size` bytes in one piece. On failure the old file is
// as it was, no temporary file is left, and errno says why.
bool replace_file(const std::string& path, const void* data, size_t size);

}  // namespace common
