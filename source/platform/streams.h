// The standard streams, and the arguments of the program as UTF-8.
#pragma once

namespace platform {

// Opens the null device (/dev/null) on standard input, output or error
// where they are closed, so that no file the program opens is given their
// place (console text would land in it). Call first thing in main.
// On Windows a program of the GUI subsystem has none of them: started
// from a console, it takes that console's (AttachConsole), else the null
// device (NUL). There every stream and every file opened from then on is in
// binary mode, so that output and files are byte for byte those of POSIX
// systems ("\n" ends a line; the console starts a new line on it as well).
void open_standard_streams();

// The program's arguments as UTF-8. On POSIX argv as it came; on Windows
// made anew from the wide command line (GetCommandLineW), whatever code
// page the process has. The text lives until the program ends. Call once,
// in main, before the arguments are read.
void utf8_arguments(int& argc, char**& argv);

}  // namespace platform
