// The hand-off as a reader sees it: the state file checked and its record
// decoded, "Contest.dat" parsed, and the set-up put in words.
#include "handoff_record.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "read_file.h"
#include "replace_file.h"

namespace common {

namespace {

// Bytes per screen row, one to a pixel: pixel (3, 7) is byte 7 * 320 + 3 = 2243.
constexpr size_t kRow = 320;

// The five group layouts: who takes part, the groups and the start
// positions of the eight slots (0 where the layout sets none).
struct Layout {
  const char* name;
  // Indexed by slot number, as HandOffRecord::slot is, so group_layout can compare the two entry
  // by entry.
  int exist[8], group[8], x[8], y[8];
};

// The order is part of the interface: entry k is layout number k + 1, for group_layout and
// group_layout_name alike. Slots 3 and 7 of "2 groups of 3" take no part but keep a group and a
// start position, so that layout differs from "2 groups of 4" in `exist` alone.
constexpr Layout kLayouts[5] = {
    {"2 groups of 2",
     {1, 1, 1, 1, 0, 0, 0, 0},
     {1, 1, 2, 2, 0, 0, 0, 0},
     {40, 40, 216, 216, 0, 0, 0, 0},
     {70, 90, 110, 130, 0, 0, 0, 0}},
    {"2 groups of 3",
     {1, 1, 1, 0, 1, 1, 1, 0},
     {1, 1, 1, 1, 2, 2, 2, 2},
     {40, 40, 40, 40, 216, 216, 216, 216},
     {70, 90, 110, 130, 70, 90, 110, 130}},
    {"2 groups of 4",
     {1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 1, 1, 2, 2, 2, 2},
     {40, 40, 40, 40, 216, 216, 216, 216},
     {70, 90, 110, 130, 70, 90, 110, 130}},
    {"3 groups of 2",
     {1, 1, 1, 1, 1, 1, 0, 0},
     {1, 1, 2, 2, 3, 3, 0, 0},
     {35, 45, 221, 211, 160, 160, 0, 0},
     {90, 85, 90, 85, 110, 115, 0, 0}},
    {"4 groups of 2",
     {1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 2, 2, 3, 3, 4, 4},
     {35, 45, 221, 211, 35, 45, 221, 211},
     {90, 85, 90, 85, 110, 115, 110, 115}},
};

}  // namespace

// Compares all eight slots with each table entry, including slots that take no part: a stray group
// or position in an empty slot is enough to give 0. Characters and controllers play no part.
int group_layout(const HandOffRecord& r) {
  for (int k = 0; k < 5; ++k) {
    const Layout& l = kLayouts[k];
    bool same = true;
    for (int i = 0; i < 8 && same; ++i) {
      const HandOffSlot& s = r.slot[i];
      same = s.exist == l.exist[i] && s.group == l.group[i] && s.x == l.x[i] && s.y == l.y[i];
    }
    if (same) return k + 1;
  }
  return 0;
}

// The range check keeps 0, group_layout's answer for no match, from indexing before the table.
const char* group_layout_name(int layout) { return layout >= 1 && layout <= 5 ? kLayouts[layout - 1].name : ""; }

namespace {

// `fmt` may use up to three %d and no other conversion; arguments it does not use are ignored.
// Text beyond 159 characters is cut off.
std::string format(const char* fmt, int a, int b = 0, int c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

// The words of one line of "Contest.dat", as numbers; false for a word that
// is not a decimal number of at most four digits.
bool numbers_of(std::string_view line, std::vector<int>& out) {
  // An empty line, or one of spaces alone, succeeds with no numbers, so callers must check the
  // count as well as the result.
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    int value = 0;
    size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      // Leading zeros count as digits too, so "00012" is refused. The limit keeps `value` at 9999
      // or less, which cannot overflow.
      if (++digits > 4) return false;
      value = value * 10 + (line[i] - '0');
      ++i;
    }
    if (digits == 0) return false;
    // The digits must end at a space or at the end of the line: "12x" or a tab after the number
    // fails here.
    if (i < line.size() && line[i] != ' ') return false;
    out.push_back(value);
  }
  return true;
}

}  // namespace

HandOffRecord decode_record(const uint8_t* screen) {
  auto px = [&](size_t x, size_t y) { return static_cast<int>(screen[y * kRow + x]); };
  HandOffRecord r;
  r.choi = px(0, 0);
  r.pmode = px(1, 0);
  r.single = px(3, 0);
  for (size_t i = 0; i < 8; ++i) {
    HandOffSlot& s = r.slot[i];
    s.exist = px(i, 1);
    s.control = px(i, 2);
    s.character = px(i, 3);
    s.group = px(i, 4);
    s.x = px(i, 5);
    s.y = px(i, 6);
    // Row 7 holds these from column 3 to column 10; its columns 0 and 1 are the level and the quit
    // mark read below.
    s.control1 = px(i + 3, 7);
  }
  r.level = px(0, 7);
  r.quit_mark = px(1, 7);
  return r;
}

