// fightfront-preview in a real window under a virtual X server: closed as a
// window manager closes it, it ends with its own exit code (10, on which the
// caller ends as on the players' quit); a key typed into it ends it with 0.
// Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview_exit.h"
#include "program.h"
#include "x_session.h"

namespace {

using xsession::Child;
using xsession::output_of;

bool have_x_tools() { return xsession::on_path("Xvfb") && xsession::on_path("xdotool"); }

// The preview of a set-up of the fixture pack in a window, ended by
// `end` (the window's id in hand); its exit code.
int shown_then(const std::string& end) {
  ffprog::TempDir work;
  ffprog::write_fixture_pack(work.path());
  // Single play of three (players 1 and 2): no idle demo, whose pause is at
  // most 8 seconds.
  ffprog::write_file(work.file("in.txt"), std::string("4 s\n8 d\n12 s\n16 s\n20 k\n24 s\n28 k\n90 enter\n"));
  const std::vector<std::string> play = {
      ffprog::fightfront_binary(), "--data",  work.path(),         "--video", "headless", "--no-sound", "--input",
      work.file("in.txt"),         "--state", work.file("set.vga")};
  if (ffprog::Program::spawn(play).exit_code != 0) return -1;
  xsession::VirtualDisplay display(work.path(), "1024x768");
  if (display.name().empty()) {
    ADD_FAILURE() << display.log();
    return -1;
  }
  // The pause is longer than the test waits: only the window ends it.
  Child preview({FIGHTFRONT_PREVIEW, "--data", work.path(), "--video", "window", "--scale", "2", "--pause", "60",
                 work.file("set.vga")},
                work.file("preview.log"));
  const std::string wid = xsession::find_window(work.path());
  if (wid.empty()) {
    ADD_FAILURE() << "no window appeared: " << ffprog::read_text(work.file("preview.log"));
    return -1;
  }
  if (end == "close") {
    output_of({FIGHTFRONT_X11_TOOL, "close", wid}, work.file("close.log"));
  } else {
    output_of({"xdotool", "windowfocus", "--sync", wid}, work.file("xdotool.log"));
    output_of({"xdotool", "key", end}, work.file("xdotool.log"));
  }
  if (!preview.wait(10)) {
    ADD_FAILURE() << "the preview did not end";
    return -1;
  }
  EXPECT_EQ(ffprog::read_text(work.file("preview.log")), "");
  return preview.exit_code();
}

TEST(WindowPreview, ClosingTheWindowEndsItWithItsOwnExitCode) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  EXPECT_EQ(shown_then("close"), common::kPreviewWindowClosed);
}

TEST(WindowPreview, AKeyEndsItWithExitCode0) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  EXPECT_EQ(shown_then("space"), 0);
}

}  // namespace
