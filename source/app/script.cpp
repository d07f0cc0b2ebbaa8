// Input scripts: the text form of a run's keyboard input.
//
//   # tick  items...
//   20  s              tap: make then break
//   60  +f8            make only
//   90  -f8            break only
//   100 0x1F 0x9F      raw bytes
//   130 snap menu.png  a snapshot of the display
//
// A line "seed N" before the first event line gives the seed of the run
// (a recording starts with one), unless the command line gives --seed.
//
// A script is outside input: any bytes may come, so every line is checked
// and a bad one is reported as "FILE:LINE: what is wrong".
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "files.h"
#include "pc_keys.h"
#include "replace_file.h"

namespace app {

using common::PcKey;

namespace {

// Longest line read; longer ones are an error rather than a silent cut.
constexpr size_t kMaxLineBytes = 4096;
// Largest script file read (a day of dense input is far below this).
constexpr long kMaxFileBytes = 64L * 1024 * 1024;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool has_upper_case(std::string_view word) {
  for (char c : word)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

// A word of the script as it can be shown in a message: printable ASCII as
// it stands, other bytes as \xHH, cut after 40 characters.
std::string quoted(std::string_view word) {
  std::string out = "\"";
  size_t shown = 0;
  for (char ch : word) {
    if (shown == 40) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
    ++shown;
  }
  out += '"';
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0xH" or "0xHH" (either case) -> 0..255; -1 for anything else.
int parse_raw_byte(std::string_view word) {
  if (word.size() < 3 || word.size() > 4 || word[0] != '0' || lower(word[1]) != 'x') return -1;
  int value = 0;
  for (size_t i = 2; i < word.size(); ++i) {
    const int h = hex_value(word[i]);
    if (h < 0) return -1;
    value = value * 16 + h;
  }
  return value;
}

// Decimal 0..INT32_MAX; false for anything else.
bool parse_tick(std::string_view word, int32_t& tick) {
  if (word.empty()) return false;
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return false;
  }
  tick = static_cast<int32_t>(value);
  return true;
}

void add_key(emu::InputSchedule& script, int32_t tick, const PcKey& key, bool release) {
  common::put_key_bytes(key, release, [&](uint8_t byte) { script.add_byte(tick, byte); });
}

// Splits a line (comment already removed) into `words`, whose room is kept
// from line to line.
void words_of(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
}

// "seed N": N from 0 to 65535, once, before the first event line.
std::string parse_seed(const std::vector<std::string_view>& words, bool have_tick, ScriptSeed& seed) {
  if (have_tick) return "a seed line must come before the first event line";
  if (seed.given) return "a second seed line";
  if (words.size() != 2) return "a seed line is \"seed N\", N from 0 to 65535";
  uint32_t value = 0;
  for (char c : words[1]) {
    if (c < '0' || c > '9' || value > 65535) {
      value = 65536;
      break;
    }
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > 65535) return "seed " + quoted(words[1]) + " is not a number from 0 to 65535";
  seed.given = true;
  seed.value = value;
  return {};
}

// What stands in the way of a snapshot at `path` before the run starts: a
// symbolic link in a folder's place, or a file of that name (a snapshot
// creates its file and never replaces one). Empty when nothing does; a
// folder still missing is named when the snapshot is written.
std::string snapshot_target_problem(std::string_view path) {
  platform::FileStatus status;
  for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    const std::string folder(path.substr(0, slash));
    if (!platform::link_status(folder, status)) return {};
    if (status.type == platform::FileType::Link)
      return "snap file name " + quoted(path) + " passes through the symbolic link " + quoted(folder) +
             " (a snapshot never follows links)";
  }
  if (platform::link_status(std::string(path), status))
    return "snap file " + quoted(path) + " exists already (a snapshot never replaces a file)";
  return {};
}

// Parses one line's items; returns an empty string or the error message.
// `check_targets`: snapshot files are checked against the current directory.
std::string parse_line(std::string_view line, int32_t& last_tick, bool& have_tick, emu::InputSchedule& script,
                       std::vector<std::string_view>& words, ScriptSeed& seed, bool check_targets) {
  words_of(line, words);
  if (words.empty()) return {};
  if (words[0] == "seed") return parse_seed(words, have_tick, seed);

  int32_t tick = 0;
  if (!parse_tick(words[0], tick)) return "tick " + quoted(words[0]) + " is not a number from 0 to 2147483647";
  if (have_tick && tick < last_tick)
    return "tick " + std::to_string(tick) + " goes back before tick " + std::to_string(last_tick);
  last_tick = tick;
  have_tick = true;

  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "snap") {
      if (i + 1 >= words.size()) return "snap needs a file name";
      for (char c : words[i + 1])
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          return "snap file name " + quoted(words[i + 1]) + " has a control character";
      // Scripts are shared like recorded demos: a snapshot must not write
      // anywhere else the user can.
      if (!platform::below_current_folder(words[i + 1]))
        return "snap file name " + quoted(words[i + 1]) +
               " is not a relative path below the current directory (no absolute path, no \"..\")";
      if (check_targets)
        if (std::string problem = snapshot_target_problem(words[i + 1]); !problem.empty()) return problem;
      script.add_snapshot(tick, std::string(words[++i]));
      continue;
    }
    if (word.size() >= 2 && word[0] == '0' && lower(word[1]) == 'x') {
      const int value = parse_raw_byte(word);
      if (value < 0) return "bad byte " + quoted(word) + " (expected 0x00 to 0xFF)";
      script.add_byte(tick, static_cast<uint8_t>(value));
      continue;
    }
    const bool make_only = word[0] == '+';
    const bool break_only = word[0] == '-';
    const std::string_view name = (make_only || break_only) ? word.substr(1) : word;
    const PcKey* key = common::find_pc_key(name);
    if (key == nullptr)
      return "unknown key name " + quoted(name) + (has_upper_case(name) ? " (key names are lower case)" : "");
    if (!break_only) add_key(script, tick, *key, false);
    if (!make_only) add_key(script, tick, *key, true);
  }
  return {};
}

