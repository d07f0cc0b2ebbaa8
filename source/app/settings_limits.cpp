#include "settings_limits.h"

#include <cstdint>
#include <cstdio>

namespace app {

namespace {

// Follows a TOML file's structure (TOML 1.0: tables, key paths, the four
// kinds of string, arrays, inline tables, bare values) just far enough to
// measure its key paths and to see every character outside strings and
// comments. Its own recursion (values within values) stops at the level
// limit.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // True when the whole text was followed or it stopped at a syntax error
  // (then `stop()` is where); false when a limit was broken (`problem()`).
  bool run() {
    int table_levels = 0;
    while (good_) {
      if (!skip_blank()) return problem_.empty();
      if (at_end()) return true;
      if (peek() == '[') {
        const bool array_of_tables = peek(1) == '[';
        pos_ += array_of_tables ? 2 : 1;
        int levels = 0;
        if (!key_path(0, levels)) return problem_.empty();
        table_levels = levels;
        if (!expect(']') || (array_of_tables && !expect(']'))) return problem_.empty();
      } else {
        int levels = 0;
        if (!key_path(table_levels, levels) || !expect('=')) return problem_.empty();
        if (!value(table_levels + levels)) return problem_.empty();
      }
      if (!end_of_line()) return problem_.empty();
    }
    return problem_.empty();
  }

  size_t stop() const { return pos_; }
  uint32_t line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool starts(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

  // Stops the scan at a character it cannot follow.
  bool syntax() {
    good_ = false;
    return false;
  }

  bool too_deep() {
    char text[96];
    std::snprintf(text, sizeof text, "more than %d levels of tables, dotted keys and nested values",
                  kMaxSettingsLevels);
    problem_ = text;
    good_ = false;
    return false;
  }

  // A character outside strings and comments that is no ASCII: refused with
  // its code point (or its first byte, when it is no UTF-8).
  bool foreign_character() {
    const auto b = [this](size_t i) { return static_cast<uint8_t>(peek(i)); };
    uint32_t cp = 0;
    int extra = 0;
    if ((b(0) & 0xE0) == 0xC0)
      cp = b(0) & 0x1F, extra = 1;
    else if ((b(0) & 0xF0) == 0xE0)
      cp = b(0) & 0x0F, extra = 2;
    else if ((b(0) & 0xF8) == 0xF0)
      cp = b(0) & 0x07, extra = 3;
    bool utf8 = extra > 0;
    for (int i = 1; i <= extra && utf8; ++i) {
      if ((b(static_cast<size_t>(i)) & 0xC0) != 0x80) utf8 = false;
      cp = (cp << 6) | (b(static_cast<size_t>(i)) & 0x3F);
    }
    char text[128];
    if (utf8)
      std::snprintf(text, sizeof text, "the character U+%04X may stand only in strings and comments", cp);
    else
      std::snprintf(text, sizeof text, "the byte 0x%02X is no UTF-8 character", b(0));
    problem_ = text;
    good_ = false;
    return false;
  }

  // Spaces and tabs; a character above ASCII here is refused.
  bool skip_space() {
    while (peek() == ' ' || peek() == '\t') ++pos_;
    if (static_cast<uint8_t>(peek()) >= 0x80) return foreign_character();
    return true;
  }

  void skip_comment() {
    if (peek() != '#') return;
    while (!at_end() && peek() != '\n') ++pos_;
  }

  bool newline() {
    if (peek() == '\r' && peek(1) == '\n') ++pos_;
    if (peek() != '\n') return false;
    ++pos_;
    ++line_;
    return true;
  }

  // White space, comments and line ends, as between array elements.
  bool skip_blank() {
    for (;;) {
      if (!skip_space()) return false;
      skip_comment();
      if (!newline()) return true;
    }
  }

  bool expect(char c) {
    if (!skip_space()) return false;
    if (peek() != c) return syntax();
    ++pos_;
    return true;
  }

  bool end_of_line() {
    if (!skip_space()) return false;
    skip_comment();
    return at_end() || newline() || syntax();
  }

  static bool bare_key_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  }

