// Random settings files and pad scripts for the soaks, and the soaks' size
// from the environment.
//
// A settings file is either one a user could write (any subset of the
// tables and keys, values in range, every key bound once, comments, blank
// lines, CRLF line ends) or such a file broken in one of the ways a
// hand-edited or hostile one is: a value of another type or beyond its
// range, an unknown table or key, a key bound twice or one SDL does not
// know, a key given twice, more levels of tables, dotted keys or nested
// values than the reader takes, a character beyond ASCII where white space
// may stand, bytes that are no UTF-8, more than 64 KiB; or cut off at a
// random byte, or with random bytes put in, which may or may not leave it
// valid.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace soak {

// The number in the environment variable `name` (FIGHTFRONT_SOAK_RUNS, ...),
// `fallback` when it is not set.
inline int env_number(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

enum class Expect { Valid, Refused, Either };

struct SettingsFile {
  std::string text;
  Expect expect = Expect::Valid;
  const char* kind = "valid";
};

namespace detail {

inline int pick(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

// Names SDL gives keys (F12 is the screenshot's and cannot be bound).
inline const std::vector<std::string>& key_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (int f = 1; f <= 11; ++f) n.push_back("F" + std::to_string(f));
    for (int k = 0; k <= 9; ++k) n.push_back("Keypad " + std::to_string(k));
    for (const char* s : {"Up",          "Down",     "Left",      "Right",      "Return",
                          "Space",       "Tab",      "Left Ctrl", "Right Ctrl", "Left Shift",
                          "Right Shift", "Left Alt", "Right Alt", "Backspace",  "Keypad Enter",
                          "Home",        "End",      "Insert",    "Delete",     "PageUp",
                          "PageDown",    ",",        ".",         "/",          ";",
                          "'",           "[",        "]",         "-",          "="})
      n.emplace_back(s);
    return n;
  }();
  return names;
}

inline std::string quoted_list(const std::vector<std::string>& names) {
  std::string s = "[";
  for (size_t i = 0; i < names.size(); ++i) {
    s += i == 0 ? "\"" : ", \"";
    for (char c : names[i]) s += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    s += "\"";
  }
  return s + "]";
}

// A file a user could write: lines of "[table]" and "key = value".
inline std::vector<std::string> valid_lines(std::mt19937& rng) {
  std::vector<std::string> keys = key_names();
  std::shuffle(keys.begin(), keys.end(), rng);
  size_t next_key = 0;
  auto some_keys = [&] {
    std::vector<std::string> k;
    for (int n = 1 + pick(rng, 2); n > 0 && next_key < keys.size(); --n) k.push_back(keys[next_key++]);
    return quoted_list(k);
  };
  auto boolean = [&] { return std::string(pick(rng, 2) ? "true" : "false"); };
  auto maybe = [&](std::vector<std::string>& out, const std::string& line) {
    if (pick(rng, 4) != 0) out.push_back(line);
  };
  std::vector<std::string> out;
  if (pick(rng, 4) != 0) {
    out.push_back("[window]");
    maybe(out, "scale = " + std::to_string(pick(rng, 17)));
    maybe(out, std::string("scaling = ") + (pick(rng, 2) ? "\"integer\"" : "\"fit\""));
    maybe(out, "fullscreen = " + boolean());
  }
  if (pick(rng, 4) != 0) {
    out.push_back("[sound]");
    maybe(out, "enabled = " + boolean());
    maybe(out, "volume = " + std::to_string(pick(rng, 101)));
  }
  if (pick(rng, 4) != 0) {
    out.push_back("[keys]");
    maybe(out, "enter = " + some_keys());
    maybe(out, "special = " + some_keys());
    for (int p = 1; p <= 3; ++p) {
      if (pick(rng, 3) == 0) continue;
      out.push_back("[keys.player" + std::to_string(p) + "]");
      for (const char* role : {"up", "left", "right", "down", "action", "second_action"})
        maybe(out, std::string(role) + " = " + some_keys());
    }
  }
  if (pick(rng, 3) != 0) {
    out.push_back("[pads]");
    static const char* const pads[] = {"\"\"", "\"Pad A\"", "\"03000000de280000ff11000001000000\"", "\"Virtual pad 2\"",
                                       "\"\\u00e9l\\u00e8ve\""};
    for (int p = 1; p <= 3; ++p) maybe(out, "player" + std::to_string(p) + " = " + pads[pick(rng, 5)]);
    maybe(out, std::string("mappings = ") + (pick(rng, 2) ? "\"mappings.txt\"" : "\"\""));
  }
  // Comments, blank lines, spaces.
  for (int n = pick(rng, 6); n > 0; --n)
    out.insert(out.begin() + pick(rng, static_cast<int>(out.size()) + 1), pick(rng, 2) ? "# a comment, été" : "");
  return out;
}

inline std::string joined(const std::vector<std::string>& lines, bool crlf) {
  std::string s;
  for (const std::string& l : lines) s += l + (crlf ? "\r\n" : "\n");
  return s;
}

}  // namespace detail

