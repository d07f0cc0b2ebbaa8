// The settings file: the window, the sound, key bindings and pads, kept
// between runs. TOML, read with toml++; command-line options win over it.
#pragma once

#include <string>

#include "host.h"
#include "options.h"
#include "setting_table.h"

namespace app {

// The settings file to read: --config FILE, else
// $XDG_CONFIG_HOME/fightfront/fightfront.conf (~/.config when
// XDG_CONFIG_HOME is unset); empty when there is no home to look in.
std::string settings_path(const Options& opt);

// Reads settings text on top of the defaults. On an error returns false
// with `error` set to "FILE:LINE: what is wrong".
bool parse_settings(const std::string& text, const std::string& file_name, Settings& settings, std::string& error);

// The settings as a settings file: every setting with its default and what
// it does, in comments; parse_settings reads it back to the same settings.
std::string settings_file_text(const Settings& settings);

// Reads the settings file (a missing file of the user's is no error; a
// missing --config file is) and lets the command line's settings win over
// it. Returns -1 to go on, or an exit code: 0 after --print-config (5 when
// it could not be written), 64 after an error, reported on standard error
// with the file and the line.
int apply_settings(const Options& opt);

// The settings in force, after apply_settings.
const Settings& settings();

// The host's part of the settings in force: all of `config` but its video,
// which only the command line gives.
void add_host_settings(host::HostConfig& config);

}  // namespace app
