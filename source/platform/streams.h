// The standard streams.
#pragma once

namespace platform {

// Opens the null device (/dev/null) on standard input, output or error
// where they are closed, so that no file the program opens is given their
// place (console text would land in it). Call first thing in main.
void open_standard_streams();

}  // namespace platform
