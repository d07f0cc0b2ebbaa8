// --record: every keyboard byte of the run, written as an input script that
// replays it ("TICK 0xHH 0xHH ..." a line, the bytes of one tick in order).
// The lines go to a temporary file as the run goes; closing renames it to
// the name asked for, so the script appears whole or not at all.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "script.h"

#ifndef FIGHTFRONT_VERSION
#define FIGHTFRONT_VERSION "unknown"
#endif

namespace emu {

namespace {

// Bytes of one tick beyond this go on a further line with the same tick,
// so that every line stays well inside what the script reader takes.
constexpr int kBytesPerLine = 256;

std::FILE* file_ = nullptr;
std::string path_;
std::string temp_path_;
bool failed_ = false;
bool line_open_ = false;
int32_t line_tick_ = 0;
int line_bytes_ = 0;

void put(const char* text) {
  if (!failed_ && std::fputs(text, file_) == EOF) failed_ = true;
}

void end_line() {
  if (line_open_) put("\n");
  line_open_ = false;
}

}  // namespace

bool record_open(const std::string& path) {
  if (file_ != nullptr) record_close();
  path_ = path;
  temp_path_ = path + ".tmp" + std::to_string(getpid());
  failed_ = false;
  line_open_ = false;
  line_tick_ = 0;
  line_bytes_ = 0;
  file_ = std::fopen(temp_path_.c_str(), "wb");
  if (file_ == nullptr) return false;  // errno tells why
  put("# fightfront " FIGHTFRONT_VERSION " keyboard recording\n");
  put("# tick, then the set-1 bytes that reached the keyboard at that tick\n");
  return !failed_;
}

void record_byte(int32_t tick, uint8_t byte) {
  if (file_ == nullptr) return;
  // A script's ticks never go back; keep the recording replayable whatever
  // the caller passes.
  if (tick < 0) tick = 0;
  if (line_open_ && tick < line_tick_) tick = line_tick_;
  if (!line_open_ || tick != line_tick_ || line_bytes_ == kBytesPerLine) {
    end_line();
    char head[16];
    std::snprintf(head, sizeof head, "%ld", static_cast<long>(tick));
    put(head);
    line_open_ = true;
    line_tick_ = tick;
    line_bytes_ = 0;
  }
  char item[8];
  std::snprintf(item, sizeof item, " 0x%02X", byte);
  put(item);
  ++line_bytes_;
}

bool record_close() {
  if (file_ == nullptr) return true;
  end_line();
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (!failed_ && std::rename(temp_path_.c_str(), path_.c_str()) != 0) failed_ = true;
  if (failed_) {
    const int saved = errno;
    std::remove(temp_path_.c_str());
    errno = saved;
  }
  return !failed_;
}

}  // namespace emu