// Reports the first misfit only. The checks run from the header pixels through the rules common to
// all slots to those of the play mode, and the later ones rely on the earlier: once pmode is known
// to be 1 to 3, the last branch can only be a contest.
std::string match_problem(const HandOffRecord& r) {
  if (r.choi != 1 && r.choi != 4) return format("pixel (0, 0) holds %d, not 1 or 4", r.choi);
  if (r.pmode < 1 || r.pmode > 3) return format("pixel (1, 0) holds play mode %d, not 1 to 3", r.pmode);
  if (r.single != (r.pmode == 1 ? 1 : 0)) return format("pixel (3, 0) holds %d for play mode %d", r.single, r.pmode);
  if (r.level != 0 && r.level != 5) return format("pixel (0, 7) holds level %d, not 0 or 5", r.level);
  bool seen_player[3] = {};
  for (int i = 0; i < 8; ++i) {
    const HandOffSlot& s = r.slot[i];
    const int c = s.control;
    if (s.exist > 1) return format("slot %d: taking part is %d", i, s.exist);
    if (c != 0 && c != 1 && c != 2 && c != 5) return format("slot %d: controller %d", i, c);
    // A computer slot, controller 5, must therefore have 6 here, and keyboard player 1 must have
    // 1.
    if (s.control1 != c + 1) return format("slot %d: pixel (%d, 7) holds %d, not controller + 1", i, i + 3, s.control1);
    if (s.character < 1 || s.character > 11) return format("slot %d: character %d", i, s.character);
    // Controllers were limited to 0, 1, 2 and 5 above, so `c` stays inside seen_player. The
    // computer may hold several slots, and empty ones; a keyboard player holds at most one, and it
    // must take part.
    if (c < 3) {
      if (s.exist != 1) return format("slot %d: keyboard player %d in a slot that does not take part", i, c + 1);
      if (seen_player[c]) return format("slot %d: keyboard player %d holds a second slot", i, c + 1);
      seen_player[c] = true;
    }
  }
  if (r.choi == 4) {
    if (r.level != 0) return format("the idle demo at level %d, not 0", r.level);
    if (r.pmode == 3) return "the idle demo with a contest";
    for (int i = 0; i < 8; ++i)
      if (r.slot[i].control != 5) return format("the idle demo with keyboard player %d", r.slot[i].control + 1);
  }
  if (r.pmode == 1) {
    // Counts the unbroken run of fighters from slot 0. With slots 0, 1 and 3 taking part, n is 2
    // and the loop below reports slot 3, since fighters may not follow a gap.
    int n = 0;
    while (n < 8 && r.slot[n].exist == 1) ++n;
    if (n < 2) return format("single play with %d fighters", n);
    for (int i = 0; i < 8; ++i) {
      const HandOffSlot& s = r.slot[i];
      if (i >= n && s.exist != 0) return format("single play: slot %d takes part after an empty slot", i);
      // Each slot is a group of its own, and this and the y range are required of empty slots as
      // well.
      if (s.group != i + 1) return format("single play: slot %d in group %d", i, s.group);
      if (s.y < 60 || s.y > 139) return format("single play: slot %d starts at y %d", i, s.y);
    }
  } else if (r.pmode == 2) {
    if (group_layout(r) == 0) return "group play: rows 1, 4, 5 and 6 hold none of the five layouts";
  } else {
    // The character is not looked at here, but the loop over all slots above has already required
    // 1 to 11, even in a contest.
    for (int i = 0; i < 8; ++i) {
      const HandOffSlot& s = r.slot[i];
      if (s.exist != 0 || s.control != 5 || s.group != 0 || s.x != 0 || s.y != 0)
        return format("contest: slot %d is set up (a contest sets up no slot)", i);
    }
  }
  return {};
}

