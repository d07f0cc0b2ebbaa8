/*
 * Reads and writes values through the setting table: it fills in defaults, formats values and
 * copies them between Settings objects. Each Setting holds a pointer to member in a variant, and
 * std::visit with ValueOf picks the code for its type at compile time. The text helpers build on
 * this, toml_value() serving default_value(), which option_default() falls back on for
 * option_docs(). A new type of field needs a branch in both the constructor and toml_value(), as
 * their last branches take whatever is left to be the keys.
 */
#include "setting_table.h"

#include <cstdio>
#include <type_traits>

#include "settings.h"

namespace app {

namespace {

// The type a field holds.
template <class F>
using ValueOf = std::remove_cvref_t<decltype(std::declval<Settings&>().*std::declval<F>())>;

}  // namespace

// Gives sound and volume their first values, as they have no initializers of their own. Fields
// that no table entry names, such as video, keep what HostConfig gives them.
Settings::Settings() {
  for (const Setting& s : kSettings) {
    std::visit(
        [&](auto field) {
          using T = ValueOf<decltype(field)>;
          // The branches must be if constexpr: the assignments for other types would not compile
          // for this T.
          if constexpr (std::is_same_v<T, int>)
            this->*field = s.initial;
          else if constexpr (std::is_same_v<T, bool>)
            this->*field = s.initial != 0;
          else if constexpr (std::is_same_v<T, host::Scaling>)
            this->*field = static_cast<host::Scaling>(s.initial);
          else if constexpr (std::is_same_v<T, std::string>)
            this->*field = s.initial_text;
          else if constexpr (std::is_same_v<T, Players>)
            (this->*field).fill(s.initial_text);
          else
            this->*field = host::default_key_bindings();
        },
        s.field);
  }
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The index doubles as the enum's value, so "fit" gives 1. Case matters.
int choice_index(const Setting& s, std::string_view name) {
  for (size_t i = 0; i < s.choices.size(); ++i)
    if (s.choices[i] != nullptr && name == s.choices[i]) return static_cast<int>(i);
  return -1;
}

std::string choice_names(const Setting& s, bool quote) {
  // Counts up to the first null, so names must fill choices from the front. The count tells which
  // name is last and takes " or ".
  size_t n = 0;
  while (n < s.choices.size() && s.choices[n] != nullptr) ++n;
  std::string out;
  for (size_t i = 0; i < n; ++i)
    out += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + (quote ? quoted(s.choices[i]) : std::string(s.choices[i]));
  return out;
}

// player counts from 0 and the names from 1: player 1 gives "player2". Other settings ignore it.
std::string key_name(const Setting& s, int player) {
  return type_of(s) == SettingType::PerPlayer ? s.name + std::to_string(player + 1) : s.name;
}

std::string full_name(const Setting& s, int player) { return std::string(s.section) + "." + key_name(s, player); }

std::string toml_value(const Setting& s, const Settings& from, int player) {
  return std::visit(
      [&](auto field) -> std::string {
        using T = ValueOf<decltype(field)>;
        // A choice's value indexes choices unchecked below, so it must be one the table names.
        const T& v = from.*field;
        if constexpr (std::is_same_v<T, int>)
          return std::to_string(v);
        else if constexpr (std::is_same_v<T, bool>)
          return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, host::Scaling>)
          return quoted(s.choices[static_cast<size_t>(v)]);
        else if constexpr (std::is_same_v<T, std::string>)
          return quoted(v);
        else if constexpr (std::is_same_v<T, Players>)
          return quoted(v[static_cast<size_t>(player)]);
        else
          return {};  // the keys: a line per role
      },
      s.field);
}

// Player 0 can stand for all, since the constructor fills every player's string alike.
std::string default_value(const Setting& s) { return toml_value(s, Settings{}, 0); }

// Words from the table come first. A true/false default is said as the option that gives it:
// fullscreen starts at 0, so "--windowed". That needs both forms in the table. A choice is said
// without quotes, unlike in default_value().
std::string option_default(const Setting& s) {
  std::string said;
  if (s.option.default_said != nullptr)
    said = s.option.default_said;
  else if (type_of(s) == SettingType::Boolean)
    said = std::string("--") + (s.initial != 0 ? s.option.name : s.option.off);
  else if (type_of(s) == SettingType::Choice)
    said = s.choices[static_cast<size_t>(s.initial)];
  else
    said = default_value(s);
  return kWebBuild ? said : "the settings file; else " + said;  // the web build reads none
}

std::string wrapped(std::string_view text, size_t columns) {
  std::string out;
  size_t line = 0;  // columns on the current line
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // The 1 is the space before the word. With 10 columns, "read the data" reaches 8 after "the";
    // 8 + 1 + 4 is 13, so "data" starts a new line. An overlong word at the start of a line is not
    // broken.
    if (line > 0 && line + 1 + word.size() > columns) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
  }
  return out;
}

// Copies the whole field, so a per-player setting moves all players' strings together.
void copy_value(const Setting& s, const Settings& from, Settings& to) {
  std::visit([&](auto field) { to.*field = from.*field; }, s.field);
}

void apply_given(const GivenSettings& given, Settings& settings) {
  // Bit i belongs to kSettings[i]. Values whose bit is clear are mere defaults and must not
  // overwrite the settings.
  for (size_t i = 0; i < kSettingCount; ++i)
    if (given.given[i]) copy_value(kSettings[i], given.values, settings);
}

// A name that is in no section counts as accepted.
bool section_on_the_web(const char* section) {
  for (const Section& s : kSections)
    if (std::string_view(s.name) == section) return s.web;
  return true;
}

std::vector<OptionDoc> option_docs() {
  const auto web_or = [](const char* web, const char* native) { return kWebBuild && web != nullptr ? web : native; };
  std::vector<OptionDoc> docs;
  for (const OptionInfo& o : kOptions) {
    if (o.id != OptionId::Settings) {
      if (kWebBuild && !o.web) continue;
      const char* said = web_or(o.web_default, o.default_said);
      // A std::string cannot be made from a null pointer, so a missing default becomes empty text,
      // which the man page takes as none to say.
      docs.push_back({o.name, nullptr, o.short_name, web_or(o.web_value, o.value), web_or(o.web_help, o.help),
                      said != nullptr ? said : "", o.detail});
      continue;
    }
    // Reached at the OptionId::Settings entry, whose place in kOptions thus decides where these
    // options are listed.
    for (const Setting& s : kSettings)
      if (s.option.name != nullptr && (!kWebBuild || section_on_the_web(s.section)))
        docs.push_back(
            {s.option.name, s.option.off, nullptr, s.option.value, s.option.help, option_default(s), nullptr});
  }
  return docs;
}

void add_host_settings(host::HostConfig& config) {
  // The assignment below replaces the whole HostConfig, so video is set aside first and put back
  // after.
  const host::HostConfig::Video video = config.video;  // the command line's alone
  config = settings();
  config.video = video;
}

}  // namespace app
