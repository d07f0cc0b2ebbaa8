// processes.h on Windows. The quit signals are the console's control events
// (Ctrl+C and Ctrl+Break as SIGINT, the console closed as SIGHUP, log-off
// and shut-down as SIGTERM). Each child runs in a job object of its own that
// is killed when it closes, so that nothing a child starts outlives this
// process, however it ends; in a process group of its own too, which
// receives a quit as Ctrl+Break where this process has a console, and its
// windows are asked to close where it has none. The folder lock is
// LockFileEx's, the user's own folder the one whose owner is this user and
// whose access list lets no one else write in it.
#include "processes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "folders.h"
#include "system.h"

namespace platform {

using windows::narrow;
using windows::Token;
using windows::widen;

namespace {

using SteadyClock = std::chrono::steady_clock;

// ---- The quit signals: the console's events --------------------------------------------

volatile LONG first_caught_ = 0;
volatile LONG caught_count_ = 0;
bool catching_ = false;

// Set at every quit signal (auto-reset: it wakes one wait).
HANDLE signal_event() {
  static const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

// The console is gone, or the session ends: the system ends this process
// when the handler returns (a closed console's after 5 s at the latest);
// meanwhile the caller hands the signal on and waits for its program.
constexpr DWORD kEndingMs = 10000;

BOOL WINAPI on_console_event(DWORD event) {
  const LONG sig = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterrupt
                   : event == CTRL_CLOSE_EVENT                        ? kHangUp
                                                                      : kTerminate;
  ::InterlockedCompareExchange(&first_caught_, sig, 0);
  ::InterlockedIncrement(&caught_count_);
  ::SetEvent(signal_event());
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) ::Sleep(kEndingMs);
  return TRUE;
}

// ---- The children ----------------------------------------------------------------------

// A child's process and its job, found by its id (the header keeps ids).
struct Slot {
  DWORD pid = 0;
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  bool killed = false;  // ended by kill from here: reported as SIGKILL
};
std::vector<Slot> slots;

Slot* slot_of(int64_t pid) {
  for (Slot& s : slots)
    if (s.pid == static_cast<DWORD>(pid)) return &s;
  return nullptr;
}

int ms_until(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// The number of processes still in a job.
DWORD job_processes(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return 0;
  return info.ActiveProcesses;
}

// Asks what runs in `job` to end: Ctrl+Break to the group `pid` leads
// where it shares this process's console, and WM_CLOSE to every window of
// the job's processes (a program of the GUI subsystem with no console).
void ask_to_end(HANDLE job, DWORD pid) {
  ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pid);
  struct Asked {
    HANDLE job;
  } asked{job};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner);
        BOOL in_job = FALSE;
        if (p != nullptr) {
          ::IsProcessInJob(p, reinterpret_cast<Asked*>(data)->job, &in_job);
          ::CloseHandle(p);
        }
        if (in_job) ::PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&asked));
}

// An argument of a command line as the C library of the program splits it
// again (CommandLineToArgvW's rules).
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    out.append(arg[i] == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    out.push_back(arg[i]);
  }
  out.push_back(L'"');
  return out;
}

bool ends_with_ignoring_case(const std::wstring& text, const wchar_t* end) {
  const size_t n = std::wcslen(end);
  return text.size() >= n && ::_wcsicmp(text.c_str() + text.size() - n, end) == 0;
}

// This process's environment with `changes` ("NAME=value" sets, "NAME"
// removes; names whatever their case), as CreateProcessW takes it.
std::wstring child_environment(const std::vector<std::string>& changes) {
  std::vector<std::wstring> env;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* e = block; *e != L'\0'; e += std::wcslen(e) + 1) env.emplace_back(e);
    ::FreeEnvironmentStringsW(block);
  }
  for (const std::string& change : changes) {
    const std::wstring wide = widen(change);
    const std::wstring name = wide.substr(0, wide.find(L'='));
    std::erase_if(env, [&name](const std::wstring& e) {
      return e.size() > name.size() && e[name.size()] == L'=' && ::_wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0;
    });
    if (wide.find(L'=') != std::wstring::npos) env.push_back(wide);
  }
  std::wstring block;
  for (const std::wstring& e : env) block += e + L'\0';
  block += L'\0';
  return block;
}

