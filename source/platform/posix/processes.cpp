// processes.h on POSIX systems. The quit signals and SIGCHLD stay blocked in
// this process and are taken synchronously (sigtimedwait), so no handler
// runs at an awkward moment and no signal is lost between a check and a
// wait. Children are process-group leaders; on Linux this process is their
// subreaper, so that what a child leaves behind is reaped here and a group
// can be seen to be empty.
#include "processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGTERM};

bool set_up = false;
sigset_t entry_mask;  // the mask this process started with: its children's
sigset_t caught_set;  // the quit signals taken here
sigset_t wait_set;    // caught_set and SIGCHLD
int first_caught = 0;

// The controlling terminal, opened when a child first asks for it; -1 for
// none.
int tty_fd = -1;
bool tty_looked_for = false;

// The children started here and not yet reaped, with what waitpid said.
struct Slot {
  pid_t pid = 0;
  bool ended = false;
  int status = 0;
  int stop_signal = 0;  // stopped by it, not yet acted on
};
std::vector<Slot> slots;

extern "C" void note_signal(int) {}  // never runs: the signals are blocked

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// SIGCHLD blocked, with a handler (a blocked signal whose action is to be
// ignored may be dropped instead of kept pending), and this process the
// subreaper of what its children leave.
void set_up_once() {
  if (set_up) return;
  set_up = true;
  sigemptyset(&caught_set);
  sigemptyset(&wait_set);
  sigaddset(&wait_set, SIGCHLD);
  set_handler(SIGCHLD, note_signal);
  sigprocmask(SIG_BLOCK, &wait_set, &entry_mask);
#ifdef __linux__
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
}

// Takes one of the signals of wait_set, waiting at most `ms` (negative: no
// limit); its number, or 0 when none came. A quit signal is noted.
int take_signal(int ms) {
  siginfo_t info;
  int sig;
  if (ms < 0) {
    sig = sigwaitinfo(&wait_set, &info);
  } else {
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    sig = sigtimedwait(&wait_set, &info, &ts);
  }
  if (sig <= 0) return 0;
  if (sig != SIGCHLD && first_caught == 0) first_caught = sig;
  return sig;
}

int ms_until(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

Slot* slot_of(pid_t pid) {
  for (Slot& s : slots)
    if (s.pid == pid) return &s;
  return nullptr;
}

void forget(pid_t pid) {
  slots.erase(std::remove_if(slots.begin(), slots.end(), [pid](const Slot& s) { return s.pid == pid; }), slots.end());
}

// Collects every child that ended or stopped: ours are noted in their
// slots, the rest (processes left by a child and handed to this one) only
// reaped.
void reap_all() {
  for (;;) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG | WUNTRACED);
    if (pid <= 0) return;
    Slot* s = slot_of(pid);
    if (s == nullptr) continue;
    if (WIFSTOPPED(status)) {
      s->stop_signal = WSTOPSIG(status);
    } else {
      s->ended = true;
      s->status = status;
    }
  }
}

bool group_alive(pid_t group) { return ::killpg(group, 0) == 0 || errno == EPERM; }

int terminal() {
  if (!tty_looked_for) {
    tty_looked_for = true;
    tty_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  return tty_fd;
}

// True when this process's group is the terminal's foreground.
bool holds_terminal() {
  const int fd = terminal();
  return fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp();
}

// tcsetpgrp from a background group, which SIGTTOU would otherwise stop.
bool give_terminal_to(pid_t group) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  const bool done = ::tcsetpgrp(terminal(), group) == 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return done;
}

// The environment of a child: this process's with `changes` applied.
std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&name](const std::string& e) {
                               return e.size() > name.size() && e.compare(0, name.size(), name) == 0 &&
                                      e[name.size()] == '=';
                             }),
              env.end());
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

int shell_code(int error) { return error == ENOENT || error == ENOTDIR ? 127 : 126; }

// A path of the current directory's made absolute, "." and ".." folded.
std::string absolute(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) {
    const std::string here = current_folder();
    if (!here.empty()) p = std::filesystem::path(here) / p;
  }
  return p.lexically_normal().string();
}

}  // namespace

std::string signal_name(int n) {
  const char* name = ::strsignal(n);
  return name != nullptr ? name : "signal " + std::to_string(n);
}

void catch_quit_signals() {
  set_up_once();
  sigset_t add;
  sigemptyset(&add);
  for (int sig : kQuitSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN || sigismember(&caught_set, sig)) continue;
    sigaddset(&caught_set, sig);
    sigaddset(&wait_set, sig);
    sigaddset(&add, sig);
    set_handler(sig, note_signal);
  }
  sigprocmask(SIG_BLOCK, &add, nullptr);
}

int caught_signal() {
  if (set_up)
    while (take_signal(0) != 0) {
    }
  return first_caught;
}

bool wait_for_quit_signal(int ms) {
  set_up_once();
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  while (caught_signal() == 0) {
    const int left = ms_until(deadline);
    if (left == 0) return false;
    take_signal(left);
    reap_all();
  }
  return true;
}

