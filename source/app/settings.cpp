// The settings file, in TOML: the tables and settings of kSettings
// (setting_table.h); [keys] holds enter, special and the tables
// [keys.player1] .. [keys.player3] of host::kRoles, lists of SDL key names.
//
// Any bytes may come: every value is checked, and a problem is reported as
// "FILE:LINE: what is wrong" before anything starts.
#include "settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "files.h"
#include "folders.h"
#include "read_file.h"
#include "replace_file.h"
#include "settings_limits.h"

namespace app {

namespace {

// The comment text is wrapped to two columns less, 76, because comment_lines then puts "# " in
// front of each line.
constexpr size_t kFileColumns = 78;  // the printed file's comments

// The one copy that settings() hands out. apply_settings starts it from the defaults and fills it
// in place, so after a failed read it may hold part of the file's values.
Settings settings_;

// One setting of type Keys is enough to make the whole section a key table. Reading and printing
// both ask here, so they agree on which sections bypass the plain values.
bool is_keys(const Section& section) {
  for (const Setting& s : kSettings)
    if (std::string_view(s.section) == section.name && type_of(s) == SettingType::Keys) return true;
  return false;
}

// "[window], [sound], [keys], [pads]"
std::string table_list() {
  std::string out;
  for (const Section& section : kSections) out += (out.empty() ? "[" : ", [") + std::string(section.name) + "]";
  return out;
}

// The settings of a table: "scale, scaling, fullscreen".
std::string setting_names(const Section& section) {
  std::string out;
  for (const Setting& s : kSettings) {
    if (std::string_view(s.section) != section.name) continue;
    // Walks the same names that Reader::values accepts, so the list in an error message matches
    // what the reader takes.
    for (int p = 0; p < key_count(s); ++p) out += (out.empty() ? "" : ", ") + key_name(s, p);
  }
  return out;
}

// A name from the file as it can be shown in a message.
std::string shown(std::string_view text) {
  std::string q = quoted(text.substr(0, 40));
  // The dots go in before the last character, the closing quote: a name of 50 bytes shows its
  // first 40 and then "..." inside the quotes.
  if (text.size() > 40) q.insert(q.size() - 1, "...");
  return q;
}

// A table's entries in the order the file gives them (toml++ keeps them
// sorted by name), so that the first problem reported is the first in the
// file and a key bound twice is reported where it comes the second time.
std::vector<std::pair<const toml::key*, const toml::node*>> in_file_order(const toml::table& t) {
  // The pairs point into `t`, so the table must outlive the list and stay unchanged while it is
  // used.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (auto&& [key, node] : t) entries.emplace_back(&key, &node);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position pa = a.first->source().begin, pb = b.first->source().begin;
    // The column decides between entries on one line, as in an inline table such as { b = 1, a = 2
    // }, where b has to come first.
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return entries;
}

// Lays a parsed TOML tree over a Settings that already holds defaults, so whatever the file leaves
// out keeps its value. read() sends each top-level table to values() or keys(), and the first
// problem ends the walk through fail(). Key bindings gather in bound_ and set_ across all the key
// tables, and finish_keys() uses both at the end. After a failure the Settings may be partly
// overwritten.
class Reader {
 public:
  // Both arguments are kept as references and must outlive the reader.
  Reader(const std::string& file, Settings& s) : file_(file), s_(s) {}