int shell_code(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ? 127 : 126;
}

std::string error_text(DWORD error) { return std::strerror(windows::errno_of(error)); }

// The extensions of programs the system runs (PATHEXT), lower case.
std::vector<std::string> program_extensions() {
  const char* env = std::getenv("PATHEXT");
  const std::string list = env != nullptr && *env != '\0' ? env : ".COM;.EXE;.BAT;.CMD";
  std::vector<std::string> exts;
  size_t start = 0;
  for (;;) {
    const size_t semi = list.find(';', start);
    std::string ext = list.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!ext.empty()) exts.push_back(ext);
    if (semi == std::string::npos) return exts;
    start = semi + 1;
  }
}

bool has_extension_of(const std::string& path, const std::vector<std::string>& exts) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

// 0 when `path` can be run; else 127 or 126 with `why`.
int runnable(const std::string& path, const std::vector<std::string>& exts, std::string& why) {
  const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    why = path + ": " + error_text(error);
    return shell_code(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = path + ": is a folder";
    return 126;
  }
  if (!has_extension_of(path, exts)) {
    why = path + ": not executable (not a program of a kind PATHEXT names)";
    return 126;
  }
  return 0;
}

// The first of `base` and `base` with each program extension that can be
// run; else the problem of the first that is there, else "not found".
Found first_runnable(const std::string& base, const std::vector<std::string>& exts) {
  Found f;
  std::vector<std::string> candidates;
  if (has_extension_of(base, exts)) candidates.push_back(base);
  for (const std::string& ext : exts) candidates.push_back(base + ext);
  std::string first_why;
  for (const std::string& c : candidates) {
    std::string why;
    const int problem = runnable(c, exts, why);
    if (problem == 0) return {c, 0, {}};
    if (problem == 126 && first_why.empty()) first_why = why;
  }
  if (::GetFileAttributesW(widen(base).c_str()) != INVALID_FILE_ATTRIBUTES && first_why.empty())
    runnable(base, exts, first_why);
  f.problem = first_why.empty() ? 127 : 126;
  f.why = first_why.empty() ? base + ": No such file or directory" : first_why;
  return f;
}

bool is_sid(PSID sid, WELL_KNOWN_SID_TYPE type) { return ::IsWellKnownSid(sid, type) != FALSE; }

// Whether an access list lets anyone but the user (and the system and the
// administrators, who may anyway) make or change what the folder holds.
bool open_to_others(const ACL* dacl, const Token& token) {
  if (dacl == nullptr) return true;  // no list: everyone may do anything
  constexpr ACCESS_MASK kWrites = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES |
                                  DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(const_cast<ACL*>(dacl), i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if ((allowed->Mask & kWrites) == 0) continue;
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if (token.is_us(sid) || is_sid(sid, WinLocalSystemSid) || is_sid(sid, WinBuiltinAdministratorsSid) ||
        is_sid(sid, WinCreatorOwnerSid) || is_sid(sid, WinCreatorOwnerRightsSid))
      continue;
    return true;
  }
  return false;
}

// A folder made for this user alone (POSIX's mode 0700): full control for
// the user, the system and the administrators, nothing inherited.
bool make_private_folder(const std::wstring& path, const Token& token) {
  LPWSTR user = nullptr;
  if (!::ConvertSidToStringSidW(token.user_sid(), &user)) return false;
  const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + user + L")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
  ::LocalFree(user);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sa.lpSecurityDescriptor,
                                                              nullptr))
    return false;
  const bool made = ::CreateDirectoryW(path.c_str(), &sa) != 0;
  ::LocalFree(sa.lpSecurityDescriptor);
  return made;
}

}  // namespace

