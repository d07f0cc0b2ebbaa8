#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace common {

namespace {

constexpr char kTempTag[] = ".fightfront-";
constexpr char kTempEnd[] = ".tmp";
constexpr int kRandomChars = 6;
constexpr int kAttempts = 100;
// A file name is at most NAME_MAX bytes: the target's name is shortened in
// its temporary name to leave room for the tag.
constexpr size_t kTagBytes = sizeof kTempTag - 1 + kRandomChars + sizeof kTempEnd - 1;

// The temporary files of writes under way, for a signal handler to remove:
// plain storage, each slot published by its flag once its name is written.
constexpr int kSlots = 8;
struct Slot {
  char path[PATH_MAX];
  std::atomic<bool> live;
};
Slot slots_[kSlots];

int take_slot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].live.load()) continue;
    std::memcpy(slots_[i].path, path.c_str(), path.size() + 1);
    slots_[i].live.store(true);
    return i;
  }
  return -1;  // more writes at once than slots: this one is not removed by a signal
}

void free_slot(int& slot) {
  if (slot >= 0) slots_[slot].live.store(false);
  slot = -1;
}

// Six characters no other user can guess: from the kernel's random source,
// else from the clock and a counter (a guess then still only makes the
// exclusive create fail, and the next name is tried).
void random_chars(char* out) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t bytes[kRandomChars];
  if (::getentropy(bytes, sizeof bytes) != 0) {
    static uint64_t counter = 0;
    uint64_t v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    for (uint8_t& b : bytes) {
      b = static_cast<uint8_t>(v);
      v = v * 6364136223846793005ull + 1442695040888963407ull;
      v ^= v >> 29;
    }
  }
  for (int i = 0; i < kRandomChars; ++i) out[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
}

}  // namespace

const char* error_text(int err) {
  if (err == kNotRegularFile) return "not a regular file (a directory, device, pipe or socket)";
  return std::strerror(err);
}

bool OnePieceFile::open(const std::string& path) {
  abandon();
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {
    errno = path.empty() ? ENOENT : EISDIR;
    return false;
  }

  struct stat st {};
  keep_mode_ = false;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      keep_mode_ = true;
      mode_ = st.st_mode & 0777u;
    } else if (!S_ISLNK(st.st_mode)) {
      errno = kNotRegularFile;
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }

  if (base.size() > NAME_MAX - kTagBytes) base.resize(NAME_MAX - kTagBytes);
  std::string temp = dir + base + kTempTag + std::string(kRandomChars, 'X') + kTempEnd;
  const size_t random_at = dir.size() + base.size() + sizeof kTempTag - 1;
  int fd = -1;
  for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
    random_chars(temp.data() + random_at);
    do fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;  // EEXIST every time
  slot_ = take_slot(temp);
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    free_slot(slot_);
    errno = saved;
    return false;
  }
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
  if (ok && keep_mode_ && ::fchmod(::fileno(stream_), mode_) != 0) {
    ok = false;
    saved = errno;
  }
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  stream_ = nullptr;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) ::unlink(temp_.c_str());
  free_slot(slot_);
  temp_.clear();
  if (!ok) errno = saved;
  return ok;
}

void OnePieceFile::abandon() {
  if (stream_ == nullptr) return;
  const int saved = errno;
  std::fclose(stream_);
  stream_ = nullptr;
  ::unlink(temp_.c_str());
  free_slot(slot_);
  temp_.clear();
  errno = saved;
}

bool replace_file(const std::string& path, const void* data, size_t size) {
  OnePieceFile file;
  if (!file.open(path)) return false;
  if (size > 0 && std::fwrite(data, 1, size, file.stream()) != size) {
    const int saved = errno;
    file.abandon();
    errno = saved != 0 ? saved : EIO;
    return false;
  }
  return file.commit();
}

std::FILE* open_regular_file(const char* path) {
  int fd;
  do fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int saved = stated ? kNotRegularFile : errno;
    ::close(fd);
    errno = saved;
    return nullptr;
  }
  // Reads of a regular file do not block anyway; the flag goes for clarity.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return f;
}

void remove_temporary_files() noexcept {
  for (Slot& slot : slots_) {
    if (slot.live.load()) ::unlink(slot.path);
  }
}

void open_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace common
