// Folders: the program's own, the user's (settings, data, state), listing
// one, and resolving a path. Paths are the program's own text, UTF-8 ('/'
// between folders).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder that holds the running program's executable (/proc/self/exe on
// Linux, GetModuleFileNameW on Windows); empty when it cannot be found.
std::string program_folder();

// The user's folders of the program named `program`, for its settings, its
// own data pack and its state (results that outlive a run):
// - POSIX, as the XDG base directories give them: $XDG_CONFIG_HOME/program,
//   $XDG_DATA_HOME/program, $XDG_STATE_HOME/program when the variable is an
//   absolute path, else ~/.config/program, ~/.local/share/program,
//   ~/.local/state/program in $HOME; empty when neither gives one (no HOME).
// - Windows, in the user's known folders: %APPDATA%/program,
//   %APPDATA%/program/data, %LOCALAPPDATA%/program (roaming and local
//   application data); empty when the system tells none.
std::string settings_folder(const std::string& program);
std::string data_folder(const std::string& program);
std::string state_folder(const std::string& program);

// Whose conventions the folders above follow, for the words of the help
// and the settings file.
enum class UserFolders { Xdg, Windows };
#if defined(_WIN32)
inline constexpr UserFolders kUserFolders = UserFolders::Windows;
#else
inline constexpr UserFolders kUserFolders = UserFolders::Xdg;
#endif

// `path` does not start from the current folder: it begins at the root
// ('/'), or on Windows at a drive ("C:") or a server (\\server).
bool is_absolute(std::string_view path);

// The names in folder `dir` ("" is the current folder), "." and ".." left
// out, in the order the system gives them. False with errno set when the
// folder cannot be read.
bool list_folder(const std::string& dir, std::vector<std::string>& names);

// The absolute path of what `path` names, every link followed and "." and
// ".." resolved (realpath; on Windows GetFinalPathNameByHandleW, with '/'
// between folders); empty with errno set when it does not exist or cannot
// be resolved.
std::string real_path(const std::string& path);

}  // namespace platform