std::string signal_name(int n) {
  switch (n) {
    case kHangUp:
      return "Hangup";
    case kInterrupt:
      return "Interrupt";
    case kKill:
      return "Killed";
    case kTerminate:
      return "Terminated";
    default:
      return "signal " + std::to_string(n);
  }
}

void catch_quit_signals() {
  if (catching_) return;
  catching_ = true;
  signal_event();
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

int caught_signal() { return first_caught_; }

bool wait_for_quit_signal(int ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  while (caught_signal() == 0) {
    const int left = ms_until(deadline);
    if (left == 0) return false;
    ::WaitForSingleObject(signal_event(), static_cast<DWORD>(left));
  }
  return true;
}

// ---- Child ------------------------------------------------------------------------

Child::~Child() {
  if (id_ <= 0) return;
  if (Slot* s = slot_of(id_); s != nullptr && !ended_) {
    ::TerminateJobObject(s->job, 128 + kKill);
    s->killed = true;
    while (wait(-1) != Wake::Ended) {
    }
  }
  end_group(kKill, 1000);
}

bool Child::spawn(const SpawnSpec& spec, std::string& error, int& error_code) {
  if (id_ > 0) {
    error = "a program is already running";
    error_code = 126;
    return false;
  }
  std::vector<std::string> args = spec.argv;
  if (args.empty()) args.push_back(spec.program);
  const std::wstring program = widen(spec.program);
  std::wstring line;
  for (size_t i = 0; i < args.size(); ++i)
    line += (i == 0 ? L"" : L" ") + quoted(widen(i == 0 ? spec.program : args[i]));
  std::wstring application = program;
  if (ends_with_ignoring_case(program, L".cmd") || ends_with_ignoring_case(program, L".bat")) {
    // A batch file runs in the command interpreter: /s takes the line
    // between the outer quotes as it is.
    wchar_t system[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
    application =
        (n > 0 && n < MAX_PATH ? std::wstring(system, n) : std::wstring(L"C:\\Windows\\System32")) + L"\\cmd.exe";
    line = L"cmd.exe /d /s /c \"" + line + L"\"";
  }
  std::wstring environment = child_environment(spec.env);
  const std::wstring cwd = widen(spec.cwd);

  // The standard streams, and nothing else of this process's, handed on.
  HANDLE streams[3] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                       ::GetStdHandle(STD_ERROR_HANDLE)};
  std::vector<HANDLE> inherited;
  for (HANDLE h : streams) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) continue;
    ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    if (std::find(inherited.begin(), inherited.end(), h) == inherited.end()) inherited.push_back(h);
  }
  SIZE_T list_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<unsigned char> list_room(list_size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_room.data());
  const bool listed = !inherited.empty() && ::InitializeProcThreadAttributeList(list, 1, 0, &list_size) &&
                      ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                                  inherited.size() * sizeof(HANDLE), nullptr, nullptr);
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = streams[0];
  si.StartupInfo.hStdOutput = streams[1];
  si.StartupInfo.hStdError = streams[2];
  si.lpAttributeList = listed ? list : nullptr;
  // A terminal program started without a console gets a console window of
  // its own; the front end and the preview, of the caller's, or none.
  DWORD flags = CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED |
                (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  if (!spec.foreground && ::GetConsoleWindow() == nullptr) flags |= CREATE_NO_WINDOW;
  PROCESS_INFORMATION pi{};
  const BOOL made = ::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, !inherited.empty(), flags,
                                     environment.data(), cwd.empty() ? nullptr : cwd.c_str(), &si.StartupInfo, &pi);
  const DWORD made_error = ::GetLastError();
  if (listed) ::DeleteProcThreadAttributeList(list);
  if (!made) {
    error = spec.program + ": " + error_text(made_error);
    error_code = shell_code(made_error);
    return false;
  }
  // Its job, killed with every process in it when its last handle closes:
  // this one's, at the latest when this process ends.
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr || !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !::AssignProcessToJobObject(job, pi.hProcess)) {
    const DWORD job_error = ::GetLastError();
    ::TerminateProcess(pi.hProcess, 126);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    if (job != nullptr) ::CloseHandle(job);
    error = spec.program + ": cannot be put in a job: " + error_text(job_error);
    error_code = 126;
    return false;
  }
  ::ResumeThread(pi.hThread);
  ::CloseHandle(pi.hThread);
  slots.push_back(Slot{pi.dwProcessId, pi.hProcess, job});
  id_ = pi.dwProcessId;
  ended_ = false;
  foreground_ = spec.foreground;
  has_terminal_ = false;
  ending_ = {};
  return true;
}

