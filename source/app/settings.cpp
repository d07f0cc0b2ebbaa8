// The settings file, in TOML:
//
//   [window]   scale, scaling, fullscreen
//   [sound]    enabled, volume
//   [keys]     enter, special; [keys.player1] .. [keys.player3]: up, left,
//              right, down, action, second_action -- lists of SDL key names
//   [pads]     player1 .. player3 (a pad's GUID or name), mappings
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
#include <utility>
#include <vector>

#include "files.h"
#include "folders.h"
#include "replace_file.h"
#include "settings_limits.h"

namespace app {

namespace {

constexpr int kMaxScale = 16;

Settings settings_;

const char* scaling_name(host::Scaling s) { return s == host::Scaling::Fit ? "fit" : "integer"; }

// A TOML basic string.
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

// A name from the file as it can be shown in a message.
std::string shown(std::string_view text) {
  std::string q = quoted(text.substr(0, 40));
  if (text.size() > 40) q.insert(q.size() - 1, "...");
  return q;
}

// A table's entries in the order the file gives them (toml++ keeps them
// sorted by name), so that the first problem reported is the first in the
// file and a key bound twice is reported where it comes the second time.
std::vector<std::pair<const toml::key*, const toml::node*>> in_file_order(const toml::table& t) {
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (auto&& [key, node] : t) entries.emplace_back(&key, &node);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position pa = a.first->source().begin, pb = b.first->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return entries;
}

class Reader {
 public:
  Reader(const std::string& file, Settings& s) : file_(file), s_(s) {}