  bool read(const toml::table& root) {
    for (const auto& [k, n] : in_file_order(root)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      const std::string_view name = key.str();
      const toml::table* table = node.as_table();
      const Section* section = nullptr;
      for (const Section& known : kSections)
        if (name == known.name) section = &known;
      // A known name is not enough: `window = 1` at the top level names a section but is no table,
      // so it is refused with the hint that settings go in the tables.
      if (section != nullptr && table != nullptr) {
        if (!(is_keys(*section) ? keys(*table) : values(*section, *table))) return false;
      } else {
        return fail(key.source(), "unknown setting " + shown(name) +
                                      (table == nullptr ? " (settings go in the tables " + table_list() + ")"
                                                        : " (the tables are " + table_list() + ")"));
      }
    }
    // This must wait until the last table is read, because a default key can be taken away by a
    // binding anywhere in the file.
    finish_keys();
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false in every case, so a check can report and leave in one statement. Callers return
  // at once, which keeps the first problem from being overwritten.
  bool fail(const toml::source_region& where, const std::string& what) {
    error_ = file_ + ":" + std::to_string(where.begin.line) + ": " + what;
    return false;
  }

  bool unknown(const toml::key& key, const std::string& table, const std::string& known) {
    return fail(key.source(), "unknown setting " + shown(key.str()) + " in [" + table + "] (known: " + known + ")");
  }

  bool integer(const toml::node& node, const std::string& name, int lo, int hi, int& out) {
    // value_exact does no conversion, so 3.0 and "3" are both refused. The range, both ends
    // included, is checked in 64 bits before the cast; otherwise 4294967297 could be narrowed to 1
    // and pass.
    const std::optional<int64_t> v = node.value_exact<int64_t>();
    if (!v || *v < lo || *v > hi)
      return fail(node.source(),
                  name + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(*v);
    return true;
  }

  bool boolean(const toml::node& node, const std::string& name, bool& out) {
    // Only a TOML boolean passes; 1 and "true" are refused.
    const std::optional<bool> v = node.value_exact<bool>();
    if (!v) return fail(node.source(), name + " must be true or false");
    out = *v;
    return true;
  }

  bool text(const toml::node& node, const std::string& name, std::string& out) {
    // Any TOML string is accepted here, an empty one too; limits on its content are up to the
    // caller.
    const std::optional<std::string> v = node.value_exact<std::string>();
    if (!v) return fail(node.source(), name + " must be a string in quotes");
    out = *v;
    return true;
  }

  // A table of kSettings's values.
  bool values(const Section& section, const toml::table& t) {
    for (const auto& [k, n] : in_file_order(t)) {
      const toml::key& key = *k;
      const Setting* setting = nullptr;
      int player = 0;
      for (const Setting& s : kSettings) {
        if (std::string_view(s.section) != section.name) continue;
        // A setting may have several keys in the file, one for each player index. The index that
        // matched is kept so that value() can store into that player's slot.
        for (int p = 0; p < key_count(s); ++p)
          if (key.str() == key_name(s, p)) {
            setting = &s;
            player = p;
          }
      }
      if (setting == nullptr) return unknown(key, section.name, setting_names(section));
      if (!value(*setting, player, *n)) return false;
    }
    return true;
  }

  bool value(const Setting& s, int player, const toml::node& node) {
    const std::string name = full_name(s, player);
    // s.field is a variant of pointers to members of Settings. The lambda is compiled once for
    // each kind, and the type of the member it points to chooses the check, so a new member type
    // needs a branch of its own here.
    return std::visit(
        [&](auto field) {
          // A reference straight into the target: a refused value leaves the default in place,
          // since the checks assign only after they pass.
          auto& to = s_.*field;
          using T = std::remove_cvref_t<decltype(to)>;
          if constexpr (std::is_same_v<T, int>) {
            return integer(node, name, s.lo, s.hi, to);
          } else if constexpr (std::is_same_v<T, bool>) {
            return boolean(node, name, to);
          } else if constexpr (std::is_same_v<T, host::Scaling>) {
            std::string v;
            if (!text(node, name, v)) return false;
            // The index is cast straight to the enum below, so the setting's choices must stand in
            // the order of the Scaling values.
            const int i = choice_index(s, v);
            if (i < 0) return fail(node.source(), name + " must be " + choice_names(s, true) + ", not " + shown(v));
            to = static_cast<T>(i);
            return true;
          } else if constexpr (std::is_same_v<T, std::string>) {
            return text(node, name, to);
          } else if constexpr (std::is_same_v<T, Players>) {
            return text(node, name, to[static_cast<size_t>(player)]);
          } else {
            // Returns false without setting an error, so this must stay unreachable: read() sends
            // every section with a Keys setting to keys() instead.
            return false;  // the keys have a table of their own
          }
        },
        s.field);
  }

  bool binding(int role, const toml::node& node) {
    const host::Role& r = host::kRoles[role];
    // A role with a table gives a name such as "keys.player1.up"; a shared one, whose table is
    // empty, gives "keys.enter".
    const std::string name = std::string("keys.") + (*r.table != '\0' ? std::string(r.table) + "." : "") + r.name;
    const toml::array* list = node.as_array();
    if (list == nullptr)
      return fail(node.source(), name + " must be a list of key names, such as [\"W\"] or [\"Keypad 8\", \"Up\"]");
    std::vector<int>& keys = s_.keys.keys[static_cast<size_t>(role)];
    // The file's list replaces the defaults instead of adding to them. With an empty list the role
    // ends up with no key at all, and the mark in set_ tells finish_keys that this was given by
    // the file.
    keys.clear();
    set_[static_cast<size_t>(role)] = true;
    for (const toml::node& element : *list) {
      const std::optional<std::string> key_name = element.value_exact<std::string>();
      if (!key_name) return fail(element.source(), name + ": a key name must be a string in quotes");
      const int sc = host::scancode_from_name(*key_name);
      if (sc < 0)
        return fail(element.source(), name + ": " + shown(*key_name) +
                                          " is not a key name SDL knows (such as \"Q\", \"Up\", \"Keypad 8\", "
                                          "\"Left Shift\", \"Space\")");
      if (host::reserved_scancode(sc))
        return fail(element.source(), name + ": " + shown(*key_name) + " writes screenshots and cannot be bound");
      // Looks across all roles of all players, and within one list too, so ["W", "W"] is refused.
      // Only keys from the file are compared; a clash with another role's default is settled in
      // finish_keys, not reported.
      if (const auto it = bound_.find(sc); it != bound_.end())
        return fail(element.source(), "the key " + shown(host::scancode_name(sc)) + " is bound twice: to " + name +
                                          " and, on line " + std::to_string(it->second.line) + ", to " +
                                          it->second.name);
      // Recorded as soon as it is accepted, so that the next element of the same list is already
      // checked against it.
      bound_[sc] = {name, element.source().begin.line};
      keys.push_back(sc);
    }
    return true;
  }

  bool player_keys(int player, const toml::table& t) {
    for (const auto& [k, n] : in_file_order(t)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      int role = -1;
      // The names are the same for each player; role_of turns the player and the action into the
      // index in kRoles, which is also the index into the stored key lists.
      for (int a = 0; a < host::kActionsPerPlayer; ++a)
        if (key.str() == host::kRoles[host::role_of(player, static_cast<host::Action>(a))].name)
          role = host::role_of(player, static_cast<host::Action>(a));
      if (role < 0) {
        // Players count from 0 in the code and from 1 in the file: player 0 is "keys.player1".
        const std::string table = "keys.player" + std::to_string(player + 1);
        return unknown(key, table.c_str(), "up, left, right, down, action, second_action");
      }
      if (!binding(role, node)) return false;
    }
    return true;
  }

  bool keys(const toml::table& t) {
    for (const auto& [k, n] : in_file_order(t)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      const std::string_view name = key.str();
      int player = -1;
      // The table name is taken from the player's Up role, which relies on all roles of one player
      // sharing the same table.
      for (int p = 0; p < host::kPlayers; ++p)
        if (name == host::kRoles[host::role_of(p, host::Action::Up)].table) player = p;
      if (player >= 0) {
        const toml::table* table = node.as_table();
        // Catches a plain value under a player's name, such as `player1 = "W"` in [keys].
        if (table == nullptr)
          return fail(node.source(),
                      "keys." + std::string(name) + " must be a table ([keys." + std::string(name) + "])");
        if (!player_keys(player, *table)) return false;
      } else if (name == "enter") {
        if (!binding(host::kEnterRole, node)) return false;
      } else if (name == "special") {
        if (!binding(host::kSpecialRole, node)) return false;
      } else {
        return unknown(key, "keys", "enter, special, and the tables [keys.player1] to [keys.player3]");
      }
    }
    return true;
  }

  // Roles the file leaves out keep their defaults, less any key the file
  // gives to another role.
  void finish_keys() {
    for (size_t r = 0; r < set_.size(); ++r) {
      // A list from the file was already checked for duplicates and stays as written.
      if (set_[r]) continue;
      std::vector<int>& keys = s_.keys.keys[r];
      // If the file gives W to enter and W is a default of a role it leaves out, that role loses W
      // and keeps its other keys, perhaps none. This way no key serves two roles because of a
      // default.
      std::erase_if(keys, [this](int sc) { return bound_.count(sc) != 0; });
    }
  }

  // Where a key was first bound, kept for the message about a second binding.
  struct Bound {
    std::string name;
    uint32_t line = 0;
  };

  const std::string& file_;
  Settings& s_;
  std::string error_;
  // True for a role the file mentions, even with an empty list.
  std::array<bool, host::kRoleCount> set_{};
  std::map<int, Bound> bound_;  // scancode -> the role the file gave it
};

// Writes a TOML array of key names; a role without keys gives "[]", which binding() reads back as
// no keys.
std::string key_list(const std::vector<int>& keys) {
  std::string out = "[";
  for (size_t i = 0; i < keys.size(); ++i) out += (i > 0 ? ", " : "") + quoted(host::scancode_name(keys[i]));
  return out + "]";
}

std::string default_list(const host::Role& role) {
  std::string out = "[";
  // Unused places in the defaults are null and skipped. The comma therefore depends on whether
  // anything follows the "[" yet, not on the position in the array.
  for (const char* name : role.defaults)
    if (name != nullptr) out += (out.size() > 1 ? ", " : "") + quoted(name);
  return out + "]";
}

// Each line of `text` as a comment.
std::string comment_lines(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    // Without a further line end, substr takes all the rest and the loop ends. A line end at the
    // very end of the text adds no empty comment line.
    const size_t end = text.find('\n');
    out += "# " + std::string(text.substr(0, end)) + "\n";
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return out;
}

// A setting's comment in the file: what it does, then its default.
std::string setting_comment(const Setting& s, int player) {
  std::string help = s.help;
  // Only the first "{n}" is replaced, by the player's number counted from 1; the 3 is the length
  // of that marker.
  if (const size_t at = help.find("{n}"); at != std::string::npos) help.replace(at, 3, std::to_string(player + 1));
  return help + " Default: " + default_value(s) + (s.default_note != nullptr ? std::string(" ") + s.default_note : "") +
         ".";
}

// The shared keys in [keys] itself; then a table per player.
void key_lines(const Settings& s, std::string& t) {
  const auto line = [&t](const std::string& text) { t += text + "\n"; };
  // The shared keys have to come before the player tables: in TOML a line after [keys.player1]
  // belongs to that table, so `enter` written there would be refused on reading.
  for (int r = 0; r < host::kRoleCount; ++r) {
    const host::Role& role = host::kRoles[r];
    if (*role.table != '\0') continue;
    line("# " + std::string(role.meaning) + ". Default: " + default_list(role) + ".");
    line(std::string(role.name) + " = " + key_list(s.keys.keys[static_cast<size_t>(r)]));
  }
  for (int p = 0; p < host::kPlayers; ++p) {
    line("");
    // The header is built from the number, while keys() compares with the role's table name; the
    // two must stay the same for the printed file to be read back.
    line("[keys.player" + std::to_string(p + 1) + "]");
    for (int a = 0; a < host::kActionsPerPlayer; ++a) {
      const int r = host::role_of(p, static_cast<host::Action>(a));
      const host::Role& role = host::kRoles[r];
      line("# " + std::string(role.meaning) + ". Default: " + default_list(role) + ".");
      line(std::string(role.name) + " = " + key_list(s.keys.keys[static_cast<size_t>(r)]));
    }
  }
}

// The folder of a file, as an absolute path ending in '/'.
std::string directory_of(const std::string& path) {
  const size_t slash = path.find_last_of(platform::kFolderSeparators);
  // The separator is kept, so "conf/a.conf" gives "conf/", and a bare file name gives an empty
  // string, which then becomes the current folder.
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (!platform::is_absolute(dir)) {
    const std::string cwd = platform::real_path(".");
    // When the current folder cannot be found, the path stays relative.
    if (!cwd.empty()) dir = cwd + "/" + dir;
  }
  return dir;
}

}  // namespace

std::string settings_path(const Options& opt) {
  if (!opt.config.empty()) return opt.config;
  // With no user folder the path stays empty, and apply_settings then goes on without a file.
  const std::string user = platform::settings_folder("fightfront");
  return user.empty() ? user : user + "/fightfront.conf";
}

bool parse_settings(const std::string& text, const std::string& file_name, Settings& settings, std::string& error) {
  std::string_view checked;
  // Has to come before the parser, which is given only `checked`. If the scan stopped at a syntax
  // error, that text ends with the offending character and the library reports the error itself.
  if (!settings_within_limits(text, file_name, checked, error)) return false;
  toml::table root;
  try {
    root = toml::parse(checked, file_name);
  } catch (const toml::parse_error& e) {
    error = file_name + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  // Values go straight into `settings`, which should hold the defaults on entry; what the file
  // does not mention is left as it was.
  Reader reader(file_name, settings);
  if (!reader.read(root)) {
    error = reader.error();
    return false;
  }
  return true;
}

// Writes the values in `s`, with the defaults only in the comments, so a changed setting shows
// both.
std::string settings_file_text(const Settings& s) {
  std::string t;
  const auto line = [&t](const std::string& text) { t += text + "\n"; };
  line("# fightfront settings, in TOML. Save them as");
  line(platform::kUserFolders == platform::UserFolders::Windows
           ? "# %APPDATA%\\fightfront\\fightfront.conf,"
           : "# ~/.config/fightfront/fightfront.conf ($XDG_CONFIG_HOME/fightfront/fightfront.conf),");
  line("# or anywhere and name the file with --config, and change what you like.");
  line("# Command-line options win over this file.");
  for (const Section& section : kSections) {
    line("");
    if (section.intro != nullptr) t += comment_lines(section.intro);
    line("[" + std::string(section.name) + "]");
    // Key lists are spread over [keys] and a table for each player, so they are written by
    // key_lines instead of the loop below.
    if (is_keys(section)) {
      key_lines(s, t);
      continue;
    }
    for (const Setting& setting : kSettings) {
      if (std::string_view(setting.section) != section.name) continue;
      for (int p = 0; p < key_count(setting); ++p) {
        t += comment_lines(wrapped(setting_comment(setting, p), kFileColumns - 2));
        line(key_name(setting, p) + " = " + toml_value(setting, s, p));
      }
    }
  }
  return t;
}

// Builds the settings in layers, each over the one before: defaults, the file if there is one,
// then the command line. Printing comes last and so shows the merged result. An error in the file
// ends the start before the command line is applied, even if an option would have replaced the bad
// value.
int apply_settings(const Options& opt) {
  settings_ = Settings{};
  const std::string path = settings_path(opt);
  if (!path.empty()) {
    // Only a regular file, opened without blocking: a pipe at the path
    // never holds the start up.
    std::FILE* f = platform::open_regular_file(path.c_str());
    // Saved at once, because the later calls, platform::exists among them, may change errno.
    const int err = errno;
    // The user's own file may be missing, or out of sight; one named with
    // --config must be there.
    if (f == nullptr && (!opt.config.empty() || err == platform::kNotRegularFile || platform::exists(path))) {
      // A user's own file that exists but cannot be opened ends up here too, so its settings are
      // not silently ignored.
      std::fprintf(stderr, "fightfront: %s: cannot read the settings file: %s\n", path.c_str(),
                   common::error_text(err));
      return 64;
    }
    if (f != nullptr) {
      // A longer file is kept to one byte beyond the limit, for the check of
      // its size.
      std::string text;
      const bool failed = common::read_stream(f, kMaxSettingsBytes, text) == common::ReadFile::CannotRead;
      // Closed before the result is looked at, so that the failing path closes it as well.
      std::fclose(f);
      if (failed) {
        std::fprintf(stderr, "fightfront: %s: cannot read the settings file\n", path.c_str());
        return 64;
      }
      std::string error;
      if (!parse_settings(text, path, settings_, error)) {
        std::fprintf(stderr, "fightfront: %s\n", error.c_str());
        return 64;
      }
      // A relative path in the file counts from the file's own folder, not the current one:
      // "pads.txt" in /etc/ff/a.conf becomes /etc/ff/pads.txt. This must come before apply_given,
      // so that a path from the command line is not moved in the same way.
      if (!settings_.pad_mappings.empty() && !platform::is_absolute(settings_.pad_mappings))
        settings_.pad_mappings = directory_of(path) + settings_.pad_mappings;
    }
  }
  apply_given(opt.settings, settings_);  // the command line wins
  if (opt.print_config) {
    std::fputs(settings_file_text(settings_).c_str(), stdout);
    return stdout_result();
  }
  return -1;
}

// Refers to the live object: before apply_settings it holds plain defaults, and a later call
// changes what earlier callers see through their reference.
const Settings& settings() { return settings_; }

}  // namespace app
