// Folders: the program's own, the user's (settings, data, state), listing
// one, and resolving a path. Paths are the program's own text ('/' between
// folders).
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folder that holds the running program's executable (/proc/self/exe on
// Linux); empty when it cannot be found.
std::string program_folder();

// The user's folders for the program's settings, its data and its state
// (results that outlive a run), with no name of the program in them: the
// program adds "fightfront". On POSIX, as the XDG base directories give
// them: $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME when set to an
// absolute path, else ~/.config, ~/.local/share, ~/.local/state in $HOME.
// Empty when neither gives one (no HOME).
std::string settings_home();
std::string data_home();
std::string state_home();

// The names in folder `dir` ("" is the current folder), "." and ".." left
// out, in the order the system gives them. False with errno set when the
// folder cannot be read.
bool list_folder(const std::string& dir, std::vector<std::string>& names);

// The absolute path of what `path` names, every link followed and "." and
// ".." resolved (realpath); empty with errno set when it does not exist or
// cannot be resolved.
std::string real_path(const std::string& path);

}  // namespace platform
