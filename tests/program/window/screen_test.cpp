// The window of the real program under a virtual X server: its size chosen
// from the display and its place in what panels leave of it, integer and
// fit scaling, full screen filling the display with and without a window
// manager (and back), the cursor hidden over the picture, the icon. The
// picture is checked where the title menu's title block (colour 7 of the
// fixture pack, display rectangle 60, 20, 200 x 40) lands. Skipped when
// Xvfb or xdotool is not installed; the window-manager cases when openbox
// is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program.h"
#include "x_session.h"

namespace {

using xsession::Child;
using xsession::Geometry;
using xsession::output_of;

bool have_x_tools() { return xsession::on_path("Xvfb") && xsession::on_path("xdotool"); }

// Where a display rectangle shows in a picture at (px, py) of pw x ph: the
// first window column showing display column x is ceil(x * pw / 320).
Geometry shown_at(int px, int py, int pw, int ph, int x, int y, int w, int h) {
  const auto first = [](int s, int size, int n) { return (s * size + n - 1) / n; };
  const int x0 = first(x, pw, 320), x1 = first(x + w, pw, 320);
  const int y0 = first(y, ph, 200), y1 = first(y + h, ph, 200);
  return {px + x0, py + y0, x1 - x0, y1 - y0};
}

std::string text(const Geometry& g) {
  return std::to_string(g.w) + "x" + std::to_string(g.h) + "+" + std::to_string(g.x) + "+" + std::to_string(g.y);
}

// The program on the title menu of the fixture pack, in a window.
class Game {
 public:
  Game(const ffprog::TempDir& work, const std::vector<std::string>& extra) : work_(work) {
    ffprog::write_fixture_pack(work.path());
    std::vector<std::string> args = {
        ffprog::fightfront_binary(), "--data",      work.path(), "--video", "window", "--no-sound", "--state",
        work.file("s.vga"),          "--max-ticks", "190"};
    args.insert(args.end(), extra.begin(), extra.end());
    game_ = std::make_unique<Child>(args, work.file("game.log"));
    wid_ = xsession::find_window(work.path());
  }
  ~Game() {
    if (!wid_.empty()) output_of({FIGHTFRONT_X11_TOOL, "close", wid_}, work_.file("close.log"));
    game_->wait(10);
  }
  const std::string& wid() const { return wid_; }
  std::string log() const { return ffprog::read_text(work_.file("game.log")); }
  // Closed as a window manager closes it: the run ends with exit code 0.
  ::testing::AssertionResult ended_well() {
    output_of({FIGHTFRONT_X11_TOOL, "close", wid_}, work_.file("close.log"));
    wid_.clear();
    if (!game_->wait(10)) return ::testing::AssertionFailure() << "the run did not end";
    if (game_->exit_code() != 0)
      return ::testing::AssertionFailure() << "exit code " << game_->exit_code() << ": " << log();
    return ::testing::AssertionSuccess();
  }

  // Waits (3 s at most) until the window is `want` (x < 0: anywhere) and
  // shows the title at `title`; "" when it does, else what it has.
  std::string shows(const Geometry& want, const Geometry& title) {
    static const uint8_t kTitleRgb[3] = {28, 12, 142};  // fixture colour 7: 7, 3, 35 of 63
    std::string seen;
    for (int i = 0; i < 60; ++i) {
      const Geometry g = xsession::geometry(wid_, work_.path());
      xsession::Grab grab;
      if ((want.x < 0 || (g.x == want.x && g.y == want.y)) && g.w == want.w && g.h == want.h &&
          xsession::grab(wid_, work_.path(), grab)) {
        const Geometry t = xsession::box_of(grab, kTitleRgb);
        if (t.x == title.x && t.y == title.y && t.w == title.w && t.h == title.h) return "";
        seen = "window " + text(g) + ", title at " + text(t);
      } else {
        seen = "window " + text(g);
      }
      xsession::sleep_ms(50);
    }
    return seen + "; wanted window " + text(want) + ", title at " + text(title);
  }

  void key(const std::string& k) { output_of({"xdotool", "key", "--window", wid_, k}, work_.file("xdotool.log")); }

 private:
  const ffprog::TempDir& work_;
  std::unique_ptr<Child> game_;
  std::string wid_;
};

// A run with `extra` in a window at `window`, the picture filling it, ended
// well; `said`, when given, among its messages.
void shows_window(const ffprog::TempDir& work, const std::vector<std::string>& extra, const Geometry& window,
                  const std::string& said = "") {
  SCOPED_TRACE("window " + text(window));
  Game game(work, extra);
  ASSERT_FALSE(game.wid().empty()) << game.log();
  EXPECT_EQ(game.shows(window, shown_at(0, 0, window.w, window.h, 60, 20, 200, 40)), "");
  EXPECT_TRUE(game.ended_well()) << game.log();
  if (!said.empty()) {
    EXPECT_NE(game.log().find(said), std::string::npos) << game.log();
  }
}

TEST(WindowScreen, ScaleFromTheDisplayAndTooLargeAScaleSaidAndCut) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  ffprog::TempDir work;
  xsession::VirtualDisplay display(work.path(), "1920x1080");
  ASSERT_FALSE(display.name().empty()) << display.log();
  shows_window(work, {}, {480, 180, 960, 720});  // three quarters of 1080p: scale 3
  shows_window(work, {"--scale", "5"}, {320, 60, 1280, 960},
               "fightfront: scale 5 does not fit the display (1920 x 1080 usable): using scale 4\n");
}

