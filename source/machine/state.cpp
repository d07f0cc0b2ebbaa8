// The state file (the display that outlives the program) and snapshots of
// the display.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "full_path.h"
#include "machine.h"
#include "machine_internal.h"
#include "png.h"
#include "replace_file.h"

namespace emu {

void state_bytes(uint8_t out[kStateBytes]) {
  std::memcpy(out, vga_memory, 64000);
  std::memcpy(out + 64000, dac(), 768);
  out[64768] = video_mode();
}

bool write_state_file(const std::string& path) {
  static uint8_t bytes[kStateBytes];
  state_bytes(bytes);
  return common::replace_file(path, bytes, kStateBytes);
}

bool write_screen_png(const std::string& path) {
  uint8_t rgb8[768];
  common::dac_to_rgb8(dac(), rgb8, 256);
  return common::png_write_indexed(path, kScreenWidth, kScreenHeight, vga_memory, rgb8, 256);
}

namespace {

// The snapshots this run made, by the name the script gave: a second
// snapshot of the same name replaces the run's own file, and nothing else.
struct MadeSnapshot {
  std::string path;
  platform::FileId id;
};
std::vector<MadeSnapshot> made_snapshots_;

}  // namespace

void write_snapshot(const std::string& path) {
  const bool png = path.size() >= 4 &&
                   (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
  auto made = std::find_if(made_snapshots_.begin(), made_snapshots_.end(),
                           [&](const MadeSnapshot& m) { return m.path == path; });
  platform::FileId id;
  // Created without following a link and never over a file of someone
  // else's; a file that appeared since the script was read is named, and
  // the run goes on.
  std::FILE* f =
      made != made_snapshots_.end() ? platform::reopen_below(path, made->id) : platform::create_below(path, 0666, id);
  bool ok = f != nullptr;
  int err = errno;
  if (f != nullptr) {
    // Removed by a signal that ends the run while it is being written.
    const std::string full = common::full_path(path);
    int slot = platform::track_temporary(full);
    if (png) {
      uint8_t rgb8[768];
      common::dac_to_rgb8(dac(), rgb8, 256);
      ok = common::png_write_indexed_to(f, kScreenWidth, kScreenHeight, vga_memory, rgb8, 256);
    } else {
      static uint8_t bytes[kStateBytes];
      state_bytes(bytes);
      ok = std::fwrite(bytes, 1, kStateBytes, f) == kStateBytes;
    }
    // Known again by what it is once written: a second snapshot of the name
    // replaces it only while it is still this file.
    if (ok) ok = platform::file_id(f, id);
    err = errno;
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
    platform::untrack_temporary(slot);
    if (ok && made != made_snapshots_.end())
      made->id = id;
    else if (ok)
      made_snapshots_.push_back({path, id});
  }
  if (!ok) {
    const char* why = err == EEXIST ? "a file of that name exists already (a snapshot never replaces one)"
                      : err == ELOOP || err == ENOTDIR
                          ? "a folder on the way is a symbolic link or no folder (a snapshot never follows links)"
                          : file_error(err);
    std::fprintf(stderr, "fightfront: cannot write snapshot %s: %s\n", common::full_path(path).c_str(), why);
  }
}

namespace internal {
void snapshots_reset() { made_snapshots_.clear(); }
}  // namespace internal

}  // namespace emu
