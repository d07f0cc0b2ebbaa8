// The settings and the command-line options, each declared once: its name,
// its table in the settings file, its type (from where its value goes), its
// range or choices, its default, what it does, and its command-line form.
// The settings reader, --print-config, --help, the man page's OPTIONS and
// SETTINGS and the README's settings and command-line tables all come from
// here (tests/app/docs_test.cpp fails when the checked-in pages differ).
//
// Adding a setting: an entry in kSettingsSaid, and the code that uses its value
// (a field of host::HostConfig that the host reads, or of Settings).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "folders.h"
#include "host.h"

namespace app {

// The page's module (the app's library as the page links it): the page
// passes no option but --seed and --no-sound and writes the pack into the
// current directory, so --help, input scripts, recordings and the data
// search beyond that directory are left out of it, and so are the tables'
// texts (for_this_build).
#if defined(FIGHTFRONT_PAGE)
inline constexpr bool kPage = true;
#else
inline constexpr bool kPage = false;
#endif

// The settings in force: the host's part (window, keys, pads; everything
// but `video`, which only the command line gives) and the sound's. A
// Settings made with no arguments holds every default of kSettings.
struct Settings : host::HostConfig {
  Settings();
  bool sound;
  int volume;  // per cent, applied after the kit's mixing
};

// Where a setting's value goes; its alternative is the setting's type.
using Players = std::array<std::string, host::kPlayers>;
using Field = std::variant<int Settings::*,                 // a whole number in [lo, hi]
                           bool Settings::*,                // true or false
                           host::Scaling Settings::*,       // one of `choices`, in the enum's order
                           std::string Settings::*,         // a string
                           Players Settings::*,             // a string per player: NAME1 .. NAME3
                           host::KeyBindings Settings::*>;  // host::kRoles: the whole table

// The command-line form of a setting. A true/false setting has two: --NAME
// gives true, --OFF false; any other takes a value. Either wins over the
// settings file.
struct CommandLine {
  const char* name = nullptr;  // nullptr: the setting has none
  const char* off = nullptr;
  const char* value = nullptr;         // what it takes, as --help shows it: "N", "integer|fit"
  int lo = 0;                          // a whole number's least on the command line (more than the file's)
  const char* help = nullptr;          // what it does, in lower case, no full stop
  const char* default_said = nullptr;  // the default in words; nullptr: the setting's own
};

struct Setting {
  const char* section;  // its table in the settings file
  const char* name;     // its key there (a string per player: the stem of player1 ..)
  Field field;
  int lo = 0, hi = 0;                       // a whole number's range in the file
  std::array<const char*, 2> choices = {};  // a choice's names
  int initial = 0;                          // the default of a whole number, true/false (1/0), a choice (its index)
  const char* initial_text = "";            // the default of a string
  const char* help;                         // what it does, sentences; "{n}": the player's number
  const char* default_note = nullptr;       // said after the default in the file
  CommandLine option = {};
};

// The settings file's tables, in the order the file has them, and what
// the file says before each one (lines of at most 78 columns).
struct Section {
  const char* name;
  const char* intro;
  bool web = true;  // false: the web build, which has no window, refuses their options
};
inline constexpr Section kSectionsSaid[] = {
    {"window", nullptr, false},
    {"sound", nullptr},
    {"keys",
     "The host keys that give each of the game's keys, by SDL's key names (\"W\",\n"
     "\"Up\", \"Keypad 8\", \"Right Ctrl\", \"Space\", \",\", ...). Keys are read by\n"
     "position, so the names are those of a US keyboard. A list may hold several\n"
     "keys; one key may give only one of the game's keys. A key left out of this\n"
     "file keeps its default, less any host key given here to another. F12 takes\n"
     "screenshots and cannot be bound."},
    {"pads",
     "Game pads: d-pad and left stick move, A is the action, B the second\n"
     "action, Start is Enter, a shoulder button held is the special-character\n"
     "key. Pads go to players 1, 2 and 3 in the order they are plugged in,\n"
     "except that a player given a pad here (by its GUID or its name, as the\n"
     "program writes them on standard error when the pad comes) waits for it."},
};

inline constexpr Setting kSettingsSaid[] = {
    {.section = "window",
     .name = "scale",
     .field = &Settings::scale,
     .lo = 0,
     .hi = 16,
     .initial = 0,
     .help = "Window size: N x 320 pixels wide, 4:3 picture, N from 1 to 16; 0 picks the largest whole scale "
             "whose window fits in about three quarters of the display.",
     .option = {.name = "scale",
                .value = "N",
                .lo = 1,
                .help = "window size: N x 320 pixels wide, 4:3 picture, N from 1 to 16",
                .default_said = "the largest whole scale whose window fits in about three quarters of the display"}},
    {.section = "window",
     .name = "scaling",
     .field = &Settings::scaling,
     .choices = {"integer", "fit"},
     .initial = 0,
     .help = "How the picture fills the window and the screen: \"integer\", the largest whole multiple of 320 x 240 "
             "that fits; \"fit\", the largest 4:3 picture that fits.",
     .option = {.name = "scaling",
                .value = "integer|fit",
                .help = "window and full screen: the largest whole multiple of 320 x 240 that fits, or the largest "
                        "4:3 picture that fits"}},
    {.section = "window",
     .name = "fullscreen",
     .field = &Settings::fullscreen,
     .initial = 0,
     .help = "Start in full screen (Alt+Enter toggles it).",
     .option = {.name = "fullscreen",
                .off = "windowed",
                .help = "start in full screen, or in a window; Alt+Enter toggles it"}},
    {.section = "sound",
     .name = "enabled",
     .field = &Settings::sound,
     .initial = 1,
     .help = "The sound effects, on or off.",
     .option = {.name = "sound",
                .off = "no-sound",
                .help = "sound on when an audio device opens, or no sound card: the game runs silent"}},
    {.section = "sound",
     .name = "volume",
     .field = &Settings::volume,
     .lo = 0,
     .hi = 100,
     .initial = 100,
     .help = "Output volume in per cent, 0 to 100, applied after the effects are mixed."},
    {.section = "keys", .name = "", .field = &Settings::keys, .help = "The host keys of the game's keys."},
    {.section = "pads",
     .name = "player",
     .field = &Settings::pads,
     .help = "Player {n}'s pad.",
     .default_note = "(in the order of plugging in)"},
    {.section = "pads",
     .name = "mappings",
     .field = &Settings::pad_mappings,
     .help = "A file of SDL game-controller mappings (such as gamecontrollerdb.txt) for pads SDL does not know; "
             "relative to this file's folder."},
};

// The tables as this build reads them: as written, or in the page's
// module without the texts that only --help, the settings file and the
// pages say (the page shows none of them), which then stay out of it.
constexpr void drop_texts(Section& s) { s.intro = nullptr; }
constexpr void drop_texts(Setting& s) {
  s.help = s.default_note = nullptr;
  s.option.help = s.option.default_said = nullptr;
}
template <typename T, size_t N>
constexpr std::array<T, N> for_this_build(const T (&table)[N]) {
  std::array<T, N> out = std::to_array(table);
  if constexpr (kPage)
    for (T& t : out) drop_texts(t);
  return out;
}
inline constexpr auto kSections = for_this_build(kSectionsSaid);
inline constexpr auto kSettings = for_this_build(kSettingsSaid);
inline constexpr size_t kSettingCount = std::size(kSettings);

// The options that are no settings. Their values go where options.cpp's
// parse_command_line puts them; the settings' own options come in --help,
// the man page and the README where Id::Settings stands.
enum class OptionId {
  Data,
  Video,
  Settings,
  Input,
  Record,
  Clock,
  Seed,
  State,
  Memory,
  MaxTicks,
  Config,
  PrintConfig,
  Help,
  Version
};

struct OptionInfo {
  OptionId id;
  const char* name = nullptr;
  const char* value = nullptr;  // nullptr: takes no value
  const char* help = nullptr;   // in lower case, no full stop
  const char* default_said = nullptr;
  const char* detail = nullptr;      // the man page's further sentences
  const char* short_name = nullptr;  // "-h"
  bool web = true;                   // false: the web build, with no window and no settings file, refuses it
  // What the web build's --help says instead, where it differs (nullptr:
  // the same).
  const char* web_value = nullptr;
  const char* web_help = nullptr;
  const char* web_default = nullptr;
};

inline constexpr OptionInfo kOptionsSaid[] = {
    {.id = OptionId::Data,
     .name = "data",
     .value = "DIR",
     .help = "read the data files from DIR; results are still written in the current directory",
     .default_said = platform::kUserFolders == platform::UserFolders::Windows
                         ? "%FIGHTFRONT_DATA%, else the current directory if it holds pal, else "
                           "%APPDATA%\\fightfront\\data, else data beside the program"
                         : "$FIGHTFRONT_DATA, else the current directory if it holds pal, else "
                           "$XDG_DATA_HOME/fightfront, else the pack installed with the program",
     .detail = "DATA FILES has the search.",
     .web_default = "$FIGHTFRONT_DATA, else the current directory if it holds pal, else "
                    "$XDG_DATA_HOME/fightfront, else the pack beside the program (../pack from its folder)"},
    {.id = OptionId::Video,
     .name = "video",
     .value = "window|headless",
     .help = "an SDL2 window, or no display at all",
     .default_said = "window; headless, with a note on standard error, when no display can be opened",
     .web_value = "headless",
     .web_help = "no display at all, the only kind the web build has under Node",
     .web_default = "headless, with a note on standard error"},
    {.id = OptionId::Settings},
    {.id = OptionId::Input,
     .name = "input",
     .value = "FILE",
     .help = "keyboard input from an input script instead of the host's keyboard",
     .default_said = "the host's keyboard",
     .detail = "The clock is then virtual unless --clock says otherwise; INPUT SCRIPTS has their form."},
    {.id = OptionId::Record,
     .name = "record",
     .value = "FILE",
     .help = "write the seed and every keyboard byte the run receives, with its tick, as an input script that "
             "replays the run",
     .default_said = "off"},
    {.id = OptionId::Clock,
     .name = "clock",
     .value = "real|virtual",
     .help = "BIOS ticks from real time, or the virtual clock",
     .default_said = "real; virtual when --input is given",
     .detail = "On the virtual clock time advances only as the program reads the clock, so a run depends on "
               "nothing but its data, seed and script, and takes milliseconds."},
    {.id = OptionId::Seed,
     .name = "seed",
     .value = "N",
     .help = "seed the random generator, srand(N), N from 0 to 65535",
     .default_said = "the input script's seed line, else the calendar time"},
    {.id = OptionId::State,
     .name = "state",
     .value = "FILE",
     .help = "where the state file is written at exit",
     .default_said = "screen.vga in the current directory"},
    {.id = OptionId::Memory,
     .name = "memory",
     .value = "KB",
     .help = "far-heap limit in KiB; 0 means none",
     .default_said = "none"},
    {.id = OptionId::MaxTicks,
     .name = "max-ticks",
     .value = "N",
     .help = "stop the run (exit code 6) when the clock reaches N",
     .default_said = "none"},
    {.id = OptionId::Config,
     .name = "config",
     .value = "FILE",
     .help = "read the settings from FILE; options win over them",
     .default_said = platform::kUserFolders == platform::UserFolders::Windows
                         ? "%APPDATA%\\fightfront\\fightfront.conf"
                         : "$XDG_CONFIG_HOME/fightfront/fightfront.conf, or ~/.config/fightfront/fightfront.conf",
     .web = false},
    {.id = OptionId::PrintConfig,
     .name = "print-config",
     .help = "print the settings in force as a commented settings file, and exit",
     .web = false},
    {.id = OptionId::Help, .name = "help", .help = "print the options and exit", .short_name = "-h"},
    {.id = OptionId::Version, .name = "version", .help = "print the version and exit"},
};
constexpr void drop_texts(OptionInfo& o) {
  o.help = o.default_said = o.detail = nullptr;
  o.web_help = o.web_default = nullptr;
}
inline constexpr auto kOptions = for_this_build(kOptionsSaid);

// The web build (the page and the Node entry): no window, no settings file.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kWebBuild = true;
#else
inline constexpr bool kWebBuild = false;
#endif
// Whether the web build takes the options of a table's settings.
bool section_on_the_web(const char* section);

// The settings given on the command line: their values, and which they are.
struct GivenSettings {
  Settings values;
  std::bitset<kSettingCount> given;
};

// Every option in the order --help and the pages list them: kOptions, with
// the settings' own where OptionId::Settings stands. In the web build, only
// those it takes, as it says them.
struct OptionDoc {
  const char* name;
  const char* off;         // a setting's --OFF form, or nullptr
  const char* short_name;  // or nullptr
  const char* value;       // or nullptr
  const char* help;
  std::string default_said;  // empty: none said
  const char* detail;        // or nullptr
};
std::vector<OptionDoc> option_docs();

// The type of a setting, from its field.
enum class SettingType { Integer, Boolean, Choice, Text, PerPlayer, Keys };
constexpr SettingType type_of(const Setting& s) { return static_cast<SettingType>(s.field.index()); }
// How many keys it has in its table: one, or one per player.
constexpr int key_count(const Setting& s) { return type_of(s) == SettingType::PerPlayer ? host::kPlayers : 1; }

// Its key in its table ("scale"; a player's: "player2"), and its full name
// in messages ("window.scale", "pads.player2").
std::string key_name(const Setting& s, int player = 0);
std::string full_name(const Setting& s, int player = 0);
// A value as the settings file writes it: 3, true, "fit", "a \"b\"".
std::string toml_value(const Setting& s, const Settings& from, int player = 0);
// The default as the file's comment says it: "0", "\"integer\"", "false".
std::string default_value(const Setting& s);
// What the command line's --help and the pages say of its default.
std::string option_default(const Setting& s);
// A TOML basic string.
std::string quoted(std::string_view text);
// A choice's index for `name`, or -1 when it has no such choice.
int choice_index(const Setting& s, std::string_view name);
// A choice's names as messages give them: integer or fit; `quote`d, as
// TOML strings: "integer" or "fit".
std::string choice_names(const Setting& s, bool quote);
// `text` in lines of at most `columns` (longer words alone on theirs),
// broken at spaces, each line but the last ending in '\n'.
std::string wrapped(std::string_view text, size_t columns);
// Copies the setting's value from one Settings to another.
void copy_value(const Setting& s, const Settings& from, Settings& to);
// The settings in `given` win over `settings`.
void apply_given(const GivenSettings& given, Settings& settings);

}  // namespace app