void Child::reap(int status) {
  ended_ = true;
  Slot* s = slot_of(id_);
  ending_ = {};
  if (s != nullptr && s->killed) {
    ending_ = {true, kKill};
  } else if (static_cast<DWORD>(status) == STATUS_CONTROL_C_EXIT) {
    ending_ = {true, kInterrupt};  // ended by the system on Ctrl+C or Ctrl+Break
  } else {
    ending_.code = status;
  }
}

void Child::take_terminal_back() {}
void Child::stopped_from_terminal() {}

Child::Wake Child::wait(int timeout_ms) {
  Slot* s = slot_of(id_);
  if (s == nullptr || ended_) return Wake::Ended;
  const LONG seen = caught_count_;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    const DWORD limit = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(ms_until(deadline));
    const HANDLE both[2] = {s->process, signal_event()};
    const DWORD woke = ::WaitForMultipleObjects(2, both, FALSE, limit);
    if (woke == WAIT_OBJECT_0) {
      DWORD code = 0;
      ::GetExitCodeProcess(s->process, &code);
      reap(static_cast<int>(code));
      return Wake::Ended;
    }
    if (woke == WAIT_OBJECT_0 + 1) {
      if (caught_count_ != seen) return Wake::Signal;
      continue;  // one from before the call
    }
    if (woke == WAIT_TIMEOUT) return Wake::TimedOut;
    return Wake::TimedOut;  // WAIT_FAILED: as if the time had passed, never a busy loop
  }
}

void Child::signal(int n) {
  Slot* s = slot_of(id_);
  if (!running() || s == nullptr) return;
  if (n == kKill) {
    s->killed = true;
    ::TerminateJobObject(s->job, 128 + kKill);
  } else {
    ask_to_end(s->job, s->pid);
  }
}

void Child::end_group(int n, int grace_ms) {
  Slot* s = slot_of(id_);
  if (id_ <= 0 || s == nullptr) return;
  if (job_processes(s->job) > 0) {
    if (n == kKill)
      ::TerminateJobObject(s->job, 128 + kKill);
    else
      ask_to_end(s->job, s->pid);
    for (int round = 0; round < 2; ++round) {
      const auto deadline = SteadyClock::now() + std::chrono::milliseconds(grace_ms);
      while (job_processes(s->job) > 0 && ms_until(deadline) > 0) ::Sleep(10);
      if (job_processes(s->job) == 0) break;
      ::TerminateJobObject(s->job, 128 + kKill);
    }
  }
  if (!running()) {
    ::CloseHandle(s->process);
    ::CloseHandle(s->job);
    std::erase_if(slots, [this](const Slot& slot) { return slot.pid == static_cast<DWORD>(id_); });
  }
}

// ---- Finding programs ---------------------------------------------------------------

Found find_program(const std::string& word) {
  if (word.empty()) return {{}, 127, "an empty program name"};
  const std::vector<std::string> exts = program_extensions();
  if (word.find_first_of("/\\:") != std::string::npos)
    return first_runnable(is_absolute(word) ? word : current_folder() + "/" + word, exts);
  const char* env = std::getenv("PATH");
  const std::string search = env != nullptr ? env : "";
  Found first_problem{{}, 127, word + ": not found in the folders of PATH"};
  size_t start = 0;
  while (start <= search.size()) {
    const size_t semi = search.find(';', start);
    const std::string dir = search.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    start = semi == std::string::npos ? search.size() + 1 : semi + 1;
    if (dir.empty()) continue;
    Found f = first_runnable(dir + "/" + word, exts);
    if (f.problem == 0) return f;
    if (f.problem == 126 && first_problem.problem == 127) first_problem = f;
  }
  return first_problem;
}

