// Input scripts: the text form of a run's keyboard input.
//
//   # tick  items...
//   20  s              tap: make then break
//   60  +f8            make only
//   90  -f8            break only
//   100 0x1F 0x9F      raw bytes
//   130 snap menu.png  a snapshot of the display
//
// A script is outside input: any bytes may come, so every line is checked
// and a bad one is reported as "FILE:LINE: what is wrong".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "script.h"

namespace emu {

namespace {

// Set-1 make codes of the script's key names. Grey keys send E0h first.
constexpr KeyName kKeyNames[] = {
    {"esc", 0x01, false},       {"1", 0x02, false},          {"2", 0x03, false},
    {"3", 0x04, false},         {"4", 0x05, false},          {"5", 0x06, false},
    {"6", 0x07, false},         {"7", 0x08, false},          {"8", 0x09, false},
    {"9", 0x0A, false},         {"0", 0x0B, false},          {"minus", 0x0C, false},
    {"equals", 0x0D, false},    {"backspace", 0x0E, false},  {"tab", 0x0F, false},
    {"q", 0x10, false},         {"w", 0x11, false},          {"e", 0x12, false},
    {"r", 0x13, false},         {"t", 0x14, false},          {"y", 0x15, false},
    {"u", 0x16, false},         {"i", 0x17, false},          {"o", 0x18, false},
    {"p", 0x19, false},         {"lbracket", 0x1A, false},   {"rbracket", 0x1B, false},
    {"enter", 0x1C, false},     {"ctrl", 0x1D, false},       {"a", 0x1E, false},
    {"s", 0x1F, false},         {"d", 0x20, false},          {"f", 0x21, false},
    {"g", 0x22, false},         {"h", 0x23, false},          {"j", 0x24, false},
    {"k", 0x25, false},         {"l", 0x26, false},          {"semicolon", 0x27, false},
    {"apostrophe", 0x28, false}, {"grave", 0x29, false},     {"lshift", 0x2A, false},
    {"backslash", 0x2B, false}, {"z", 0x2C, false},          {"x", 0x2D, false},
    {"c", 0x2E, false},         {"v", 0x2F, false},          {"b", 0x30, false},
    {"n", 0x31, false},         {"m", 0x32, false},          {"comma", 0x33, false},
    {"period", 0x34, false},    {"slash", 0x35, false},      {"rshift", 0x36, false},
    {"kpstar", 0x37, false},    {"alt", 0x38, false},        {"space", 0x39, false},
    {"capslock", 0x3A, false},  {"f1", 0x3B, false},         {"f2", 0x3C, false},
    {"f3", 0x3D, false},        {"f4", 0x3E, false},         {"f5", 0x3F, false},
    {"f6", 0x40, false},        {"f7", 0x41, false},         {"f8", 0x42, false},
    {"f9", 0x43, false},        {"f10", 0x44, false},        {"numlock", 0x45, false},
    {"scrolllock", 0x46, false}, {"kp7", 0x47, false},       {"kp8", 0x48, false},
    {"kp9", 0x49, false},       {"kpminus", 0x4A, false},    {"kp4", 0x4B, false},
    {"kp5", 0x4C, false},       {"kp6", 0x4D, false},        {"kpplus", 0x4E, false},
    {"kp1", 0x4F, false},       {"kp2", 0x50, false},        {"kp3", 0x51, false},
    {"kp0", 0x52, false},       {"kpdel", 0x53, false},      {"f11", 0x57, false},
    {"f12", 0x58, false},       {"up", 0x48, true},          {"down", 0x50, true},
    {"left", 0x4B, true},       {"right", 0x4D, true},
};

constexpr uint8_t kExtendedPrefix = 0xE0;
// Set in a make code to form its break code: 0x1F becomes 0x9F.
constexpr uint8_t kBreakBit = 0x80;

// Longest line read; longer ones are an error rather than a silent cut.
constexpr size_t kMaxLineBytes = 4096;
// Largest script file read (a day of dense input is far below this).
constexpr long kMaxFileBytes = 64L * 1024 * 1024;

// Carriage return counts as blank, so scripts with CR LF line ends parse the same; line feed is
// absent because parse_script has already split on it.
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
  // Counts characters of the word, not of the output: forty control bytes are all shown, as 160
  // characters of \xHH.
  size_t shown = 0;
  for (char ch : word) {
    // Tested before the next character is added, so a word of exactly 40 characters gets no dots.
    if (shown == 40) {
      out += "...";
      break;
    }
    // Plain char may be signed; without this step a byte such as 0xE9 would be negative and print
    // as a sign-extended number.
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
  // The length test comes first, so indexes 0 and 1 exist, and it leaves one or two digits: "0x"
  // and "0x123" both fail.
  if (word.size() < 3 || word.size() > 4 || word[0] != '0' || lower(word[1]) != 'x') return -1;
  int value = 0;
  for (size_t i = 2; i < word.size(); ++i) {
    const int h = hex_value(word[i]);
    if (h < 0) return -1;
    // For "0x1F" the value goes 0, 1, then 1 * 16 + 15 = 31.
    value = value * 16 + h;
  }
  return value;
}

// Decimal 0..INT32_MAX; false for anything else.
bool parse_tick(std::string_view word, int32_t& tick) {
  if (word.empty()) return false;
  // Wider than the result, and checked after every digit: the value is at most INT32_MAX before
  // the next multiplication, so it cannot overflow however many digits come.
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return false;
  }
  tick = static_cast<int32_t>(value);
  return true;
}

void add_byte(std::vector<ScriptItem>& items, int32_t tick, uint8_t byte) {
  ScriptItem item;
  item.tick = tick;
  item.byte = byte;
  items.push_back(std::move(item));
}

void add_key(std::vector<ScriptItem>& items, int32_t tick, const KeyName& key, bool release) {
  // The prefix goes before the break code as well as the make code: releasing "up" adds E0h, C8h,
  // as two items of the same tick.
  if (key.extended) add_byte(items, tick, kExtendedPrefix);
  add_byte(items, tick, release ? static_cast<uint8_t>(key.make | kBreakBit) : key.make);
}

// Splits a line (comment already removed) into words.
std::vector<std::string_view> words_of(std::string_view line) {
  // The words are views into the caller's text and stay valid only as long as it does.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // Blanks at the end of a line leave start equal to i; skipping that case keeps every word
    // non-empty, which parse_line relies on when it reads word[0].
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Parses one line's items; returns an empty string or the error message.
std::string parse_line(std::string_view line, int32_t& last_tick, bool& have_tick,
                       std::vector<ScriptItem>& items) {
  const std::vector<std::string_view> words = words_of(line);
  // A blank or comment-only line is valid and leaves the last tick as it was.
  if (words.empty()) return {};

  int32_t tick = 0;
  if (!parse_tick(words[0], tick))
    return "tick " + quoted(words[0]) + " is not a number from 0 to 2147483647";
  // Equal ticks pass, which the recorder needs when it spreads one tick over several lines. After
  // tick 100, another 100 is accepted and 99 is an error.
  if (have_tick && tick < last_tick)
    return "tick " + std::to_string(tick) + " goes back before tick " + std::to_string(last_tick);
  last_tick = tick;
  have_tick = true;

  // A line with a tick and nothing else adds no item, yet later lines may still not go back before
  // it.
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "snap") {
      if (i + 1 >= words.size()) return "snap needs a file name";
      for (char c : words[i + 1])
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          return "snap file name " + quoted(words[i + 1]) + " has a control character";
      ScriptItem item;
      item.tick = tick;
      item.kind = ScriptItem::Kind::Snapshot;
      // The increment consumes the name, so the loop does not read it as a key. The name is a
      // single word and cannot hold blanks. It is copied because the view points into the script
      // text.
      item.path = std::string(words[++i]);
      items.push_back(std::move(item));
      continue;
    }
    // Anything starting with 0x is taken as a byte, so "0x1FF" is reported as a bad byte and not
    // as an unknown key. The key "0" is too short to match and goes on to the name lookup.
    if (word.size() >= 2 && word[0] == '0' && lower(word[1]) == 'x') {
      const int value = parse_raw_byte(word);
      if (value < 0) return "bad byte " + quoted(word) + " (expected 0x00 to 0xFF)";
      add_byte(items, tick, static_cast<uint8_t>(value));
      continue;
    }
    const bool make_only = word[0] == '+';
    const bool break_only = word[0] == '-';
    // A lone "+" or "-" leaves an empty name, which matches no key and is reported as unknown.
    const std::string_view name = (make_only || break_only) ? word.substr(1) : word;
    const KeyName* key = find_key_name(std::string(name));
    if (key == nullptr)
      return "unknown key name " + quoted(name) + (has_upper_case(name) ? " (key names are lower case)" : "");
    // With neither sign both calls run, make first: "s" gives 1Fh 9Fh, "+f8" gives 42h alone and
    // "-f8" gives C2h alone.
    if (!break_only) add_key(items, tick, *key, false);
    if (!make_only) add_key(items, tick, *key, true);
  }
  return {};
}

}  // namespace