// Narrows the verdict step by step: it starts as NotState, becomes NoHandOff once size, DAC and
// mode are right, and only the decoded rows can raise it to Match or Quit. An early return
// therefore needs to set only `problem`, and leaves `record` at its zeros.
StateReading read_state(const uint8_t* bytes, size_t size) {
  StateReading out;
  // No exact size is given, because read_hand_off_file stops at limit + 1 bytes and `size` may be
  // less than the file's real length. Past both size tests, the fixed offsets used below are
  // within `bytes`.
  if (size > kStateFileBytes) {
    out.problem = "not a state file: more than 64,769 bytes";
    return out;
  }
  if (size < kStateFileBytes) {
    out.problem = "not a state file: " + std::to_string(size) + " bytes; a state file has 64,769";
    return out;
  }
  for (size_t k = 0; k < 768; ++k) {
    // Components lie three to an entry, so k = 10 belongs to entry 3.
    if (bytes[kStateDacOffset + k] > 63) {
      out.problem = "not a state file: DAC entry " + std::to_string(k / 3) + " holds a component above 63";
      return out;
    }
  }
  const int mode = bytes[kStateModeOffset];
  // 13h is the 320 x 200 graphics mode with 256 colours and 03h is colour text; the message gives
  // other modes in decimal.
  if (mode != 0x13 && mode != 0x03) {
    out.problem = "not a state file: video mode " + std::to_string(mode);
    return out;
  }
  out.verdict = StateVerdict::NoHandOff;
  if (mode == 0x03) {
    out.problem = "no hand-off: the display is in text mode (the run ended on an error)";
    return out;
  }
  // Entry 255 is left out of the test, so its colour does not affect the verdict.
  for (int e = 0; e <= 254; ++e) {
    const uint8_t* c = bytes + kStateDacOffset + 3 * static_cast<size_t>(e);
    if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
      out.problem =
          "no hand-off: palette entry " + std::to_string(e) + " is not black (the run stopped before its hand-off)";
      return out;
    }
  }
  // Only now are the rows decoded, as a palette that is not black has already ruled out a
  // hand-off.
  out.record = decode_record(bytes);
  const std::string mismatch = match_problem(out.record);
  if (mismatch.empty()) {
    out.verdict = StateVerdict::Match;
  } else if (out.record.quit_mark == 1) {
    // A contest leaves (1, 7) as the last screen had it, so the quit mark
    // counts only where the rows hold no match.
    out.verdict = StateVerdict::Quit;
  } else {
    out.problem = "no match set-up record: " + mismatch;
  }
  return out;
}

// Success does not mean the file fits: one that is too long also returns true, with limit + 1
// bytes, and the caller must compare the size with its limit.
bool read_hand_off_file(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error) {
  switch (read_regular_file(path, limit, bytes)) {
    case ReadFile::CannotOpen:
      error = std::string("cannot open: ") + error_text(errno);
      return false;
    case ReadFile::CannotRead:
      // Drops whatever was read before the failure, so that `bytes` is empty whenever this returns
      // false.
      bytes.clear();
      error = "cannot read the file";
      return false;
    case ReadFile::Read:
    case ReadFile::TooLarge:
      break;
  }
  return true;
}