// The reader's place in a script, line by line.
struct Parser {
  const std::string& file_name;
  emu::InputSchedule& script;
  std::string& error;
  int32_t last_tick = 0;
  bool have_tick = false;
  long line_number = 0;
  std::vector<std::string_view> words = {};  // of the line being read
  ScriptSeed seed = {};
  bool check_targets = false;

  // One line without its end; false (error set, script emptied) on an error.
  bool line(std::string_view text, bool too_long = false) {
    ++line_number;
    std::string message;
    if (too_long || text.size() > kMaxLineBytes) {
      message = "line too long (more than " + std::to_string(kMaxLineBytes) + " characters)";
    } else {
      const size_t hash = text.find('#');
      if (hash != std::string_view::npos) text = text.substr(0, hash);
      message = parse_line(text, last_tick, have_tick, script, words, seed, check_targets);
    }
    if (message.empty()) return true;
    error = file_name + ":" + std::to_string(line_number) + ": " + message;
    script = emu::InputSchedule{};
    seed = ScriptSeed{};
    return false;
  }
};

}  // namespace

bool parse_script(const std::string& text, const std::string& file_name, emu::InputSchedule& script, std::string& error,
                  ScriptSeed* seed) {
  script = emu::InputSchedule{};
  error.clear();
  if (seed != nullptr) *seed = ScriptSeed{};
  Parser parser{file_name, script, error};
  size_t line_start = 0;
  while (line_start < text.size()) {
    size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    if (!parser.line(std::string_view(text.data() + line_start, line_end - line_start))) return false;
    line_start = line_end + 1;
  }
  if (seed != nullptr) *seed = parser.seed;
  return true;
}

// Read a piece at a time, a line at most held: the memory a script takes is
// what it schedules, a few bytes for every item.
bool load_script(const std::string& path, emu::InputSchedule& script, std::string& error, ScriptSeed* seed) {
  script = emu::InputSchedule{};
  error.clear();
  if (seed != nullptr) *seed = ScriptSeed{};
  // Only a regular file, opened without blocking: a pipe never holds the
  // run up before it starts.
  std::FILE* f = platform::open_regular_file(path.c_str());
  if (f == nullptr) {
    error = path + ": cannot read input script: " + common::error_text(errno);
    return false;
  }
  Parser parser{path, script, error};
  parser.check_targets = true;
  std::string line;
  bool too_long = false;
  uint64_t total = 0;
  char buffer[65536];
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    total += n;
    if (total > static_cast<uint64_t>(kMaxFileBytes)) {
      std::fclose(f);
      script = emu::InputSchedule{};
      error = path + ": input script too large (more than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB)";
      return false;
    }
    const std::string_view piece(buffer, n);
    size_t at = 0;
    while (ok && at < piece.size()) {
      const size_t end = piece.find('\n', at);
      const std::string_view part = piece.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      if (!too_long) {
        if (line.size() + part.size() > kMaxLineBytes)
          too_long = true;  // reported when the line ends, with its number
        else
          line.append(part);
      }
      if (end == std::string_view::npos) break;
      ok = parser.line(line, too_long);
      line.clear();
      too_long = false;
      at = end + 1;
    }
  }
  const bool read_error = std::ferror(f) != 0;
  const int read_errno = errno;
  std::fclose(f);
  if (!ok) return false;
  if (read_error) {
    script = emu::InputSchedule{};
    error = path + ": cannot read input script: " + std::strerror(read_errno);
    return false;
  }
  if ((!line.empty() || too_long) && !parser.line(line, too_long)) return false;
  if (seed != nullptr) *seed = parser.seed;
  return true;
}

}  // namespace app