// ---- Folders ------------------------------------------------------------------------

std::string current_folder() {
  const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring here(n, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(n, here.data());
  if (got == 0 || got >= n) return {};
  here.resize(got);
  return windows::system_path(here);
}

FolderCheck enter_own_folder(const std::string& path) {
  FolderCheck c;
  if (path.empty()) {
    c.why = "an empty path";
    return c;
  }
  Token token;
  if (!token.read()) {
    c.why = "cannot tell who this user is: " + error_text(::GetLastError());
    return c;
  }
  const std::wstring wide = widen(path);
  if (::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Missing: made for this user alone, and the folders on the way.
    for (size_t sep = wide.find_first_of(L"/\\", 1); sep != std::wstring::npos;
         sep = wide.find_first_of(L"/\\", sep + 1))
      if (sep > 0 && wide[sep - 1] != L':' && wide[sep - 1] != L'/' && wide[sep - 1] != L'\\')
        make_private_folder(wide.substr(0, sep), token);
    c.made = make_private_folder(wide, token);
  }
  // Held open, shared for neither renaming nor deleting, until it is the
  // current directory: no swap of the path between check and use.
  HANDLE h = ::CreateFileW(wide.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    c.why = error_text(::GetLastError());
    return c;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const DWORD by_path = ::GetFileAttributesW(wide.c_str());
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::GetFileInformationByHandle(h, &info)) {
    c.why = error_text(::GetLastError());
  } else if (((info.dwFileAttributes | (by_path == INVALID_FILE_ATTRIBUTES ? 0 : by_path)) &
              FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    c.verdict = FolderVerdict::Symlink;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    c.verdict = FolderVerdict::NotFolder;
  } else if (const DWORD got =
                 ::GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                   nullptr, &dacl, nullptr, &descriptor);
             got != ERROR_SUCCESS) {
    c.why = "cannot read who may use it: " + error_text(got);
  } else if (!token.is_us(owner)) {
    c.verdict = FolderVerdict::NotOwner;
  } else if (open_to_others(dacl, token)) {
    c.verdict = FolderVerdict::OpenToOthers;
  } else if (!::SetCurrentDirectoryW(wide.c_str())) {
    c.why = error_text(::GetLastError());
  } else {
    c.verdict = FolderVerdict::Own;
  }
  if (descriptor != nullptr) ::LocalFree(descriptor);
  ::CloseHandle(h);
  return c;
}

// ---- FolderLock ---------------------------------------------------------------------

FolderLock::~FolderLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

FolderLock::Result FolderLock::take(const std::string& folder, const std::string& name, int64_t& holder,
                                    std::string& why) {
  holder = 0;
  const std::string path = folder + "/" + name;
  // Not inherited: the programs started from here do not hold it.
  HANDLE h = ::CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    why = path + ": " + error_text(::GetLastError());
    return Result::Failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    why = path + ": not a regular file";
    ::CloseHandle(h);
    return Result::Failed;
  }
  // The lock is on one byte at 4 GiB, beyond the text that names the
  // holder, which others may then read.
  OVERLAPPED at{};
  at.OffsetHigh = 1;
  if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const std::string text = std::to_string(::GetCurrentProcessId()) + "\n";
    DWORD written = 0;
    OVERLAPPED start{};
    FILE_END_OF_FILE_INFO end{};
    ::SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end);
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, &start);
    handle_ = reinterpret_cast<intptr_t>(h);
    return Result::Held;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
    why = path + ": " + error_text(error);
    ::CloseHandle(h);
    return Result::Failed;
  }
  char text[24] = {};
  DWORD got = 0;
  OVERLAPPED start{};
  if (::ReadFile(h, text, sizeof text - 1, &got, &start) && got > 0) holder = std::strtoll(text, nullptr, 10);
  ::CloseHandle(h);
  return Result::Busy;
}

}  // namespace platform