inline SettingsFile random_settings(std::mt19937& rng) {
  using detail::pick;
  std::vector<std::string> lines = detail::valid_lines(rng);
  const bool crlf = pick(rng, 5) == 0;
  SettingsFile f;
  auto insert = [&](const std::string& line) {
    lines.insert(lines.begin() + pick(rng, static_cast<int>(lines.size()) + 1), line);
  };
  // A line of a table that the reader checks, for a wrong value.
  auto in_table = [&](const std::string& table, const std::string& line) {
    lines.push_back(table);
    lines.push_back(line);
  };
  const int kind = pick(rng, 28);
  if (kind < 12) {
    f.text = detail::joined(lines, crlf);
    return f;
  }
  f.expect = Expect::Refused;
  switch (kind) {
    case 12: {
      static const char* const wrong[] = {"scale = \"big\"",
                                          "scale = 2.5",
                                          "fullscreen = 1",
                                          "scaling = \"wide\"",
                                          "scale = 17",
                                          "scale = -1",
                                          "scale = 99999999999999999999",
                                          "scaling = 1",
                                          "scale = 1979-05-27"};
      in_table("[window]", wrong[pick(rng, 9)]);
      f.kind = "a window value of another type or beyond its range";
      break;
    }
    case 13: {
      static const char* const wrong[] = {"volume = 101", "volume = -5", "enabled = \"yes\"", "volume = [1]",
                                          "volume = { a = 1 }"};
      in_table("[sound]", wrong[pick(rng, 5)]);
      f.kind = "a sound value of another type or beyond its range";
      break;
    }
    case 14:
      insert(pick(rng, 2) ? "[windows]" : "[window.extra]");
      f.kind = "an unknown table";
      break;
    case 15:
      in_table(pick(rng, 2) ? "[window]" : "[pads]", "colour = 3");
      f.kind = "an unknown key";
      break;
    case 16:
      in_table("[keys.player3]", pick(rng, 2) ? "up = [\"F12\"]" : "up = [\"Hyperspace\"]");
      f.kind = "a key SDL does not know, or the screenshot's";
      break;
    case 17:
      lines.insert(lines.end(), {"[keys]", "enter = [\"Q\"]", "special = [\"Q\"]"});
      f.kind = "a key bound twice";
      break;
    case 18:
      lines.insert(lines.end(), {"[sound]", "volume = 5", "volume = 6"});
      f.kind = "a key given twice";
      break;
    case 19: {
      std::string deep = "k";
      for (int n = 8 + pick(rng, pick(rng, 2) ? 40000 : 8); n > 0; --n) deep += ".a";
      insert(pick(rng, 2) ? "[" + deep + "]" : deep + " = 1");
      f.kind = "more than eight levels of tables or dotted keys";
      break;
    }
    case 20: {
      const int levels = 9 + pick(rng, pick(rng, 2) ? 20000 : 8);
      const bool arrays = pick(rng, 2) != 0;
      std::string v;
      for (int n = 0; n < levels; ++n) v += arrays ? "[" : "{ a = ";
      v += "1";
      for (int n = 0; n < levels; ++n) v += arrays ? "]" : " }";
      if (v.size() < 60000) {
        insert("x = " + v);
        f.kind = "more than eight levels of nested values";
      } else {
        insert("x = [1]");
        f.kind = "an unknown key";
      }
      break;
    }
    case 21: {
      // U+00A1 to U+03F9, where white space may stand.
      const uint32_t cp = 0xA1 + static_cast<uint32_t>(pick(rng, 0x3F9 - 0xA1 + 1));
      const std::string ch = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
      insert(pick(rng, 2) ? ch : "[sound]" + ch);
      f.kind = "a character beyond ASCII where white space may stand";
      break;
    }
    case 22:
      insert(std::string(pick(rng, 2) ? "\xff\xfe" : "\xc3") + "x = 1");
      f.kind = "bytes that are no UTF-8";
      break;
    case 23:
      lines.push_back("# " + std::string(65536, 'x'));
      f.kind = "more than 64 KiB";
      break;
    case 24: {
      // A long value within the limit: valid.
      lines = {"[pads]", "player2 = \"" + std::string(static_cast<size_t>(1000 + pick(rng, 50000)), 'p') + "\""};
      f.expect = Expect::Valid;
      f.kind = "a long string";
      break;
    }
    case 25: {
      std::string text = detail::joined(lines, crlf);
      text.resize(static_cast<size_t>(pick(rng, static_cast<int>(text.size()) + 1)));
      f.text = text;
      f.expect = Expect::Either;
      f.kind = "cut off";
      return f;
    }
    default: {
      std::string text = detail::joined(lines, crlf);
      for (int n = 1 + pick(rng, 8); n > 0; --n)
        text.insert(text.begin() + pick(rng, static_cast<int>(text.size()) + 1), static_cast<char>(rng()));
      f.text = text;
      f.expect = Expect::Either;
      f.kind = "random bytes put in";
      return f;
    }
  }
  f.text = detail::joined(lines, crlf);
  return f;
}