  // A key of dotted parts; `levels` counts them, and `base + levels` may not
  // pass the limit.
  bool key_path(int base, int& levels) {
    for (;;) {
      if (!skip_space()) return false;
      if (base + levels >= kMaxSettingsLevels) return too_deep();
      if (peek() == '"' || peek() == '\'') {
        if (!string()) return false;
      } else {
        const size_t start = pos_;
        while (bare_key_char(peek())) ++pos_;
        if (pos_ == start) return syntax();
      }
      ++levels;
      if (!skip_space()) return false;
      if (peek() != '.') return true;
      ++pos_;
    }
  }

  // One of the four kinds of string; within it any character may stand.
  bool string() {
    const char quote = peek();
    const bool basic = quote == '"';
    const bool multi = starts(basic ? "\"\"\"" : "'''");
    pos_ += multi ? 3 : 1;
    for (;;) {
      if (at_end()) return syntax();
      const char c = peek();
      if (c == '\n') {
        if (!multi) return syntax();
        ++line_;
      } else if (basic && c == '\\') {
        ++pos_;
        if (at_end()) return syntax();
        if (peek() == '\n') ++line_;
      } else if (c == quote) {
        if (!multi) {
          ++pos_;
          return true;
        }
        if (starts(basic ? "\"\"\"" : "'''")) {
          pos_ += 3;
          // Up to two more quotes may close a multi-line string.
          for (int i = 0; i < 2 && peek() == quote; ++i) ++pos_;
          return true;
        }
      }
      ++pos_;
    }
  }

  static bool bare_value_char(char c) { return bare_key_char(c) || c == '+' || c == '.' || c == ':'; }

  // A value at `depth` levels: arrays and inline tables add one.
  bool value(int depth) {
    if (!skip_space()) return false;
    const char c = peek();
    if (c == '"' || c == '\'') return string();
    if (c == '[' || c == '{') {
      if (depth + 1 > kMaxSettingsLevels) return too_deep();
      ++pos_;
      return elements(depth + 1, c == '[' ? ']' : '}');
    }
    const size_t start = pos_;
    while (bare_value_char(peek())) ++pos_;
    if (pos_ == start) return syntax();
    // A date and a time may be joined by one space.
    if (peek() == ' ' && peek(1) >= '0' && peek(1) <= '9' && pos_ - start == 10) {
      ++pos_;
      while (bare_value_char(peek())) ++pos_;
    }
    return true;
  }

  // The elements of an array (values, up to ']') or of an inline table
  // (key = value, up to '}'), the opening bracket already read.
  bool elements(int depth, char close) {
    for (;;) {
      if (!skip_blank()) return false;
      if (peek() == close) {
        ++pos_;
        return true;
      }
      int levels = 0;
      if (close == '}' && (!key_path(depth, levels) || !expect('='))) return false;
      if (!value(depth + levels) || !skip_blank()) return false;
      if (peek() == ',') {
        ++pos_;
      } else if (peek() != close) {
        return syntax();
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  bool good_ = true;
  std::string problem_;
};

}  // namespace

bool settings_within_limits(std::string_view text, const std::string& file_name, std::string_view& checked,
                            std::string& error) {
  error.clear();
  checked = text;
  if (text.size() > kMaxSettingsBytes) {
    error = file_name + ": too large for a settings file (over " + std::to_string(kMaxSettingsBytes / 1024) + " KiB)";
    return false;
  }
  Scanner scanner(text);
  if (!scanner.run()) {
    error = file_name + ":" + std::to_string(scanner.line()) + ": " + scanner.problem();
    return false;
  }
  // Stopped at a syntax error: the library sees the text up to and with the
  // character that stopped the scan (an ASCII one: others are refused above).
  if (scanner.stop() < text.size()) checked = text.substr(0, scanner.stop() + 1);
  return true;
}

}  // namespace app
