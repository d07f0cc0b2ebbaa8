/*
 * Turns the option and setting tables into roff and Markdown, each public function building one
 * string and keeping nothing between calls. The two option writers walk option_docs(), while the
 * two settings writers walk kSettings and branch off to host::kRoles for the key bindings. Prose
 * from the tables passes through roff() or markdown() to be escaped, and the markup around it is
 * appended raw, so markup must not go through those two. Lower-case fragments become sentences
 * before they are escaped.
 */
#include "setting_docs.h"

#include <string_view>

#include "setting_table.h"

namespace app {

namespace {

// The tables' texts are plain ASCII; the pages write " x " as a times sign
// and options in their own style.
bool starts_option(std::string_view text, size_t at) {
  // A dash inside a word, or one followed by a space, starts no option. In "--data" only the first
  // dash passes, so callers carry on from there to the option's end themselves.
  return text[at] == '-' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '(') && at + 1 < text.size() &&
         text[at + 1] != ' ';
}

// Text for a roff line: backslashes escaped, an option's dashes as minus
// signs (hyphens elsewhere stay hyphens), a line that would start a request
// kept as text.
std::string roff(std::string_view text) {
  std::string out;
  bool in_option = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The flag stays set across the whole option, so "--no-sound" comes out as "\-\-no\-sound";
    // one of these characters ends it.
    if (c == ' ' || c == ',' || c == ')' || c == ';') in_option = false;
    if (starts_option(text, i)) in_option = true;
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && in_option)
      out += "\\-";
    else if (text.substr(i, 3) == " x ") {
      out += " \\(mu ";
      // Skips two of the three matched characters; the loop's own increment takes the third.
      i += 2;
    } else {
      out += c;
    }
  }
  // Only the first character is guarded, so the text has to be a single line: a dot after an
  // embedded newline would still start a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Text for a Markdown table cell: options in code, '|' escaped.
