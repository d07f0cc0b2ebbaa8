// The standard streams on Windows: a program of the GUI subsystem starts
// with none, so it takes the console of the program that started it
// (AttachConsole), else the null device; every stream is binary. The
// arguments come from the wide command line.
#include "streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "system.h"

namespace platform {

namespace {

bool usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN; }

}  // namespace

void open_standard_streams() {
  // Every file the C library opens from here on without "t" is binary,
  // "b" or not: no "\n" becomes "\r\n", no 1Ah ends a read.
  _fmode = _O_BINARY;
  struct Stream {
    DWORD id;
    std::FILE* file;
    const char* device_mode;
    const wchar_t* console;
  };
  const Stream streams[] = {{STD_INPUT_HANDLE, stdin, "rb", L"CONIN$"},
                            {STD_OUTPUT_HANDLE, stdout, "wb", L"CONOUT$"},
                            {STD_ERROR_HANDLE, stderr, "wb", L"CONOUT$"}};
  bool missing[3];
  for (int i = 0; i < 3; ++i) missing[i] = !usable(::GetStdHandle(streams[i].id)) || ::_fileno(streams[i].file) < 0;
  // Started from a console: the streams it did not redirect (all of them,
  // usually) go to that console, --help, the messages and the closing line
  // with them; and its Ctrl+C and Ctrl+Break reach this program
  // (signals.cpp).
  const bool console = ::GetConsoleWindow() == nullptr ? ::AttachConsole(ATTACH_PARENT_PROCESS) != 0 : true;
  for (int i = 0; i < 3; ++i) {
    const Stream& s = streams[i];
    if (missing[i]) {
      const wchar_t* device = console ? s.console : L"NUL";
      wchar_t mode[4] = {static_cast<wchar_t>(s.device_mode[0]), L'b', L'\0', L'\0'};
      if (::_wfreopen(device, mode, s.file) != nullptr && ::_fileno(s.file) >= 0)
        ::SetStdHandle(s.id, reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(s.file))));
    }
    if (::_fileno(s.file) >= 0) ::_setmode(::_fileno(s.file), _O_BINARY);
  }
}

void utf8_arguments(int& argc, char**& argv) {
  int n = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (wide == nullptr) return;  // the C library's, then
  static std::vector<std::string> text;
  static std::vector<char*> pointers;
  text.clear();
  for (int i = 0; i < n; ++i) text.push_back(windows::narrow(wide[i]));
  ::LocalFree(wide);
  pointers.clear();
  for (std::string& t : text) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  argc = n;
  argv = pointers.data();
}

}  // namespace platform