// Matches the exact lower-case name. The pointer leads into the constant table, so it stays valid
// for the whole run and is not to be freed.
const KeyName* find_key_name(const std::string& name) {
  for (const KeyName& key : kKeyNames)
    if (name == key.name) return &key;
  return nullptr;
}

bool parse_script(const std::string& text, const std::string& file_name,
                  std::vector<ScriptItem>& items, std::string& error) {
  items.clear();
  error.clear();
  int32_t last_tick = 0;
  bool have_tick = false;
  size_t line_start = 0;
  long line_number = 0;
  // A line feed at the end of the text starts no further line, and a last line without one is
  // still parsed.
  while (line_start < text.size()) {
    ++line_number;
    size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    std::string_view line(text.data() + line_start, line_end - line_start);
    line_start = line_end + 1;

    std::string message;
    // Measured with the comment still on the line; 4096 characters pass. A recorded line needs at
    // most 10 for the tick and 256 * 5 for its bytes, 1290 in all.
    if (line.size() > kMaxLineBytes) {
      message = "line too long (more than " + std::to_string(kMaxLineBytes) + " characters)";
    } else {
      // The comment starts at the first # wherever it stands, even inside a word, so a snapshot
      // name cannot contain one.
      const size_t hash = line.find('#');
      if (hash != std::string_view::npos) line = line.substr(0, hash);
      message = parse_line(line, last_tick, have_tick, items);
    }
    if (!message.empty()) {
      // Blank and comment lines are counted too, from 1, so the number matches what an editor
      // shows.
      error = file_name + ":" + std::to_string(line_number) + ": " + message;
      // Items of the good lines before the error are dropped: the caller gets the whole script or
      // none of it.
      items.clear();
      return false;
    }
  }
  return true;
}

bool load_script(const std::string& path, std::vector<ScriptItem>& items, std::string& error) {
  items.clear();
  error.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = path + ": cannot read input script: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  bool too_big = false;
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Checked before the block is appended, so the text never grows past the limit; a file of
    // exactly that size is accepted.
    if (text.size() + n > static_cast<size_t>(kMaxFileBytes)) {
      too_big = true;
      break;
    }
    text.append(buffer, n);
  }
  const bool read_error = std::ferror(f) != 0;
  // Kept before fclose, which may change errno.
  const int read_errno = errno;
  std::fclose(f);
  if (read_error) {
    error = path + ": cannot read input script: " + std::strerror(read_errno);
    return false;
  }
  if (too_big) {
    error = path + ": input script too large (more than " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
            " MiB)";
    return false;
  }
  return parse_script(text, path, items, error);
}

}  // namespace emu
