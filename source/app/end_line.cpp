/*
 * Produces the one line a window run ends with. print_end_line gathers the state bytes, the
 * resolved paths and, for exit code 2, the text of Contest.dat; end_line turns them into a
 * sentence without opening files itself. The exit code and the verdict on the state must agree
 * before a set-up is reported.
 */
#include "end_line.h"

#include <algorithm>
#include <cstdio>

#include "folders.h"
#include "handoff_record.h"
#include "host.h"
#include "machine.h"
#include "files.h"
#include "read_file.h"
#include "replace_file.h"

namespace app {

namespace {

// The full path of a file that exists; else the path as given.
std::string full_path(const std::string& path) {
  std::string resolved = platform::real_path(path);
  return resolved.empty() ? path : resolved;
}

// "Contest.dat" as the run left it; empty when it cannot be read.
std::string read_small_file(const std::string& path) {
  constexpr size_t kLimit = 4096;  // the front end writes at most 422 bytes
  std::string text;
  const common::ReadFile result = common::read_regular_file(path, kLimit, text);
  if (result == common::ReadFile::CannotOpen || result == common::ReadFile::CannotRead) return {};
  // A longer text is cut, not refused; the min keeps resize from padding a shorter one with zero
  // bytes.
  text.resize(std::min(text.size(), kLimit));
  return text;
}

}  // namespace

std::string end_line(int code, const uint8_t* state, size_t size, const std::string& state_path,
                     const std::string& contest_path, const std::string& contest_text) {
  const std::string exit_code = " (exit " + std::to_string(code) + ")";
  const common::StateReading reading = common::read_state(state, size);
  if ((code == 0 || code == 2) && reading.verdict == common::StateVerdict::Quit) return "fightfront: quit";
  // Exit code 2 is a contest only when pmode is 3; with another pmode it ends in the no set-up
  // line below.
  const bool contest = code == 2 && reading.record.pmode == 3;
  if (reading.verdict != common::StateVerdict::Match || !(code == 0 || contest))
    return "fightfront: no set-up handed off" + exit_code;
  common::ContestBoard board;
  std::string error;
  // When the contest text does not parse, as when the file could not be read, the summary is made
  // without the board.
  const bool have_board = contest && common::parse_contest(contest_text, board, error);
  std::string line =
      "fightfront: " + common::summary(reading.record, have_board ? &board : nullptr) + ": set-up in " + state_path;
  if (contest) line += " and " + contest_path;
  return line + exit_code;
}

void print_end_line(int code) {
  if (!host::is_window()) return;
  static uint8_t state[emu::kStateBytes];
  emu::state_bytes(state);
  const std::string contest = "Contest.dat";
  std::fprintf(stderr, "%s\n",
               end_line(code, state, sizeof state, full_path(emu::config().state), full_path(contest),
                        code == 2 ? read_small_file(contest) : std::string())
                   .c_str());
}

}  // namespace app