// A pad script (host/virtual_pads.cpp) of `ms` milliseconds: pads plugged
// in and pulled out, buttons pressed and let go, axes moved, sometimes
// many at one time.
inline std::string random_pad_script(std::mt19937& rng, int ms) {
  using detail::pick;
  static const char* const buttons[] = {"a",
                                        "b",
                                        "x",
                                        "y",
                                        "back",
                                        "guide",
                                        "start",
                                        "leftstick",
                                        "rightstick",
                                        "leftshoulder",
                                        "rightshoulder",
                                        "dpup",
                                        "dpdown",
                                        "dpleft",
                                        "dpright"};
  static const char* const axes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
  std::string s;
  int t = pick(rng, 200);
  while (t < ms) {
    const int pad = 1 + pick(rng, pick(rng, 4) == 0 ? 8 : 3);
    const int what = pick(rng, 12);
    const int burst = pick(rng, 15) == 0 ? 50 + pick(rng, 200) : 1;
    for (int k = 0; k < burst; ++k) {
      s += std::to_string(t) + " ";
      if (what == 0)
        s += "attach " + std::to_string(pad) + " Soak pad " + std::to_string(pad);
      else if (what == 1)
        s += "detach " + std::to_string(pad);
      else if (what < 8)
        s += std::to_string(pad) + " " + buttons[pick(rng, 15)] + (pick(rng, 2) ? " down" : " up");
      else
        s += std::to_string(pad) + " " + axes[pick(rng, 6)] + " " + std::to_string(pick(rng, 65536) - 32768);
      s += "\n";
    }
    t += pick(rng, 120);
  }
  return s;
}

}  // namespace soak