bool parse_contest(std::string_view text, ContestBoard& board, std::string& error) {
  // Clears results of an earlier call. The board is then filled as lines are accepted, so after a
  // failure it may be partly set and must not be used.
  board = ContestBoard{};
  std::vector<std::string_view> lines;
  size_t start = 0;
  // Six lines are enough to show that there are too many. A line end after the fifth line starts
  // an empty sixth one, so the text must stop right after the closing 1.
  while (lines.size() < 6) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (lines.size() != 5) {
    error = "not a contest file: " + std::to_string(lines.size()) + (lines.size() > 5 ? " or more" : "") +
            " lines; a contest file has 5";
    return false;
  }
  std::vector<int> n;
  // The count is tested before n[0] and n[1] are read, since a line with fewer numbers also
  // parses.
  if (!numbers_of(lines[0], n) || n.size() != 2 || (n[0] != 1 && n[0] != 2) || (n[1] != 0 && n[1] != 5)) {
    error = "line 1: not a contest variant (1 or 2) and a level (0 or 5)";
    return false;
  }
  board.variant = n[0];
  board.level = n[1];
  board.slots = board.variant == 1 ? 10 : 9;
  board.entries = board.variant == 1 ? 19 : 13;
  const std::string count = std::to_string(board.entries);
  // `line` counts from 0 and the messages from 1: index 1 holds the characters, 2 the owners and 3
  // nothing but zeros.
  for (int line = 1; line <= 3; ++line) {
    if (!numbers_of(lines[static_cast<size_t>(line)], n) || n.size() != static_cast<size_t>(board.entries)) {
      error = "line " + std::to_string(line + 1) + ": not " + count + " numbers (contest variant " +
              std::to_string(board.variant) + ")";
      return false;
    }
    for (int k = 0; k < board.entries; ++k) {
      const int v = n[static_cast<size_t>(k)];
      const std::string where = "line " + std::to_string(line + 1) + ", entry " + std::to_string(k + 1) + ": ";
      // With variant 2, entries 10 to 13 lie beyond its nine slots and must be 0.
      if (k >= board.slots || line == 3) {
        if (v != 0) {
          error = where + std::to_string(v) + (line == 3 ? ", not 0" : " beyond the board, not 0");
          return false;
        }
      } else if (line == 1) {
        if (v < 1 || v > 11) {
          error = where + "character " + std::to_string(v) + ", not 1 to 11";
          return false;
        }
        for (int j = 0; j < k; ++j)
          if (board.character[j] == v) {
            error = where + "character " + std::to_string(v) + " is on the board twice";
            return false;
          }
        board.character[k] = v;
      } else if (line == 2) {
        // No lower bound is needed, as numbers_of accepts no minus sign.
        if (v > board.slots) {
          error = where + "contestant " + std::to_string(v) + ", not 0 to " + std::to_string(board.slots);
          return false;
        }
        board.owner[k] = v;
        if (v > board.contestants) board.contestants = v;
      }
    }
  }
  // Every contestant 1..n picked exactly one slot.
  for (int c = 1; c <= board.contestants; ++c) {
    // Owners 1 and 3 alone make `contestants` 3, and the gap shows here as contestant 2 owning 0
    // slots.
    int owned = 0;
    for (int k = 0; k < board.slots; ++k) owned += board.owner[k] == c;
    if (owned != 1) {
      error = "line 3: contestant " + std::to_string(c) + " owns " + std::to_string(owned) + " slots, not 1";
      return false;
    }
  }
  // With no owner the loop above has nothing to check, so a board of computer slots alone has to
  // be refused here.
  if (board.contestants == 0) {
    error = "line 3: no slot has a contestant";
    return false;
  }
  // Compared as text, not as a number: "01" or a space after the 1 is refused.
  if (lines[4] != "1") {
    error = "line 5: not the closing 1";
    return false;
  }
  return true;
}

// Checks the file by itself first and against the record last, so a damaged file is reported as
// such even when the record is of another play mode.
bool read_contest_board(const std::string& path, const HandOffRecord& r, ContestBoard& board, std::string& error) {
  std::vector<uint8_t> text;
  constexpr size_t kLimit = 4096;  // the front end writes at most 422 bytes
  if (!read_hand_off_file(path, kLimit, text, error)) return false;
  // A longer file arrives as 4097 bytes, cut short, and must be refused before it is parsed.
  if (text.size() > kLimit) {
    error = "not a contest file: more than 4096 bytes";
    return false;
  }
  if (!parse_contest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), board, error))
    return false;
  if (r.pmode != 3) {
    error = std::string("the state file holds a ") + mode_name(r.pmode) + " play set-up, not a contest";
    return false;
  }
  if (board.level != r.level) {
    error = "level " + std::to_string(board.level) + ", but the state file's record has level " +
            std::to_string(r.level) + ": the two come from different runs";
    return false;
  }
  return true;
}

// Any value other than 1 or 2 gives "contest", so the word means something only for a checked play
// mode.
const char* mode_name(int pmode) {
  switch (pmode) {
    case 1:
      return "single";
    case 2:
      return "group";
    default:
      return "contest";
  }
}

int fighters(const HandOffRecord& r) {
  int n = 0;
  for (const HandOffSlot& s : r.slot) n += s.exist == 1;
  return n;
}

int groups(const HandOffRecord& r) {
  // Indexed by group number, which decode_record takes from one byte, so 0 to 255 all fit. Groups
  // need not be numbered in sequence to be counted.
  bool seen[256] = {};
  int n = 0;
  for (const HandOffSlot& s : r.slot)
    if (s.exist == 1 && !seen[s.group]) {
      seen[s.group] = true;
      ++n;
    }
  return n;
}

// Also copes with a record that match_problem would refuse: an unmatched group layout is called
// unknown, and a play mode other than 1 or 2 is worded as a contest. `board` is used for contests
// only.
std::string summary(const HandOffRecord& r, const ContestBoard* board) {
  std::string text = r.choi == 4 ? "idle demo: " : "";
  if (r.pmode == 1) {
    text += format("single play, %d fighters", fighters(r));
  } else if (r.pmode == 2) {
    const int layout = group_layout(r);
    text += std::string("group play, ") + (layout > 0 ? group_layout_name(layout) : "unknown layout");
  } else if (board != nullptr) {
    text += format("contest of %d slots, %d contestant", board->slots, board->contestants);
    if (board->contestants != 1) text += "s";
  } else {
    text += "contest";
  }
  return text + format(", level %d", r.level);
}

}  // namespace common
