// fightfront-record: reads a state file left by fightfront (the display that
// outlives the program: screen memory, DAC, video mode) and prints the match
// set-up record it carries, as JSON or (--text) for a person; with --contest
// also the contest board of "Contest.dat", with --data the characters' names
// from the pack's "data.dat", read by the program's own roster reader.
//
// Exit codes: 0 printed; 1 the file cannot be read or is no state file; 2 a
// state file without a hand-off (the run ended before it); 3 the contest
// file cannot be read or does not go with the state file; 4 "data.dat"
// missing or malformed; 5 the output could not be written; 64 bad command
// line.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "frontend.h"
#include "handoff_record.h"
#include "machine.h"
#include "record_program.h"
#include "replace_file.h"
#include "streams.h"
#include "version.h"

namespace {

using common::ContestBoard;
using common::HandOffRecord;
using common::HandOffSlot;

struct Args {
  bool text = false;
  std::string data_dir;
  std::string contest;
  std::string state;
};

bool have_names = false;  // --data: the roster is loaded

[[noreturn]] void fail(int code, const std::string& file, const std::string& what) {
  std::fprintf(stderr, "fightfront-record: %s: %s\n", file.c_str(), what.c_str());
  std::exit(code);
}

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: fightfront-record [--text] [--contest CONTEST.DAT] [--data DIR] STATE-FILE\n"
               "Prints the match set-up that a fightfront state file carries (64,769 bytes:\n"
               "screen memory, DAC, video mode), as JSON.\n\n"
               "  --text              for a person: mode, level and a line per slot\n"
               "  --contest FILE      also the contest board of that \"Contest.dat\"\n"
               "  --data DIR          characters' names from DIR's \"data.dat\"\n"
               "  --help, --version   this help, or the version, and exit\n\n"
               "Exit codes: 0 printed, 1 not a readable state file, 2 no hand-off in it,\n"
               "3 a contest file that cannot be read or does not go with the state file,\n"
               "4 \"data.dat\" missing or malformed, 5 the output could not be written,\n"
               "64 bad command line.\n");
}

// The output is the result: one that could not be written is a failure.
int finish_output() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "fightfront-record: cannot write to standard output: %s\n", std::strerror(errno));
  return 5;
}

// -1 to go on, else the exit code.
int parse_args(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return finish_output();
    }
    if (arg == "--version") {
      std::printf("fightfront-record %s\n", FIGHTFRONT_VERSION);
      return finish_output();
    }
    if (arg == "--text") {
      args.text = true;
    } else if (arg == "--data" || arg == "--contest") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "fightfront-record: %s needs a value\n", arg.c_str());
        usage(stderr);
        return 64;
      }
      (arg == "--data" ? args.data_dir : args.contest) = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "fightfront-record: unknown option '%s'\n", arg.c_str());
      usage(stderr);
      return 64;
    } else if (args.state.empty() && !arg.empty()) {
      args.state = arg;
    } else {
      usage(stderr);
      return 64;
    }
  }
  if (args.state.empty()) {
    usage(stderr);
    return 64;
  }
  return -1;
}

const char* name_of(int character) {
  if (!have_names || character < 1 || character > 31) return "";
  return frontend::roster::man[character - 1].name;
}

