// What the platform does to the process: quit requests from signals (in a
// child, as they end it), and the standard streams reopened when closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files.h"
#include "program.h"
#include "signals.h"
#include "streams.h"

namespace {

// Runs `child` in a child process; its wait status.
template <typename F>
int in_child(F child) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    child();
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Exit codes of the children: which check failed.
enum Failed { kNone, kPendingBefore, kNotPending, kNotTaken, kTakenTwice, kPipeEnded, kStillAlive };

TEST(Signals, FirstRequestIsAFlagSecondEndsAtOnceRemovingTemporaryFiles) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    ffprog::TempDir dir;
    const std::string temp = dir.file("result.fightfront-abcdef.tmp");
    ffprog::write_file(temp, "part");
    const std::string kept = dir.file("untracked");
    ffprog::write_file(kept, "x");
    const int status = in_child([&] {
      platform::catch_quit_requests();
      platform::catch_quit_requests();  // a second call changes nothing
      if (platform::quit_request_pending()) std::_Exit(kPendingBefore);
      ::raise(sig);
      if (!platform::quit_request_pending()) std::_Exit(kNotPending);
      if (!platform::take_quit_request()) std::_Exit(kNotTaken);
      if (platform::take_quit_request() || platform::quit_request_pending()) std::_Exit(kTakenTwice);
      ::raise(SIGPIPE);  // ignored
      if (platform::quit_request_pending()) std::_Exit(kPipeEnded);
      platform::track_temporary(temp);
      ::raise(sig);
      std::_Exit(kStillAlive);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ": exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(std::filesystem::exists(temp)) << sig;
    EXPECT_TRUE(std::filesystem::exists(kept)) << sig;
  }
}

TEST(Streams, ClosedStandardStreamsAreReopenedSoNoFileTakesTheirPlace) {
  ffprog::TempDir dir;
  const std::string file = dir.file("opened");
  const int status = in_child([&] {
    ::close(0);
    ::close(2);
    platform::open_standard_streams();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    const bool ok = fd > 2 && ::fcntl(0, F_GETFD) >= 0 && ::fcntl(2, F_GETFD) >= 0 && ::write(2, "x", 1) == 1;
    std::_Exit(ok ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