  bool read(const toml::table& root) {
    for (const auto& [k, n] : in_file_order(root)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      const std::string_view name = key.str();
      const toml::table* table = node.as_table();
      if (name == "window" && table != nullptr) {
        if (!window(*table)) return false;
      } else if (name == "sound" && table != nullptr) {
        if (!sound(*table)) return false;
      } else if (name == "keys" && table != nullptr) {
        if (!keys(*table)) return false;
      } else if (name == "pads" && table != nullptr) {
        if (!pads(*table)) return false;
      } else {
        return fail(key.source(),
                    "unknown setting " + shown(name) +
                        (table == nullptr ? " (settings go in the tables [window], [sound], [keys], [pads])"
                                          : " (the tables are [window], [sound], [keys], [pads])"));
      }
    }
    finish_keys();
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(const toml::source_region& where, const std::string& what) {
    error_ = file_ + ":" + std::to_string(where.begin.line) + ": " + what;
    return false;
  }

  bool unknown(const toml::key& key, const char* table, const char* known) {
    return fail(key.source(), "unknown setting " + shown(key.str()) + " in [" + table + "] (known: " + known + ")");
  }

  bool integer(const toml::node& node, const std::string& name, int lo, int hi, int& out) {
    const std::optional<int64_t> v = node.value_exact<int64_t>();
    if (!v || *v < lo || *v > hi)
      return fail(node.source(),
                  name + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(*v);
    return true;
  }

  bool boolean(const toml::node& node, const std::string& name, bool& out) {
    const std::optional<bool> v = node.value_exact<bool>();
    if (!v) return fail(node.source(), name + " must be true or false");
    out = *v;
    return true;
  }

  bool text(const toml::node& node, const std::string& name, std::string& out) {
    const std::optional<std::string> v = node.value_exact<std::string>();
    if (!v) return fail(node.source(), name + " must be a string in quotes");
    out = *v;
    return true;
  }

  bool window(const toml::table& t) {
    for (const auto& [k, n] : in_file_order(t)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      const std::string_view name = key.str();
      if (name == "scale") {
        if (!integer(node, "window.scale", 0, kMaxScale, s_.scale)) return false;
      } else if (name == "scaling") {
        std::string v;
        if (!text(node, "window.scaling", v)) return false;
        if (v != "integer" && v != "fit")
          return fail(node.source(), "window.scaling must be \"integer\" or \"fit\", not " + shown(v));
        s_.scaling = v == "fit" ? host::Scaling::Fit : host::Scaling::Integer;
      } else if (name == "fullscreen") {
        if (!boolean(node, "window.fullscreen", s_.fullscreen)) return false;
      } else {
        return unknown(key, "window", "scale, scaling, fullscreen");
      }
    }
    return true;
  }

  bool sound(const toml::table& t) {
    for (const auto& [k, n] : in_file_order(t)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      const std::string_view name = key.str();
      if (name == "enabled") {
        if (!boolean(node, "sound.enabled", s_.sound)) return false;
      } else if (name == "volume") {
        if (!integer(node, "sound.volume", 0, 100, s_.volume)) return false;
      } else {
        return unknown(key, "sound", "enabled, volume");
      }
    }
    return true;
  }

  bool binding(int role, const toml::node& node) {
    const host::Role& r = host::kRoles[role];
    const std::string name = std::string("keys.") + (*r.table != '\0' ? std::string(r.table) + "." : "") + r.name;
    const toml::array* list = node.as_array();
    if (list == nullptr)
      return fail(node.source(), name + " must be a list of key names, such as [\"W\"] or [\"Keypad 8\", \"Up\"]");
    std::vector<int>& keys = s_.keys.keys[static_cast<size_t>(role)];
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
      if (const auto it = bound_.find(sc); it != bound_.end())
        return fail(element.source(), "the key " + shown(host::scancode_name(sc)) + " is bound twice: to " + name +
                                          " and, on line " + std::to_string(it->second.line) + ", to " +
                                          it->second.name);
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
      for (int a = 0; a < host::kActionsPerPlayer; ++a)
        if (key.str() == host::kRoles[host::role_of(player, static_cast<host::Action>(a))].name)
          role = host::role_of(player, static_cast<host::Action>(a));
      if (role < 0) {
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
      for (int p = 0; p < host::kPlayers; ++p)
        if (name == host::kRoles[host::role_of(p, host::Action::Up)].table) player = p;
      if (player >= 0) {
        const toml::table* table = node.as_table();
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

  bool pads(const toml::table& t) {
    for (const auto& [k, n] : in_file_order(t)) {
      const toml::key& key = *k;
      const toml::node& node = *n;
      const std::string_view name = key.str();
      bool known = false;
      for (int p = 0; p < host::kPlayers; ++p)
        if (name == "player" + std::to_string(p + 1)) {
          if (!text(node, "pads." + std::string(name), s_.pads[static_cast<size_t>(p)])) return false;
          known = true;
        }
      if (name == "mappings") {
        if (!text(node, "pads.mappings", s_.pad_mappings)) return false;
        known = true;
      }
      if (!known) return unknown(key, "pads", "player1, player2, player3, mappings");
    }
    return true;
  }

  // Roles the file leaves out keep their defaults, less any key the file
  // gives to another role.
  void finish_keys() {
    for (size_t r = 0; r < set_.size(); ++r) {
      if (set_[r]) continue;
      std::vector<int>& keys = s_.keys.keys[r];
      std::erase_if(keys, [this](int sc) { return bound_.count(sc) != 0; });
    }
  }

  struct Bound {
    std::string name;
    uint32_t line = 0;
  };

  const std::string& file_;
  Settings& s_;
  std::string error_;
  std::array<bool, host::kRoleCount> set_{};
  std::map<int, Bound> bound_;  // scancode -> the role the file gave it
};

std::string key_list(const std::vector<int>& keys) {
  std::string out = "[";
  for (size_t i = 0; i < keys.size(); ++i) out += (i > 0 ? ", " : "") + quoted(host::scancode_name(keys[i]));
  return out + "]";
}

std::string default_list(const host::Role& role) {
  std::string out = "[";
  for (const char* name : role.defaults)
    if (name != nullptr) out += (out.size() > 1 ? ", " : "") + quoted(name);
  return out + "]";
}

// The folder of a file, as an absolute path ending in '/'.
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (dir.empty() || dir[0] != '/') {
    const std::string cwd = platform::real_path(".");
    if (!cwd.empty()) dir = cwd + "/" + dir;
  }
  return dir;
}

}  // namespace

std::string settings_path(const Options& opt) {
  if (!opt.config.empty()) return opt.config;
  const std::string user = platform::settings_home();
  return user.empty() ? user : user + "/fightfront/fightfront.conf";
}

bool parse_settings(const std::string& text, const std::string& file_name, Settings& settings, std::string& error) {
  std::string_view checked;
  if (!settings_within_limits(text, file_name, checked, error)) return false;
  toml::table root;
  try {
    root = toml::parse(checked, file_name);
  } catch (const toml::parse_error& e) {
    error = file_name + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  Reader reader(file_name, settings);
  if (!reader.read(root)) {
    error = reader.error();
    return false;
  }
  return true;
}

std::string settings_file_text(const Settings& s) {
  std::string t;
  const auto line = [&t](const std::string& text) { t += text + "\n"; };
  line("# fightfront settings, in TOML. Save them as");
  line("# ~/.config/fightfront/fightfront.conf ($XDG_CONFIG_HOME/fightfront/fightfront.conf),");
  line("# or anywhere and name the file with --config, and change what you like.");
  line("# Command-line options win over this file.");
  line("");
  line("[window]");
  line("# Window size: N x 320 pixels wide, 4:3 picture, N from 1 to 16; 0 picks the");
  line("# largest whole scale whose window fits in about three quarters of the");
  line("# display. Default: 0.");
  line("scale = " + std::to_string(s.scale));
  line("# How the picture fills the window and the screen: \"integer\", the largest");
  line("# whole multiple of 320 x 240 that fits; \"fit\", the largest 4:3 picture that");
  line("# fits. Default: \"integer\".");
  line(std::string("scaling = ") + quoted(scaling_name(s.scaling)));
  line("# Start in full screen (Alt+Enter toggles it). Default: false.");
  line(std::string("fullscreen = ") + (s.fullscreen ? "true" : "false"));
  line("");
  line("[sound]");
  line("# The sound effects, on or off. Default: true.");
  line(std::string("enabled = ") + (s.sound ? "true" : "false"));
  line("# Output volume in per cent, 0 to 100, applied after the effects are mixed.");
  line("# Default: 100.");
  line("volume = " + std::to_string(s.volume));
  line("");
  line("# The host keys that give each of the game's keys, by SDL's key names (\"W\",");
  line("# \"Up\", \"Keypad 8\", \"Right Ctrl\", \"Space\", \",\", ...). Keys are read by");
  line("# position, so the names are those of a US keyboard. A list may hold several");
  line("# keys; one key may give only one of the game's keys. A key left out of this");
  line("# file keeps its default, less any host key given here to another. F12 takes");
  line("# screenshots and cannot be bound.");
  line("[keys]");
  // The shared keys first, in [keys] itself; then a table per player.
  for (int r = 0; r < host::kRoleCount; ++r) {
    const host::Role& role = host::kRoles[r];
    if (*role.table != '\0') continue;
    line("# " + std::string(role.meaning) + ". Default: " + default_list(role) + ".");
    line(std::string(role.name) + " = " + key_list(s.keys.keys[static_cast<size_t>(r)]));
  }
  for (int p = 0; p < host::kPlayers; ++p) {
    line("");
    line("[keys.player" + std::to_string(p + 1) + "]");
    for (int a = 0; a < host::kActionsPerPlayer; ++a) {
      const int r = host::role_of(p, static_cast<host::Action>(a));
      const host::Role& role = host::kRoles[r];
      line("# " + std::string(role.meaning) + ". Default: " + default_list(role) + ".");
      line(std::string(role.name) + " = " + key_list(s.keys.keys[static_cast<size_t>(r)]));
    }
  }
  line("");
  line("# Game pads: d-pad and left stick move, A is the action, B the second");
  line("# action, Start is Enter, a shoulder button held is the special-character");
  line("# key. Pads go to players 1, 2 and 3 in the order they are plugged in,");
  line("# except that a player given a pad here (by its GUID or its name, as the");
  line("# program writes them on standard error when the pad comes) waits for it.");
  line("[pads]");
  for (int p = 0; p < host::kPlayers; ++p) {
    line("# Player " + std::to_string(p + 1) + "'s pad. Default: \"\" (in the order of plugging in).");
    line("player" + std::to_string(p + 1) + " = " + quoted(s.pads[static_cast<size_t>(p)]));
  }
  line("# A file of SDL game-controller mappings (such as gamecontrollerdb.txt) for");
  line("# pads SDL does not know; relative to this file's folder. Default: \"\".");
  line("mappings = " + quoted(s.pad_mappings));
  return t;
}

int apply_settings(Options& opt) {
  settings_ = Settings{};
  const std::string path = settings_path(opt);
  if (!path.empty()) {
    // Only a regular file, opened without blocking: a pipe at the path
    // never holds the start up.
    std::FILE* f = platform::open_regular_file(path.c_str());
    const int err = errno;
    // The user's own file may be missing, or out of sight; one named with
    // --config must be there.
    if (f == nullptr && (!opt.config.empty() || err == platform::kNotRegularFile || platform::exists(path))) {
      std::fprintf(stderr, "fightfront: %s: cannot read the settings file: %s\n", path.c_str(),
                   common::error_text(err));
      return 64;
    }
    if (f != nullptr) {
      std::string text;
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kMaxSettingsBytes)
        text.append(buffer, n);
      const bool failed = std::ferror(f) != 0;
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
      if (!settings_.pad_mappings.empty() && settings_.pad_mappings[0] != '/')
        settings_.pad_mappings = directory_of(path) + settings_.pad_mappings;
    }
  }
  // The command line wins.
  if (opt.scale > 0) settings_.scale = opt.scale;
  if (opt.scaling != Options::Scaling::Default)
    settings_.scaling = opt.scaling == Options::Scaling::Fit ? host::Scaling::Fit : host::Scaling::Integer;
  if (opt.fullscreen) settings_.fullscreen = true;
  if (opt.no_sound) settings_.sound = false;
  opt.scale = settings_.scale;
  opt.scaling = settings_.scaling == host::Scaling::Fit ? Options::Scaling::Fit : Options::Scaling::Integer;
  opt.fullscreen = settings_.fullscreen;
  opt.no_sound = !settings_.sound;
  if (opt.print_config) {
    std::fputs(settings_file_text(settings_).c_str(), stdout);
    return 0;
  }
  return -1;
}

const Settings& settings() { return settings_; }

void add_host_settings(host::HostConfig& config) {
  config.scaling = settings_.scaling;
  config.keys = settings_.keys;
  config.pads = settings_.pads;
  config.pad_mappings = settings_.pad_mappings;
}

}  // namespace app
