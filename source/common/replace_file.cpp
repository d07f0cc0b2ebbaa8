/*
 * Puts new contents into a temporary file in the target's folder and renames it over the target
 * once all the data is out. A write runs from open() through output to stream() and ends in
 * commit() or abandon(). A non-null stream_ marks a write under way, and both endings reset it.
 * They also remove or rename the temporary file before giving up its slot in the platform's list.
 * Failures are reported through errno, so cleanup must not disturb it.
 */
#include "replace_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "random.h"

namespace common {

namespace {

constexpr char kTempTag[] = ".fightfront-";
constexpr char kTempEnd[] = ".tmp";
constexpr int kRandomChars = 6;
constexpr int kAttempts = 100;
// A file name is at most platform::kMaxNameBytes: the target's name is
// shortened in its temporary name to leave room for the tag.
constexpr size_t kTagBytes = sizeof kTempTag - 1 + kRandomChars + sizeof kTempEnd - 1;

// Six characters no other user can guess (from the system's random source;
// should that fail, a guess still only makes the exclusive create fail, and
// the next name is tried).
void random_chars(char* out) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t bytes[kRandomChars];
  platform::random_bytes(bytes, sizeof bytes);
  // The divisor leaves out the closing NUL, which makes it 62: a byte of 200 gives index 14, 'O'.
  for (int i = 0; i < kRandomChars; ++i) out[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
}

}  // namespace

const char* error_text(int err) {
  if (err == kNotRegularFile) return "not a regular file (a directory, device, pipe or socket)";
  return std::strerror(err);
}

std::FILE* create_temporary(const std::string& prefix, std::string& name) {
  name = prefix + kTempTag + std::string(kRandomChars, 'X') + kTempEnd;
  const size_t random_at = prefix.size() + sizeof kTempTag - 1;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    random_chars(name.data() + random_at);
    if (std::FILE* f = platform::create_exclusive(name, 0666)) return f;
    // Only a name already taken is worth another try.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;  // EEXIST every time
}

bool OnePieceFile::open(const std::string& path) {
  abandon();
  const size_t slash = path.find_last_of(platform::kFolderSeparators);
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {
    // "out/" names a folder and leaves an empty base, hence EISDIR.
    errno = path.empty() ? ENOENT : EISDIR;
    return false;
  }

  platform::FileStatus st;
  keep_mode_ = false;
  if (platform::link_status(path, st)) {
    if (st.type == platform::FileType::Regular) {
      keep_mode_ = true;
      mode_ = st.mode;
    } else if (st.type != platform::FileType::Link) {
      errno = kNotRegularFile;
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }

  // Only the temporary name is cut, by room for 12 + 6 + 4 = 22 bytes; target_ keeps the full
  // path.
  if (base.size() > platform::kMaxNameBytes - kTagBytes) base.resize(platform::kMaxNameBytes - kTagBytes);
  std::string temp;
  std::FILE* f = create_temporary(dir + base, temp);
  if (f == nullptr) return false;
  slot_ = platform::track_temporary(temp);
  stream_ = f;
  target_ = path;
  temp_ = std::move(temp);
  return true;
}

bool OnePieceFile::commit() {
  if (stream_ == nullptr) {
    errno = EBADF;
    return false;
  }
  bool ok = true;
  int saved = 0;
  if (std::fflush(stream_) != 0) {
    ok = false;
    saved = errno;
  } else if (std::ferror(stream_) != 0) {  // an earlier write failed
    ok = false;
    saved = EIO;
  }
  // Set while the stream is still open and before the rename, so the target never appears with
  // other permission bits.
  if (ok && keep_mode_ && !platform::set_mode(stream_, mode_)) {
    ok = false;
    saved = errno;
  }
  // The close comes first in the test so that it also runs after a failure, while `ok` keeps the
  // first error.
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  stream_ = nullptr;
  if (ok && !platform::rename_over(temp_, target_)) {
    ok = false;
    saved = errno;
  }
  if (!ok) platform::remove_file(temp_);
  platform::untrack_temporary(slot_);
  temp_.clear();
  if (!ok) errno = saved;
  return ok;
}

void OnePieceFile::abandon() {
  if (stream_ == nullptr) return;
  const int saved = errno;
  std::fclose(stream_);
  stream_ = nullptr;
  platform::remove_file(temp_);
  platform::untrack_temporary(slot_);
  temp_.clear();
  errno = saved;
}

bool replace_file(const std::string& path, const void* data, size_t size) {
  OnePieceFile file;
  if (!file.open(path)) return false;
  // With size 0 `data` is not touched, and the target becomes an empty file.
  if (size > 0 && std::fwrite(data, 1, size, file.stream()) != size) {
    const int saved = errno;
    file.abandon();
    // A short write need not set errno, so EIO stands in for 0.
    errno = saved != 0 ? saved : EIO;
    return false;
  }
  return file.commit();
}

}  // namespace common