std::string markdown(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (starts_option(text, i)) {
      size_t end = text.find_first_of(" ,);", i);
      if (end == std::string_view::npos) end = text.size();
      out += "`" + std::string(text.substr(i, end - i)) + "`";
      // Stops one short of end because the loop increments next, so the space or comma that closed
      // the option is still copied.
      i = end - 1;
    } else if (text[i] == '|') {
      out += "\\|";
    } else if (text.substr(i, 3) == " x ") {
      out += " \u00d7 ";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Makes a sentence of a fragment: "off" gives "Off.". Text starting with a dash or digit keeps its
// start, a closing full stop is not doubled, and empty text stays empty.
std::string sentence(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  if (!out.empty() && out.back() != '.') out += '.';
  return out;
}

// A value an option takes, as its placeholder (N, FILE) or its choices.
bool is_placeholder(const char* value) {
  // "N" and "FILE" pass; "integer|fit" fails at its first letter and is treated as choices.
  for (const char* c = value; *c != '\0'; ++c)
    if (*c < 'A' || *c > 'Z') return false;
  return true;
}

// The tag line of a man page's .TP entry for an option.
std::string man_tag(const OptionDoc& o) {
  const std::string name = roff(std::string("--") + o.name);
  // .BI sets its arguments in bold and italic by turns without a space between them, so the quotes
  // carry one in: .BI \-\-scale " N".
  if (o.value != nullptr && is_placeholder(o.value)) return ".BI " + name + " \" " + o.value + "\"";
  if (o.value != nullptr) {
    std::string choices = o.value;
    // The seven characters put in contain a '|' themselves, so the search must resume after them
    // or it would never end. In "integer|fit" the bar is at 7, at moves to 13, and the next search
    // starts at 14, on "fit".
    for (size_t at = choices.find('|'); at != std::string::npos; at = choices.find('|', at + 1))
      choices.replace(at, 1, "\\fR|\\fP"), at += 6;
    return ".B " + name + " " + choices;
  }
  // The off form lacks its dashes in the table and gets them below; a short name such as "-h"
  // already has its own.
  const char* other = o.off != nullptr ? o.off : o.short_name;
  if (other == nullptr) return ".B " + name;
  return ".BR " + name + " \", \" " + roff(o.off != nullptr ? std::string("--") + other : std::string(other));
}

// A setting's values, as the README's table gives them.
std::string values_said(const Setting& s) {
  switch (type_of(s)) {
    case SettingType::Integer:
      // This is the range in the file, not on the command line: scale gives "0 to 16" although its
      // option starts at 1.
      return std::to_string(s.lo) + " to " + std::to_string(s.hi);
    case SettingType::Boolean:
      return "`true`, `false`";
    case SettingType::Choice: {
      std::string out;
      for (const char* c : s.choices)
        if (c != nullptr) out += (out.empty() ? "`" : ", `") + quoted(c) + "`";
      return out;
    }
    case SettingType::Text:
    case SettingType::PerPlayer:
      return "a string";
    case SettingType::Keys:
      break;
  }
  return "a list of SDL key names";
}

// Puts a plain N for the player's number, since one entry covers all players: "Player {n}'s pad."
// becomes "Player N's pad." Only the first {n} is replaced.
std::string help_for_pages(const Setting& s) {
  std::string help = s.help;
  if (const size_t at = help.find("{n}"); at != std::string::npos) help.replace(at, 3, "N");
  return help;
}

// Lists a role's default keys, each between open and close. Null slots add neither a key nor a
// separator.
std::string keys_of_role(const host::Role& role, const char* open, const char* close, const char* separator) {
  std::string out;
  for (const char* key : role.defaults)
    if (key != nullptr) out += (out.empty() ? "" : separator) + std::string(open) + key + close;
  return out;
}

std::string section_of(const Setting& s) { return std::string("[") + s.section + "]"; }

// The settings' names, a player's given once for all: "player1, player2, player3".
std::string names_of(const Setting& s, const char* open, const char* close) {
  std::string out;
  for (int p = 0; p < key_count(s); ++p) out += (p == 0 ? "" : ", ") + std::string(open) + key_name(s, p) + close;
  return out;
}

}  // namespace

std::string man_options() {
  std::string out;
  for (const OptionDoc& o : option_docs()) {
    // The help is a fragment and goes through sentence(); the detail further down is already whole
    // sentences and is only escaped.
    out += ".TP\n" + man_tag(o) + "\n" + roff(sentence(o.help)) + "\n";
    if (!o.default_said.empty()) out += roff(sentence("Default: " + o.default_said)) + "\n";
    if (o.detail != nullptr) out += roff(o.detail) + "\n";
  }
  return out;
}

std::string man_settings() {
  std::string out;
  for (const Section& section : kSections) {
    out += ".SS \"[" + std::string(section.name) + "]\"\n";
    if (section.intro != nullptr) {
      std::string intro = section.intro;
      // Joins the intro into one line, as roff() needs; the line breaks in the table suit the
      // settings file only.
      for (char& c : intro)
        if (c == '\n') c = ' ';
      out += roff(intro) + "\n";
    }
    for (const Setting& s : kSettings) {
      // Compared as text, because comparing the two char pointers would test addresses.
      if (std::string_view(s.section) != section.name) continue;
      if (type_of(s) == SettingType::Keys) {
        // Roles with an empty table name get an entry each; the players' roles are gathered below,
        // one entry per player.
        for (const host::Role& role : host::kRoles)
          if (*role.table == '\0')
            out += ".TP\n.B " + std::string(role.name) + "\n" + roff(sentence(role.meaning)) +
                   "\nDefault: " + roff(keys_of_role(role, "\"", "\"", ", ")) + ".\n";
        for (int p = 0; p < host::kPlayers; ++p) {
          out += ".TP\n.B [keys.player" + std::to_string(p + 1) + "]\nDefaults:";
          for (int a = 0; a < host::kActionsPerPlayer; ++a) {
            // role_of turns a player and an action into an index into kRoles, which holds the
            // roles of all players in one array.
            const host::Role& role = host::kRoles[host::role_of(p, static_cast<host::Action>(a))];
            out += std::string(a == 0 ? " " : "; ") + role.name + " " + roff(keys_of_role(role, "\"", "\"", ", "));
          }
          out += ".\n";
        }
        continue;
      }
      // .BR alternates bold and roman, so the names come out bold with roman commas: .BR player1
      // ", " player2 ", " player3.
      std::string tag = type_of(s) == SettingType::PerPlayer ? ".BR" : ".B";
      for (int p = 0; p < key_count(s); ++p) tag += (p == 0 ? " " : " \", \" ") + key_name(s, p);
      out += ".TP\n" + tag + "\n" + roff(help_for_pages(s)) + "\n" +
             roff("Default: " + default_value(s) +
                  (s.default_note != nullptr ? std::string(" ") + s.default_note : "") + ".") +
             "\n";
      if (s.option.name != nullptr)
        out += roff(std::string("Command line: --") + s.option.name +
                    (s.option.off != nullptr ? std::string(", --") + s.option.off : "") + ".") +
               "\n";
    }
  }
  return out;
}

std::string readme_options() {
  std::string out = "| option | meaning | default |\n|---|---|---|\n";
  for (const OptionDoc& o : option_docs()) {
    std::string names = "`--" + std::string(o.name) + (o.value != nullptr ? std::string(" ") + o.value : "") + "`";
    if (o.off != nullptr) names += ", `--" + std::string(o.off) + "`";
    if (o.short_name != nullptr) names += ", `" + std::string(o.short_name) + "`";
    // A bar would end the table cell even inside backquotes. The search resumes two further on,
    // past the new backslash and the bar it moved: a bar at 18 moves to 19 and the search goes on
    // at 20.
    for (size_t at = names.find('|'); at != std::string::npos; at = names.find('|', at + 2)) names.insert(at, "\\");
    out += "| " + names + " | " + markdown(o.help) + " | " + markdown(o.default_said) + " |\n";
  }
  return out;
}

std::string readme_settings() {
  std::string out = "| setting | values | default | command line | what it does |\n|---|---|---|---|---|\n";
  for (const Setting& s : kSettings) {
    if (type_of(s) == SettingType::Keys) {
      for (const host::Role& role : host::kRoles)
        if (*role.table == '\0')
          out += "| `" + section_of(s) + "` `" + role.name + "` | " + values_said(s) + " | `[" +
                 keys_of_role(role, "\"", "\"", ", ") + "]` | | " + markdown(sentence(role.meaning)) + " |\n";
      out += "| `[keys.player1]` to `[keys.player3]`:";
      // The action names come from the first kActionsPerPlayer roles, here and in the heading row
      // below, while the key cells go through role_of. Those first roles must therefore stand in
      // the order of host::Action for headings and cells to agree.
      for (int a = 0; a < host::kActionsPerPlayer; ++a)
        out += std::string(a == 0 ? " `" : ", `") + host::kRoles[a].name + "`";
      out += " | " + values_said(s) + " | the table below | | Each player's keys. |\n";
      continue;
    }
    std::string option;
    if (s.option.name != nullptr)
      option = "`--" + std::string(s.option.name) +
               (s.option.value != nullptr ? std::string(" ") + s.option.value : "") + "`" +
               (s.option.off != nullptr ? ", `--" + std::string(s.option.off) + "`" : "");
    for (size_t at = option.find('|'); at != std::string::npos; at = option.find('|', at + 2)) option.insert(at, "\\");
    // A setting with no option leaves its cell as "| |", so the space after the option is added
    // only when there is one.
    out += "| `" + section_of(s) + "` " + names_of(s, "`", "`") + " | " + values_said(s) + " | `" + default_value(s) +
           "`" + (s.default_note != nullptr ? std::string(" ") + s.default_note : "") + " | " + option +
           (option.empty() ? "" : " ") + "| " + markdown(help_for_pages(s)) + " |\n";
  }
  // The default keys, a row per player.
  out += "\nThe default keys, by SDL's key names:\n\n|";
  for (int a = 0; a < host::kActionsPerPlayer; ++a) {
    std::string name = host::kRoles[a].name;
    for (char& c : name)
      if (c == '_') c = ' ';
    out += " | " + name;
  }
  // The first rule belongs to the blank heading over the player column; the loop adds one for each
  // action, to match the heading row.
  out += " |\n|---";
  for (int a = 0; a < host::kActionsPerPlayer; ++a) out += "|---";
  out += "|\n";
  for (int p = 0; p < host::kPlayers; ++p) {
    out += "| `[keys.player" + std::to_string(p + 1) + "]`";
    for (int a = 0; a < host::kActionsPerPlayer; ++a)
      out += " | " + keys_of_role(host::kRoles[host::role_of(p, static_cast<host::Action>(a))], "`", "`", ", ");
    out += " |\n";
  }
  return out;
}

}  // namespace app
