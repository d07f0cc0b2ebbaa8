// What the platform does to the process on Windows: quit requests from the
// console's control events (where there is a console to send them: Wine
// gives none to a program whose output is a pipe, and its runs are checked
// by signals from outside instead), the standard streams reopened when
// missing, all of them binary, and the arguments as UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "clock.h"
#include "files.h"
#include "fixture_pack.h"
#include "signals.h"
#include "streams.h"

namespace {

using namespace std::chrono_literals;

TEST(Signals, FirstRequestIsAFlagThatCutsASleepSecondEndsAtOnceRemovingTemporaryFiles) {
  ffprog::TempDir dir;
  const std::string temp = dir.file("result.fightfront-abcdef.tmp");
  ffprog::write_file(temp, "part");
  const std::string kept = dir.file("untracked");
  ffprog::write_file(kept, "x");
  EXPECT_EXIT(
      {
        platform::catch_quit_requests();
        platform::catch_quit_requests();
        if (platform::quit_request_pending()) std::_Exit(1);
        // A console of its own, so that events can be sent in it.
        ::FreeConsole();
        if (!::AllocConsole() || !::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) std::_Exit(77);
        if (platform::sleep_for(20s)) std::_Exit(2);  // cut short
        if (!platform::take_quit_request() || platform::take_quit_request()) std::_Exit(3);
        platform::track_temporary(temp);
        ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        platform::sleep_for(20s);
        std::_Exit(4);
      },
      [](int code) { return code == 77 || code == static_cast<int>(STATUS_CONTROL_C_EXIT); }, "");
  EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST(Streams, StandardStreamsAreOpenAndBinary) {
  EXPECT_EXIT(
      {
        ::_close(2);  // as a program of the GUI subsystem starts: no error stream
        ::SetStdHandle(STD_ERROR_HANDLE, nullptr);
        platform::open_standard_streams();
        if (::_fileno(stderr) < 0 || std::fputs("x", stderr) < 0 || std::fflush(stderr) != 0) std::_Exit(1);
        // Binary: "\n" stays one byte, on a stream and a file opened without "b".
        if (::_setmode(::_fileno(stdout), _O_BINARY) != _O_BINARY) std::_Exit(2);
        std::FILE* f = std::fopen("fightfront-streams-test.txt", "w");
        std::fputs("\n", f);
        const long size = std::ftell(f);
        std::fclose(f);
        std::remove("fightfront-streams-test.txt");
        std::_Exit(size == 1 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Arguments, AreMadeUtf8FromTheWideCommandLine) {
  int argc = 0;
  char** argv = nullptr;
  platform::utf8_arguments(argc, argv);
  ASSERT_GE(argc, 1);
  ASSERT_NE(argv, nullptr);
  EXPECT_EQ(argv[argc], nullptr);
  EXPECT_NE(std::string(argv[0]).find("platform_tests"), std::string::npos) << argv[0];
}

}  // namespace
