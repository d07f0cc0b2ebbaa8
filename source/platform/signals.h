// Quit requests from outside: SIGINT (Ctrl+C), SIGTERM and SIGHUP on POSIX
// (the console's control events where a system has those instead).
#pragma once

namespace platform {

// Installs the handlers, once (later calls do nothing). The first request
// only raises a flag, which the program takes at its next service point
// (take_quit_request), so the run ends as its own quit does. A second one
// while the first is acted on ends the program at once, as a user pressing
// Ctrl+C twice expects: the temporary files of writes under way are removed
// (remove_temporary_files, files.h), then the signal takes its default
// course. System calls a request interrupts carry on (SA_RESTART), except
// sleeps, which it cuts short (clock.h). Also ignores SIGPIPE: a closed
// pipe on standard output or error is a failed write, never the end of
// the run.
void catch_quit_requests();

// A quit request arrived and has not been taken.
bool quit_request_pending();
// True once for each quit request that arrived since the last call (two
// before a call count as one).
bool take_quit_request();

}  // namespace platform