TEST(WindowScreen, PlacedInTheUsableAreaOfTheDisplay) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  ffprog::TempDir work;
  xsession::VirtualDisplay display(work.path(), "1920x1080");
  ASSERT_FALSE(display.name().empty()) << display.log();
  // A panel takes the top 100 rows: the usable area is 1920 x 980 at 0, 100.
  const Child panel({FIGHTFRONT_X11_TOOL, "workarea", "0", "100", "1920", "980"}, work.file("workarea.log"));
  for (int i = 0; i < 200 && ffprog::read_text(work.file("workarea.log")) != "set\n"; ++i) xsession::sleep_ms(25);
  ASSERT_EQ(ffprog::read_text(work.file("workarea.log")), "set\n");
  // Cut to 4, 1280 x 960, and below the panel.
  shows_window(work, {"--scale", "5"}, {320, 110, 1280, 960},
               "fightfront: scale 5 does not fit the display (1920 x 980 usable): using scale 4\n");
  // Three quarters of the usable area: scale 3, centred in it.
  shows_window(work, {}, {480, 230, 960, 720});
}

TEST(WindowScreen, FitAndIntegerInAWindowCursorHiddenOverThePictureIcon) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  ffprog::TempDir work;
  xsession::VirtualDisplay display(work.path(), "1600x1000");
  ASSERT_FALSE(display.name().empty()) << display.log();
  ffprog::write_file(work.file("fit.conf"), std::string("[window]\nscaling = \"fit\"\nscale = 2\n"));
  for (const bool fit : {true, false}) {
    SCOPED_TRACE(fit ? "fit" : "integer");
    // Fit from the settings file; integer from the command line over it.
    std::vector<std::string> args = {"--config", work.file("fit.conf")};
    if (!fit) args.insert(args.end(), {"--scaling", "integer"});
    Game game(work, args);
    ASSERT_FALSE(game.wid().empty()) << game.log();
    EXPECT_EQ(game.shows({480, 260, 640, 480}, shown_at(0, 0, 640, 480, 60, 20, 200, 40)), "");
    output_of({"xdotool", "windowsize", game.wid(), "1000", "600"}, work.file("xdotool.log"));
    const Geometry window{480, 260, 1000, 600};
    if (fit) {
      EXPECT_EQ(game.shows(window, shown_at(100, 0, 800, 600, 60, 20, 200, 40)), "");
    } else {
      EXPECT_EQ(game.shows(window, shown_at(180, 60, 640, 480, 60, 20, 200, 40)), "");
      // The pointer's cursor: hidden over the picture, shown over the bars.
      for (const auto& [x, want] : {std::pair{500, "hidden"}, std::pair{50, "shown"}, std::pair{300, "hidden"}}) {
        output_of({"xdotool", "mousemove", "--window", game.wid(), std::to_string(x), "300"}, work.file("x.log"));
        std::string got;
        for (int i = 0; i < 40 && got != want; ++i, xsession::sleep_ms(25))
          got = output_of({FIGHTFRONT_X11_TOOL, "cursor"}, work.file("cursor.log"));
        EXPECT_EQ(got, want) << "pointer at x " << x;
      }
      const std::string icon = output_of({"xprop", "-id", game.wid(), "_NET_WM_ICON"}, work.file("xprop.log"));
      EXPECT_NE(icon.find("Icon (50 x 50)"), std::string::npos) << icon.substr(0, 200);
    }
    // No smaller than 320 x 240.
    output_of({"xdotool", "windowsize", game.wid(), "200", "100"}, work.file("xdotool.log"));
    EXPECT_EQ(game.shows({480, 260, 320, 240}, shown_at(0, 0, 320, 240, 60, 20, 200, 40)), "");
    EXPECT_TRUE(game.ended_well()) << game.log();
  }
}

// Full screen, asked for at the start and toggled, fills the display: on X
// alone the program sizes its window itself, with a window manager it asks
// the manager.
void full_screen_fills_the_display(bool window_manager) {
  ffprog::TempDir work;
  xsession::VirtualDisplay display(work.path(), "1600x1000", window_manager);
  ASSERT_FALSE(display.name().empty()) << display.log();
  const Geometry screen{0, 0, 1600, 1000};
  {
    Game game(work, {"--fullscreen", "--scaling", "fit"});
    ASSERT_FALSE(game.wid().empty()) << game.log();
    EXPECT_EQ(game.shows(screen, shown_at(133, 0, 1333, 1000, 60, 20, 200, 40)), "");
    EXPECT_EQ(output_of({FIGHTFRONT_X11_TOOL, "cursor"}, work.file("cursor.log")), "hidden");
    EXPECT_TRUE(game.ended_well()) << game.log();
  }
  {
    Game game(work, {"--scale", "2"});  // integer: 4 x 320 x 240 in full screen
    ASSERT_FALSE(game.wid().empty()) << game.log();
    // Wherever a window manager puts it, and back to that size.
    const Geometry window{-1, -1, 640, 480};
    EXPECT_EQ(game.shows(window, shown_at(0, 0, 640, 480, 60, 20, 200, 40)), "");
    game.key("alt+Return");
    EXPECT_EQ(game.shows(screen, shown_at(160, 20, 1280, 960, 60, 20, 200, 40)), "");
    game.key("alt+Return");
    EXPECT_EQ(game.shows(window, shown_at(0, 0, 640, 480, 60, 20, 200, 40)), "");
    EXPECT_TRUE(game.ended_well()) << game.log();
  }
}

TEST(WindowScreen, FullScreenFillsTheDisplayWithoutAWindowManager) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  full_screen_fills_the_display(false);
}

TEST(WindowScreen, FullScreenFillsTheDisplayWithAWindowManager) {
  if (!have_x_tools() || !xsession::on_path("openbox")) GTEST_SKIP() << "Xvfb, xdotool or openbox not installed";
  full_screen_fills_the_display(true);
}

}  // namespace
