// --record: every keyboard byte of the run, written as an input script that
// replays it: first "seed N", the seed the run uses, then a line a tick, its
// bytes in order, each make or break code of a key by the key's name ("+s",
// "-up"), any other byte as 0xHH.
// The lines go to a temporary file as the run goes; closing renames it to
// the name asked for, so the script appears whole or not at all.
#include "record.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "pc_keys.h"
#include "replace_file.h"
#include "version.h"

namespace app {

namespace {

// Items of one tick beyond this go on a further line with the same tick,
// so that every line stays well inside what the script reader takes.
constexpr int kItemsPerLine = 256;

common::OnePieceFile out_;
std::FILE* file_ = nullptr;  // out_'s stream while recording
bool failed_ = false;
int failed_errno_ = 0;  // why the first failed write failed
bool line_open_ = false;
int32_t line_tick_ = 0;
int line_bytes_ = 0;
bool prefix_pending_ = false;  // an E0h not yet written: it may name a grey key
int32_t prefix_tick_ = 0;

void put(const char* text) {
  if (!failed_ && std::fputs(text, file_) == EOF) {
    failed_ = true;
    failed_errno_ = errno;
  }
}

// Writes one item on the line of `tick`, starting a new line when needed.
void put_item(int32_t tick, const char* item) {
  if (!line_open_ || tick != line_tick_ || line_bytes_ == kItemsPerLine) {
    if (line_open_) put("\n");
    char head[16];
    std::snprintf(head, sizeof head, "%ld", static_cast<long>(tick));
    put(head);
    line_open_ = true;
    line_tick_ = tick;
    line_bytes_ = 0;
  }
  put(" ");
  put(item);
  ++line_bytes_;
}

void put_raw(int32_t tick, uint8_t byte) {
  char item[8];
  std::snprintf(item, sizeof item, "0x%02X", byte);
  put_item(tick, item);
}

// "+name" for a make code, "-name" for a break code.
void put_key(int32_t tick, const common::PcKey& key, uint8_t byte) {
  char item[16];
  std::snprintf(item, sizeof item, "%c%s", (byte & common::kBreakBit) != 0 ? '-' : '+', key.name);
  put_item(tick, item);
}

void flush_prefix() {
  if (!prefix_pending_) return;
  prefix_pending_ = false;
  put_raw(prefix_tick_, common::kExtendedPrefix);
}

void end_line() {
  flush_prefix();
  if (line_open_) put("\n");
  line_open_ = false;
}

}  // namespace

bool record_open(const std::string& path, uint32_t seed) {
  if (file_ != nullptr) record_close();
  failed_ = false;
  line_open_ = false;
  line_tick_ = 0;
  line_bytes_ = 0;
  prefix_pending_ = false;
  if (!out_.open(path)) return false;  // errno tells why
  file_ = out_.stream();
  char seed_line[32];
  std::snprintf(seed_line, sizeof seed_line, "seed %lu\n", static_cast<unsigned long>(seed));
  put(seed_line);
  put("# fightfront " FIGHTFRONT_VERSION " keyboard recording\n");
  put("# tick, then what reached the keyboard at that tick: +KEY a make code,\n"
      "# -KEY a break code, 0xHH any other byte\n");
  return !failed_;
}

void record_byte(int32_t tick, uint8_t byte) {
  if (file_ == nullptr) return;
  // A script's ticks never go back; keep the recording replayable whatever
  // the caller passes.
  const int32_t earliest = prefix_pending_ ? prefix_tick_ : line_open_ ? line_tick_ : 0;
  if (tick < earliest) tick = earliest;
  if (prefix_pending_ && tick != prefix_tick_) flush_prefix();
  const auto make = static_cast<uint8_t>(byte & ~common::kBreakBit);
  if (prefix_pending_) {
    if (const common::PcKey* grey = common::pc_key_for_code(make, true)) {
      prefix_pending_ = false;
      put_key(tick, *grey, byte);
      return;
    }
    flush_prefix();
  }
  if (byte == common::kExtendedPrefix) {
    prefix_pending_ = true;
    prefix_tick_ = tick;
    return;
  }
  if (const common::PcKey* key = common::pc_key_for_code(make, false))
    put_key(tick, *key, byte);
  else
    put_raw(tick, byte);
}

bool record_close() {
  if (file_ == nullptr) return true;
  end_line();
  file_ = nullptr;
  if (failed_) {
    out_.abandon();
    errno = failed_errno_;
    return false;
  }
  return out_.commit();
}

}  // namespace app
