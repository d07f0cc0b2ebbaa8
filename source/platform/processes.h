// What a program that runs other programs needs from the system: the quit
// signals it gets itself, other programs started in a process group (a job)
// of their own and ended with nothing left behind, programs found on the
// PATH, a lock on a folder, and the check that a folder is the user's own.
// One source file per system implements it (posix/processes.cpp; a Windows
// twin maps a process group onto a job object, the quit signals onto console
// control events, the folder lock onto LockFileEx).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Signal numbers as POSIX systems have them: a program ended by signal n
// reports 128 + n, as a shell does.
inline constexpr int kHangUp = 1;
inline constexpr int kInterrupt = 2;
inline constexpr int kKill = 9;
inline constexpr int kTerminate = 15;

// "Interrupt", "Segmentation fault", ...: the system's name of signal n.
std::string signal_name(int n);

// ---- The quit signals of this process ---------------------------------------------

// From here on SIGINT, SIGTERM and SIGHUP no longer end this process: each
// one is kept for caught_signal() and the waits below. A signal ignored when
// the process started (nohup) stays ignored, for the programs it starts too.
void catch_quit_signals();

// The first quit signal caught so far, 0 for none.
int caught_signal();

// Waits `ms` milliseconds, or less when a quit signal comes; true when one
// has come (now or before).
bool wait_for_quit_signal(int ms);

// ---- Other programs ----------------------------------------------------------------

struct SpawnSpec {
  std::string program;            // the file to run, as a path: no PATH search, no shell
  std::vector<std::string> argv;  // its arguments, argv[0] first
  std::string cwd;                // its working directory; empty: this process's
  std::vector<std::string> env;   // changes to this process's environment: "NAME=value" sets, "NAME" removes
  // A program that may read the terminal (a terminal fight program): while
  // it runs its process group is the terminal's foreground, when this
  // process holds the terminal's foreground; stopped from the terminal
  // (Ctrl+Z), it stops this process with it, and both go on together.
  // Otherwise it runs beside this process, which keeps the terminal, and
  // writing to the terminal never stops it.
  bool foreground = false;
};

// How a program ended.
struct Ending {
  bool signalled = false;  // ended by a signal
  int code = 0;            // its exit code, or the signal's number
  // As a shell reports it: the exit code, or 128 + the signal's number.
  int status() const { return signalled ? 128 + code : code; }
};

// A program started by this process, in a process group of its own that it
// leads: a signal sent to it reaches every process it started that stayed
// in the group. Going out of scope, a child still running is killed with
// its group; should this process be killed outright, the child gets SIGHUP
// (where the system can say so: Linux). Not copyable.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts `spec`. False, with `error` saying why (the program cannot be
  // run, or no process could be made), when it did not start; `error_code`
  // is then what a shell would report: 127 not found, 126 not executable.
  bool spawn(const SpawnSpec& spec, std::string& error, int& error_code);

  enum class Wake {
    Ended,     // it has ended: ending() says how
    Signal,    // this process caught a quit signal while waiting
    TimedOut,  // `timeout_ms` passed
  };
  // Waits for its end, at most `timeout_ms` milliseconds (negative: no
  // limit), or until a quit signal comes (one caught before the call, by
  // caught_signal() or an earlier wait, does not wake it).
  Wake wait(int timeout_ms);

  // Sends signal n to its process group (and lets a stopped group go on,
  // so that it can act on n). Nothing once it has ended.
  void signal(int n);

  // Ends what is left of its process group after it has ended: signal n to
  // the group, `grace_ms` milliseconds for it to end, then SIGKILL; returns
  // once no process of the group is left (or another `grace_ms` passed).
  void end_group(int n, int grace_ms);

  bool running() const { return id_ > 0 && !ended_; }
  const Ending& ending() const { return ending_; }
  int64_t id() const { return id_; }  // its process id, the id of its group too

 private:
  void reap(int status);
  void take_terminal_back();
  void stopped_from_terminal();

  int64_t id_ = 0;
  bool ended_ = false;
  bool foreground_ = false;    // asked for the terminal
  bool has_terminal_ = false;  // its group is the terminal's foreground
  Ending ending_;
};

// ---- Finding programs ---------------------------------------------------------------

struct Found {
  std::string path;  // the file to run; empty when not found
  int problem = 0;   // 0 found, 127 nowhere, 126 there but not executable (or a folder)
  std::string why;   // for a message when problem != 0
};

// The program a command's first word names, as a shell finds it: a word
// with a '/' is a path (a relative one taken from the current directory and
// made absolute), any other is looked for in the folders of PATH.
Found find_program(const std::string& word);

// ---- Folders ------------------------------------------------------------------------

enum class FolderVerdict {
  Own,           // the user's own, now the current directory
  Symlink,       // a symbolic link
  NotFolder,     // something else than a folder
  NotOwner,      // owned by another user
  OpenToOthers,  // group or others may write in it
  Failed,        // cannot be made or entered: `why` says why
};

struct FolderCheck {
  FolderVerdict verdict = FolderVerdict::Failed;
  std::string why;     // for Failed: the system's reason
  int64_t owner = -1;  // the folder's owner (a user id) where known
  unsigned mode = 0;   // the folder's permission bits (0777 mask) where known
  bool made = false;   // it was missing and has been made
};

// Makes `path` the current directory if it is a folder of this user's own:
// not a symbolic link itself, owned by this (effective) user, not writable
// by group or others. A missing folder is made with mode 0700 (and missing
// folders above it 0700 too). The folder is opened once and entered through
// that handle, so that no swap of the path between check and use matters.
FolderCheck enter_own_folder(const std::string& path);

// The current directory as an absolute path; empty when it cannot be found.
std::string current_folder();

// A lock on a folder, held by an open lock file inside it until the object
// goes (or the process ends, however it ends). Programs this process starts
// do not hold it.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  enum class Result { Held, Busy, Failed };
  // Takes the lock of `folder` through its file `name`. Busy: another
  // process holds it, `holder` its process id (0 when unknown); Failed:
  // `why` says why.
  Result take(const std::string& folder, const std::string& name, int64_t& holder, std::string& why);

 private:
  intptr_t handle_ = -1;  // the open lock file
};

}  // namespace platform
