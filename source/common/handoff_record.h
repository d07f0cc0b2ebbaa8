// Reading what fightfront hands to the fight program: the state file (the
// display that outlives the program) with the match set-up record in its
// first eight rows, and "Contest.dat". Written once for the record reader
// (fightfront-record) and for the program's own end-of-run line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The state file: screen memory, the DAC, the video mode.
inline constexpr size_t kStateScreenBytes = 64000;
inline constexpr size_t kStateDacOffset = 64000;
inline constexpr size_t kStateModeOffset = 64000 + 768;
inline constexpr size_t kStateFileBytes = 64000 + 768 + 1;  // 64,769

// One fighter slot of the record, as the pixels hold it (low 8 bits).
struct HandOffSlot {
  int exist = 0;      // row 1: 1 takes part, 0 empty
  int control = 0;    // row 2: 0, 1, 2 keyboard player 1, 2, 3; 5 computer
  int character = 0;  // row 3: 1..11
  int group = 0;      // row 4
  int x = 0;          // row 5: start x, low 8 bits
  int y = 0;          // row 6
  int control1 = 0;   // (slot + 3, 7): control + 1
};

struct HandOffRecord {
  int choi = 0;       // (0, 0): 1 players' match, 4 idle demo
  int pmode = 0;      // (1, 0): 1 single, 2 group, 3 contest
  int single = 0;     // (3, 0)
  int level = 0;      // (0, 7): 5 or 0
  int quit_mark = 0;  // (1, 7)
  HandOffSlot slot[8];
};

// The rows 0..7 of screen memory (at least 8 x 320 bytes) as a record,
// pixel by pixel, whatever they hold.
HandOffRecord decode_record(const uint8_t* screen);

// Empty when the record is a match set-up as the front end writes it; else
// what does not fit, for a message.
std::string match_problem(const HandOffRecord& r);

enum class StateVerdict {
  Match,     // a match set-up (players' or idle demo)
  Quit,      // the quit mark
  NotState,  // wrong size, a DAC component above 63, an unknown video mode
  NoHandOff  // text mode, a palette never blackened, rows without a record
};

struct StateReading {
  StateVerdict verdict = StateVerdict::NotState;
  std::string problem;  // NotState and NoHandOff: what is wrong
  HandOffRecord record;
};

// Tells what a file of `size` bytes holds.
StateReading read_state(const uint8_t* bytes, size_t size);

// Reads the whole of a file the hand-off leaves (a state file, "Contest.dat")
// of at most `limit` bytes; a longer one is read as limit + 1 bytes, so that
// its size shows. Only a regular file (or a link to one) is opened, so a
// pipe or a device never holds the reader up. False with `error` saying why
// and `bytes` empty.
bool read_hand_off_file(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error);

// ---- "Contest.dat" ----------------------------------------------------------------
struct ContestBoard {
  int variant = 0;      // 1 ten board slots, 2 nine
  int level = 0;        // 5 or 0
  int slots = 0;        // board slots: 10 or 9
  int entries = 0;      // numbers per line: 19 or 13
  int contestants = 0;  // human contestants: the highest owner
  int character[19] = {};
  int owner[19] = {};  // 1..contestants, 0 a computer slot
};

// Parses the text of a "Contest.dat" as the front end writes it (CR LF line
// ends; LF alone is also taken). False with `error` set when it is not one.
bool parse_contest(std::string_view text, ContestBoard& board, std::string& error);

// Reads and parses the "Contest.dat" at `path` that goes with the match
// record `r`: false with `error` set when it cannot be read, is no contest
// file, or does not go with the record (a record of another play mode, or
// another level: the two come from different runs).
bool read_contest_board(const std::string& path, const HandOffRecord& r, ContestBoard& board, std::string& error);

// ---- Words for a person --------------------------------------------------------------
const char* mode_name(int pmode);  // "single", "group", "contest"

// Fighters taking part, and the number of groups among them.
int fighters(const HandOffRecord& r);
int groups(const HandOffRecord& r);
// The group layout 1..5 that rows 1, 4, 5 and 6 hold (1 two groups of two, 2
// of three, 3 of four, 4 three groups of two, 5 four groups of two), or 0.
int group_layout(const HandOffRecord& r);
const char* group_layout_name(int layout);  // "2 groups of 3"; "" for 0

// What a match record sets up, in a few words: "single play, 3 fighters,
// level 5", "group play, 2 groups of 3, level 5", "contest of 10 slots, 2
// contestants, level 5" (`board` may be null: "contest, level 5"), "idle
// demo: single play, 4 fighters, level 0".
std::string summary(const HandOffRecord& r, const ContestBoard* board);

}  // namespace common