// ---- Child ------------------------------------------------------------------------

Child::~Child() {
  if (id_ <= 0) return;
  if (!ended_) {
    ::killpg(static_cast<pid_t>(id_), SIGKILL);
    while (wait(-1) != Wake::Ended) {
    }
  }
  end_group(SIGKILL, 1000);
}

bool Child::spawn(const SpawnSpec& spec, std::string& error, int& error_code) {
  set_up_once();
  if (id_ > 0) {
    error = "a program is already running";
    error_code = 126;
    return false;
  }
  // Everything the child needs is made before the fork: after it the child
  // only makes system calls.
  std::vector<std::string> env = child_environment(spec.env);
  std::vector<char*> envp = pointers(env);
  std::vector<std::string> args = spec.argv;
  if (args.empty()) args.push_back(spec.program);
  std::vector<char*> argv = pointers(args);
  // A file without "#!" that the system will not run goes to /bin/sh, as a
  // shell would run it.
  std::vector<std::string> sh_args = {"sh", spec.program};
  sh_args.insert(sh_args.end(), args.begin() + 1, args.end());
  std::vector<char*> sh_argv = pointers(sh_args);
  const bool give = spec.foreground && holds_terminal();
  const int tty = give ? terminal() : -1;

  int sync[2];
  if (::pipe2(sync, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    error_code = 126;
    return false;
  }
  [[maybe_unused]] const pid_t parent = ::getpid();  // for the check of a parent gone (Linux)
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    error_code = 126;
    ::close(sync[0]);
    ::close(sync[1]);
    return false;
  }
  if (pid == 0) {
#ifdef __linux__
    // Should this process be killed outright, the child hears of it as a
    // hang-up (the front end then quits as on SIGHUP).
    prctl(PR_SET_PDEATHSIG, SIGHUP, 0, 0, 0);
    if (::getppid() != parent) ::_exit(126);
#endif
    ::setpgid(0, 0);
    if (give) {
      sigset_t ttou;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      sigprocmask(SIG_BLOCK, &ttou, nullptr);
      ::tcsetpgrp(tty, ::getpid());
    }
    for (int sig : kQuitSignals)
      if (sigismember(&caught_set, sig)) set_handler(sig, SIG_DFL);
    set_handler(SIGCHLD, SIG_DFL);
    if (!spec.foreground) set_handler(SIGTTOU, SIG_IGN);  // writing to the terminal never stops it
    sigprocmask(SIG_SETMASK, &entry_mask, nullptr);
    int failure = 0;
    if (!spec.cwd.empty() && ::chdir(spec.cwd.c_str()) != 0) {
      failure = errno;
    } else {
      ::execve(spec.program.c_str(), argv.data(), envp.data());
      failure = errno;
      if (failure == ENOEXEC) {
        ::execve("/bin/sh", sh_argv.data(), envp.data());
        failure = errno;
      }
    }
    if (::write(sync[1], &failure, sizeof failure) < 0) {
    }
    ::_exit(shell_code(failure));
  }
  ::setpgid(pid, pid);  // also here: the group exists whichever of the two runs first
  ::close(sync[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(sync[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(sync[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (give) give_terminal_to(::getpgrp());
    error = spec.program + ": " + std::strerror(failure);
    error_code = shell_code(failure);
    return false;
  }
  slots.push_back(Slot{pid});
  id_ = pid;
  ended_ = false;
  foreground_ = spec.foreground;
  has_terminal_ = give;
  ending_ = {};
  return true;
}

void Child::reap(int status) {
  ended_ = true;
  ending_.signalled = WIFSIGNALED(status);
  ending_.code = ending_.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  forget(static_cast<pid_t>(id_));
  take_terminal_back();
}

void Child::take_terminal_back() {
  if (!has_terminal_) return;
  give_terminal_to(::getpgrp());
  has_terminal_ = false;
}

// A terminal program stopped from the terminal (Ctrl+Z, or reading it from
// the background): this process stops too, as the job the shell knows, and
// when the shell lets it go on, the program goes on, in the terminal's
// foreground again if this process has it. (A process group with no shell
// to resume it, an orphaned one, is not stopped by the system: then the
// program goes on at once.)
void Child::stopped_from_terminal() {
  take_terminal_back();
  ::kill(::getpid(), SIGTSTP);
  if (holds_terminal() && give_terminal_to(static_cast<pid_t>(id_))) has_terminal_ = true;
  ::killpg(static_cast<pid_t>(id_), SIGCONT);
}

Child::Wake Child::wait(int timeout_ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    reap_all();
    Slot* s = slot_of(static_cast<pid_t>(id_));
    if (s == nullptr || ended_) return Wake::Ended;  // never started, or already reaped
    if (s->ended) {
      reap(s->status);
      return Wake::Ended;
    }
    if (s->stop_signal != 0) {
      const int stop = s->stop_signal;
      s->stop_signal = 0;
      if (foreground_ && (stop == SIGTSTP || stop == SIGTTIN || stop == SIGTTOU)) stopped_from_terminal();
      continue;
    }
    int left = -1;
    if (timeout_ms >= 0) {
      left = ms_until(deadline);
      if (left == 0) return Wake::TimedOut;
    }
    const int sig = take_signal(left);
    if (sig != 0 && sig != SIGCHLD) return Wake::Signal;
  }
}

void Child::signal(int n) {
  if (!running()) return;
  ::killpg(static_cast<pid_t>(id_), n);
  ::killpg(static_cast<pid_t>(id_), SIGCONT);
}

void Child::end_group(int n, int grace_ms) {
  if (id_ <= 0) return;
  const auto group = static_cast<pid_t>(id_);
  reap_all();
  if (!group_alive(group)) return;
  ::killpg(group, n);
  ::killpg(group, SIGCONT);
  for (int round = 0; round < 2; ++round) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(grace_ms);
    for (;;) {
      reap_all();
      if (!group_alive(group)) return;
      const int left = ms_until(deadline);
      if (left == 0) break;
      // Processes that are not this one's children end unannounced: look
      // again every few milliseconds.
      take_signal(std::min(left, 10));
    }
    ::killpg(group, SIGKILL);
  }
}

// ---- Finding programs ---------------------------------------------------------------

namespace {

// 0 when `path` can be run; else 127 or 126 with `why`.
int runnable(const std::string& path, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = path + ": " + std::strerror(errno);
    return shell_code(errno);
  }
  if (S_ISDIR(st.st_mode)) {
    why = path + ": is a folder";
    return 126;
  }
  if (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) {
    why = path + ": not executable";
    return 126;
  }
  return 0;
}

}  // namespace

Found find_program(const std::string& word) {
  Found f;
  if (word.empty()) {
    f.problem = 127;
    f.why = "an empty program name";
    return f;
  }
  if (word.find('/') != std::string::npos) {
    const std::string path = absolute(word);
    f.problem = runnable(path, f.why);
    if (f.problem == 0) f.path = path;
    return f;
  }
  const char* env = std::getenv("PATH");
  const std::string search = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  std::string first_why;
  size_t start = 0;
  for (;;) {
    const size_t colon = search.find(':', start);
    std::string dir = search.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (dir.empty()) dir = ".";
    const std::string path = absolute(dir + "/" + word);
    std::string why;
    const int problem = runnable(path, why);
    if (problem == 0) {
      f.path = path;
      return f;
    }
    if (problem == 126 && first_why.empty()) first_why = why;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (!first_why.empty()) {
    f.problem = 126;
    f.why = first_why;
  } else {
    f.problem = 127;
    f.why = word + ": not found in the folders of PATH";
  }
  return f;
}

// ---- Folders ------------------------------------------------------------------------

std::string current_folder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return buf.data();
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

namespace {

// Makes the missing folders on the way to `path` and `path` itself, mode
// 0700; true when `path` itself was made here.
bool make_folders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  return ::mkdir(path.c_str(), 0700) == 0;
}

}  // namespace

FolderCheck enter_own_folder(const std::string& path) {
  FolderCheck c;
  if (path.empty()) {
    c.why = "an empty path";
    return c;
  }
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    c.made = make_folders(path);
    fd = ::open(path.c_str(), kFlags);
  }
  if (fd < 0) {
    const int error = errno;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      c.verdict = FolderVerdict::Symlink;
    } else if (error == ENOTDIR && ::lstat(path.c_str(), &st) == 0) {
      c.verdict = FolderVerdict::NotFolder;
    } else {
      c.why = std::strerror(error);
    }
    return c;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (known) {
    c.owner = st.st_uid;
    c.mode = st.st_mode & 0777;
  }
  if (!known) {
    c.why = std::strerror(errno);
  } else if (st.st_uid != ::geteuid()) {
    c.verdict = FolderVerdict::NotOwner;
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    c.verdict = FolderVerdict::OpenToOthers;
  } else if ((c.made && ::fchmod(fd, 0700) != 0) || ::fchdir(fd) != 0) {
    c.why = std::strerror(errno);
  } else {
    c.verdict = FolderVerdict::Own;
    if (c.made) c.mode = 0700;
  }
  ::close(fd);
  return c;
}

// ---- FolderLock ---------------------------------------------------------------------

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

FolderLock::Result FolderLock::take(const std::string& folder, const std::string& name, int64_t& holder,
                                    std::string& why) {
  holder = 0;
  const std::string path = folder + "/" + name;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = path + ": not a regular file";
    ::close(fd);
    return Result::Failed;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) == 0) {
    // The holder's id in the file too, for systems whose lock cannot name it.
    const std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) {
    }
    handle_ = fd;
    return Result::Held;
  }
  const int error = errno;
  if (error != EACCES && error != EAGAIN) {
    why = path + ": " + std::strerror(error);
    ::close(fd);
    return Result::Failed;
  }
  lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) holder = lock.l_pid;
  if (holder <= 0) {
    char text[24] = {};
    if (::pread(fd, text, sizeof text - 1, 0) > 0) holder = std::strtoll(text, nullptr, 10);
  }
  ::close(fd);
  return Result::Busy;
}

}  // namespace platform