// ---- JSON ------------------------------------------------------------------------
// Bytes of the well-formed UTF-8 sequence at `p` (1 to 4), or 0 when none
// starts there: no overlong form, no surrogate, nothing beyond U+10FFFF.
int utf8_sequence(const unsigned char* p) {
  const unsigned char c = p[0];
  auto follows = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return p[i] >= low && p[i] <= high;
  };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
  if (c == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if (c == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (c >= 0xE1 && c <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
  if (c == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (c == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

// A JSON string, valid UTF-8 whatever bytes `text` holds: a byte that
// starts no well-formed UTF-8 sequence becomes U+FFFD.
void print_string(const char* text) {
  std::putchar('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0') {
    const int n = utf8_sequence(p);  // a NUL ends any sequence early, so no read goes past the text
    if (n == 0) {
      std::fputs("\\ufffd", stdout);
      ++p;
    } else if (*p == '"' || *p == '\\') {
      std::printf("\\%c", *p++);
    } else if (*p < 32 || *p == 0x7F) {
      std::printf("\\u%04x", *p++);
    } else {
      std::fwrite(p, 1, static_cast<size_t>(n), stdout);
      p += n;
    }
  }
  std::putchar('"');
}

void print_name(int character) {
  if (!have_names) return;
  std::printf(", \"name\": ");
  print_string(name_of(character));
}

void print_contest_json(const ContestBoard& b, const std::string& file) {
  std::printf(",\n  \"contest\": {\n    \"file\": ");
  print_string(file.c_str());
  std::printf(
      ",\n    \"variant\": %d,\n    \"board_slots\": %d,\n    \"level\": %d,\n    \"contestants\": %d,\n"
      "    \"board\": [\n",
      b.variant, b.slots, b.level, b.contestants);
  for (int k = 0; k < b.slots; ++k) {
    std::printf("      {\"slot\": %d, \"character\": %d", k, b.character[k]);
    print_name(b.character[k]);
    std::printf(", \"owner\": %d}%s\n", b.owner[k], k + 1 < b.slots ? "," : "");
  }
  std::printf("    ]\n  }");
}

void print_json(const std::string& file, const HandOffRecord& r, const ContestBoard* board,
                const std::string& contest_file) {
  std::printf("{\n  \"file\": ");
  print_string(file.c_str());
  std::printf(",\n  \"hand_off\": \"match\",\n  \"quit\": false,\n");
  std::printf("  \"mode\": %d,\n  \"mode_name\": \"%s\",\n  \"level\": %d,\n", r.pmode, common::mode_name(r.pmode),
              r.level);
  std::printf("  \"demo\": %s,\n  \"players\": [", r.choi == 4 ? "true" : "false");
  bool first = true;
  for (const HandOffSlot& s : r.slot) {
    if (s.control > 2) continue;
    std::printf("%s%d", first ? "" : ", ", s.control + 1);
    first = false;
  }
  std::printf("],\n  \"fighters\": %d,\n  \"groups\": %d,\n  \"layout\": %d,\n  \"slots\": [\n", common::fighters(r),
              common::groups(r), r.pmode == 2 ? common::group_layout(r) : 0);
  for (int i = 0; i < 8; ++i) {
    const HandOffSlot& s = r.slot[i];
    char controller[32];
    if (s.control < 3)
      std::snprintf(controller, sizeof controller, "player %d", s.control + 1);
    else
      std::snprintf(controller, sizeof controller, "computer");
    // Only the low 8 bits of a start x reach the display: in single play
    // an x of 256..319 arrives as x - 256.
    char xs[40];
    if (r.pmode == 1 && s.x + 256 <= 319)
      std::snprintf(xs, sizeof xs, "[%d, %d]", s.x, s.x + 256);
    else
      std::snprintf(xs, sizeof xs, "[%d]", s.x);
    std::printf("    {\"slot\": %d, \"taking_part\": %s, \"controller\": \"%s\", \"control\": %d, \"character\": %d", i,
                s.exist ? "true" : "false", controller, s.control, s.character);
    print_name(s.character);
    std::printf(", \"group\": %d, \"x\": %d, \"x_candidates\": %s, \"y\": %d}%s\n", s.group, s.x, xs, s.y,
                i < 7 ? "," : "");
  }
  std::printf("  ]");
  if (board != nullptr) print_contest_json(*board, contest_file);
  std::printf("\n}\n");
}

// ---- Text ------------------------------------------------------------------------
// "character  3 KAZAN"; the name padded to its column when more follows.
void print_character(int character, bool more) {
  std::printf("character %2d", character);
  if (have_names) std::printf(more ? " %-9s" : " %s", name_of(character));
}

void print_text(const HandOffRecord& r, const ContestBoard* board) {
  std::printf("%s\n", common::summary(r, board).c_str());
  if (r.pmode == 3) {
    if (board == nullptr) {
      std::printf("the board is in \"Contest.dat\" (show it with --contest FILE)\n");
      return;
    }
    for (int k = 0; k < board->slots; ++k) {
      std::printf("board %d  ", k);
      if (board->owner[k] > 0)
        std::printf("contestant %-2d  ", board->owner[k]);
      else
        std::printf("computer       ");
      print_character(board->character[k], false);
      std::printf("\n");
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    const HandOffSlot& s = r.slot[i];
    std::printf("slot %d  ", i);
    if (s.exist == 0) {
      std::printf("empty     ");
      print_character(s.character, false);
      std::printf("\n");
      continue;
    }
    if (s.control < 3)
      std::printf("player %d  ", s.control + 1);
    else
      std::printf("computer  ");
    print_character(s.character, true);
    std::printf("  group %d  start x %d", s.group, s.x);
    if (r.pmode == 1 && s.x + 256 <= 319) std::printf(" or %d", s.x + 256);
    std::printf(", y %d\n", s.y);
  }
}

}  // namespace

namespace record {

int Main(int argc, char** argv) {
  platform::open_standard_streams();
  have_names = false;
  Args args;
  const int rc = parse_args(argc, argv, args);
  if (rc >= 0) return rc;

  std::vector<uint8_t> bytes;
  std::string error;
  if (!common::read_hand_off_file(args.state, common::kStateFileBytes, bytes, error)) fail(1, args.state, error);
  const common::StateReading reading = common::read_state(bytes.data(), bytes.size());
  if (reading.verdict == common::StateVerdict::NotState) fail(1, args.state, reading.problem);
  if (reading.verdict == common::StateVerdict::NoHandOff) fail(2, args.state, reading.problem);
  const HandOffRecord& r = reading.record;

  ContestBoard board;
  const bool with_board = !args.contest.empty() && reading.verdict == common::StateVerdict::Match;
  if (with_board && !common::read_contest_board(args.contest, r, board, error)) fail(3, args.contest, error);

  if (!args.data_dir.empty()) {
    // The program's own roster reader, with the program's rules and
    // messages: it reads "data.dat" in the data directory, whatever its
    // letter case, and ends with exit code 4 when it is not a roster.
    if (!platform::is_directory(args.data_dir))
      fail(4, args.data_dir, std::string("cannot open the data directory: ") + std::strerror(errno));
    emu::set_data_dir(args.data_dir);
    LoadData();
    have_names = true;
  }

  if (reading.verdict == common::StateVerdict::Quit) {
    if (args.text) {
      std::printf("quit: no match was set up\n");
    } else {
      std::printf("{\n  \"file\": ");
      print_string(args.state.c_str());
      std::printf(",\n  \"hand_off\": \"quit\",\n  \"quit\": true\n}\n");
    }
    return finish_output();
  }
  if (args.text)
    print_text(r, with_board ? &board : nullptr);
  else
    print_json(args.state, r, with_board ? &board : nullptr, args.contest);
  return finish_output();
}

}  // namespace record
