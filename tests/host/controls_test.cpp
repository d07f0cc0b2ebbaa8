// The players' controls without a window: the key map with and without
// bindings, PC keys held by several sources, pads (stick, d-pad, buttons,
// repeats, unplugging), which player a pad goes to, and the window icon.
#include "controls.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls_internal.h"
#include "frontend.h"
#include "host_internal.h"
#include "keymap_sdl.h"
#include "machine.h"
#include "temp_dir.h"

namespace {

using host::internal::PadControl;

std::vector<uint8_t> bytes_;
void capture(uint8_t b) { bytes_.push_back(b); }

class Held : public ::testing::Test {
 protected:
  void SetUp() override {
    host::internal::forget_held_keys();
    host::internal::set_key_byte_sink(capture);
    bytes_.clear();
  }
  void TearDown() override {
    host::internal::forget_held_keys();
    host::internal::set_key_byte_sink(nullptr);
  }
  // The bytes sent since the last call.
  std::vector<uint8_t> sent() {
    std::vector<uint8_t> b;
    b.swap(bytes_);
    return b;
  }
};

const common::PcKey& key(const char* name) { return *common::find_pc_key(name); }

TEST(KeyBindings, DefaultsAreTodaysKeys) {
  host::internal::set_key_bindings(host::default_key_bindings());
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    EXPECT_EQ(host::internal::bound_key(sc), host::pc_key_for_scancode(sc)) << SDL_GetScancodeName(SDL_Scancode(sc));
  // Every default names a key SDL knows, and SDL's name comes back.
  for (const host::Role& role : host::kRoles)
    for (const char* name : role.defaults) {
      if (name == nullptr) continue;
      const int sc = host::scancode_from_name(name);
      ASSERT_GE(sc, 0) << name;
      EXPECT_EQ(host::scancode_name(sc), name);
    }
  EXPECT_EQ(host::scancode_from_name("keypad 8"), SDL_SCANCODE_KP_8);  // whatever the case
  EXPECT_EQ(host::scancode_from_name("No Such Key"), -1);
  EXPECT_EQ(host::scancode_from_name(""), -1);
  EXPECT_TRUE(host::reserved_scancode(SDL_SCANCODE_F12));
}

TEST(KeyBindings, BoundKeysGiveTheirRolesKeyAndTodaysKeysOnlyWhatTheyAreBoundTo) {
  host::KeyBindings b = host::default_key_bindings();
  b.keys[host::role_of(0, host::Action::Up)] = {SDL_SCANCODE_UP};
  b.keys[host::role_of(2, host::Action::Up)] = {SDL_SCANCODE_KP_8};
  b.keys[host::role_of(0, host::Action::Action)] = {SDL_SCANCODE_Q, SDL_SCANCODE_RCTRL};
  b.keys[host::role_of(1, host::Action::Down)] = {SDL_SCANCODE_DOWN};
  b.keys[host::role_of(2, host::Action::Down)] = {SDL_SCANCODE_KP_2};
  b.keys[host::kEnterRole] = {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_F12};  // F12 is never bound
  host::internal::set_key_bindings(b);
  struct Case {
    SDL_Scancode sc;
    const char* key;  // null: no PC key
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, "w"},     // rebound
      {SDL_SCANCODE_W, nullptr},  // today's key of a rebound role: nothing
      {SDL_SCANCODE_Q, "s"},      // two host keys, one PC key
      {SDL_SCANCODE_RCTRL, "s"},
      {SDL_SCANCODE_S, nullptr},
      {SDL_SCANCODE_DOWN, "comma"},
      {SDL_SCANCODE_KP_8, "kp8"},
      {SDL_SCANCODE_KP_ENTER, "kpenter"},  // its own key, the role's twin: still E0h
                                           // first
      {SDL_SCANCODE_RETURN, nullptr},
      {SDL_SCANCODE_F12, "f12"},  // the screenshot key keeps its own
      {SDL_SCANCODE_E, "e"},      // keys no role had keep theirs
      {SDL_SCANCODE_INSERT, "insert"},
  };
  for (const Case& c : cases) {
    const common::PcKey* got = host::internal::bound_key(c.sc);
    if (c.key == nullptr)
      EXPECT_EQ(got, nullptr) << SDL_GetScancodeName(c.sc);
    else
      EXPECT_EQ(got, common::find_pc_key(c.key)) << SDL_GetScancodeName(c.sc);
  }
  // The grey arrows keep their E0h when they stay player 3's.
  host::internal::set_key_bindings(host::default_key_bindings());
  EXPECT_EQ(host::internal::bound_key(SDL_SCANCODE_LEFT), common::find_pc_key("left"));
  EXPECT_EQ(host::internal::bound_key(-1), nullptr);
  EXPECT_EQ(host::internal::bound_key(SDL_NUM_SCANCODES), nullptr);
}

// The roles are the front end's key tables: every host key of a role's
// defaults, through the key map and the front end's own keyboard handler,
// types the character that the role's entry of frontend::keys holds (Enter:
// 13; the special character's key: held as key_pressed[0x42], which the
// selection screens read). A table changed on one side only fails here.
TEST(KeyBindings, RolesTypeTheFrontEndsKeys) {
  const auto& tables = frontend::keys::all;
  static_assert(std::size(tables) == host::kActionsPerPlayer, "a key table for every action of a player");
  emu::reset_for_tests();
  ResetLibrary();
  Install_Keyboard();
  host::internal::set_key_bindings(host::default_key_bindings());
  host::internal::forget_held_keys();
  host::internal::set_key_byte_sink(emu::keyboard_byte);
  for (int r = 0; r < host::kRoleCount; ++r) {
    const host::Role& role = host::kRoles[r];
    for (const char* name : role.defaults) {
      if (name == nullptr) continue;
      SCOPED_TRACE(testing::Message() << role.meaning << ", host key " << name);
      const common::PcKey* key = host::internal::bound_key(host::scancode_from_name(name));
      ASSERT_NE(key, nullptr);
      host::internal::key_down(*key, false, 0);
      const uint8_t typed = kbschit();
      if (r < host::kEnterRole)
        EXPECT_EQ(typed, tables[r % host::kActionsPerPlayer][r / host::kActionsPerPlayer]);
      else if (r == host::kEnterRole)
        EXPECT_EQ(typed, 13);
      else
        EXPECT_NE(key_pressed[0x42], 0);
      host::internal::key_up(*key, false);
      EXPECT_EQ(kbschit(), 0);
      for (int make = 0; make < 84; ++make) EXPECT_EQ(key_pressed[make], 0) << "make code " << make;
    }
  }
  host::internal::set_key_byte_sink(nullptr);
  Delete_Keyboard();
  emu::reset_for_tests();
  ResetLibrary();
}

TEST_F(Held, FirstSourceMakesLastBreaks) {
  using host::internal::key_down;
  using host::internal::key_up;
  key_down(key("w"), false, 0);
  key_down(key("w"), true, 0);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x11}));
  host::internal::key_repeat(key("w"));  // the keyboard's own repeat
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x11}));
  key_up(key("w"), false);
  EXPECT_TRUE(sent().empty());
  key_up(key("w"), true);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x91}));
  key_up(key("w"), true);  // nothing held: nothing sent
  host::internal::key_repeat(key("w"));
  EXPECT_TRUE(sent().empty());
  key_down(key("up"), false, 0);
  key_up(key("up"), false);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
}

TEST_F(Held, PadsRepeatLikeTheTypematic) {
  using host::internal::kRepeatDelayMs;
  using host::internal::kRepeatPeriodMs;
  host::internal::key_down(key("kp8"), true, 1000);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x48}));
  EXPECT_EQ(host::internal::next_pad_repeat_ms(), 1000 + kRepeatDelayMs);
  host::internal::send_pad_repeats(1000 + kRepeatDelayMs - 1);
  EXPECT_TRUE(sent().empty());
  host::internal::send_pad_repeats(1000 + kRepeatDelayMs);
  host::internal::send_pad_repeats(1000 + kRepeatDelayMs + kRepeatPeriodMs);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x48, 0x48}));
  host::internal::send_pad_repeats(9000);  // a late service: one repeat, no burst
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x48}));
  EXPECT_GT(host::internal::next_pad_repeat_ms(), 9000u);
  host::internal::key_up(key("kp8"), true);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0xC8}));
  EXPECT_EQ(host::internal::next_pad_repeat_ms(), host::internal::kNoRepeat);
  // The keyboard's holds do not repeat from here.
  host::internal::key_down(key("a"), false, 0);
  EXPECT_EQ(host::internal::next_pad_repeat_ms(), host::internal::kNoRepeat);
}

TEST_F(Held, StickHasADeadZoneAndNoChatterAtItsEdge) {
  host::internal::Pad pad;
  pad.player = 0;
  struct Step {
    int axis, value;
    std::vector<uint8_t> want;
  };
  const Step steps[] = {
      {0, 9000, {}},
      {0, host::internal::kStickPress, {}},
      {0, host::internal::kStickPress + 1, {0x20}},  // d
      {0, 13000, {}},                                // inside the edge: still held
      {0, host::internal::kStickRelease, {}},
      {0, host::internal::kStickRelease - 1, {0xA0}},
      {0, 15000, {}},            // back out, not far enough
      {0, -20000, {0x1E}},       // a
      {0, 20000, {0x9E, 0x20}},  // across: left let go before right
      {1, -32768, {0x11}},       // w, with right still held
      {0, 0, {0xA0}},
      {1, 32767, {0x91, 0x2D}},  // x
      {1, 0, {0xAD}},
  };
  for (const Step& s : steps) {
    host::internal::pad_stick(pad, s.axis, s.value, 0);
    EXPECT_EQ(sent(), s.want) << "axis " << s.axis << " at " << s.value;
  }
}

TEST_F(Held, PadControlsGiveThePlayersKeysAndLetGoWhenUnplugged) {
  host::internal::Pad p3;
  p3.player = 2;
  host::internal::pad_set(p3, PadControl::DpadUp, true, 0);
  host::internal::pad_stick(p3, 1, -30000, 0);      // the stick too: one key held twice
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x48}));  // keypad 8, no E0h
  host::internal::pad_set(p3, PadControl::DpadUp, false, 0);
  EXPECT_TRUE(sent().empty());
  host::internal::pad_set(p3, PadControl::A, true, 0);
  host::internal::pad_set(p3, PadControl::A, true, 0);  // no second press of a held button
  host::internal::pad_set(p3, PadControl::B, true, 0);
  host::internal::pad_set(p3, PadControl::Start, true, 0);
  host::internal::pad_set(p3, PadControl::LeftShoulder, true, 0);
  host::internal::pad_set(p3, PadControl::RightShoulder, true, 0);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x4C, 0x52, 0x1C, 0x42}));  // kp5, kp0, Enter, F8
  host::internal::pad_set(p3, PadControl::LeftShoulder, false, 0);
  EXPECT_TRUE(sent().empty());          // F8 still held by the other shoulder
  host::internal::pad_release_all(p3);  // pulled out
  const std::vector<uint8_t> released = sent();
  EXPECT_EQ(released.size(), 5u);
  for (uint8_t b : {0xC8, 0xCC, 0xD2, 0x9C, 0xC2})
    EXPECT_NE(std::find(released.begin(), released.end(), b), released.end()) << std::hex << int(b);
  EXPECT_EQ(p3.held, 0u);

  host::internal::Pad p2;
  p2.player = 1;
  host::internal::pad_set(p2, PadControl::DpadDown, true, 0);
  host::internal::pad_set(p2, PadControl::B, true, 0);
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0x33, 0x39}));  // comma, space
  host::internal::Pad none;                               // a pad waiting for a player gives nothing
  host::internal::pad_set(none, PadControl::A, true, 0);
  EXPECT_TRUE(sent().empty());
}

TEST(PadPlayers, InTheOrderTheyComeUnlessAPlayerWantsThem) {
  using host::internal::choose_pad_player;
  const std::array<std::string, 3> none{};
  EXPECT_EQ(choose_pad_player(none, {false, false, false}, "03000000aa", "Pad"), 0);
  EXPECT_EQ(choose_pad_player(none, {true, false, false}, "03000000aa", "Pad"), 1);
  EXPECT_EQ(choose_pad_player(none, {true, true, true}, "03000000aa", "Pad"), -1);
  const std::array<std::string, 3> wants{"", "Big Pad", "03000000AA"};
  EXPECT_EQ(choose_pad_player(wants, {false, false, false}, "03000000aa", "Pad"), 2);      // GUID, any case
  EXPECT_EQ(choose_pad_player(wants, {false, false, false}, "05000000bb", "Big Pad"), 1);  // by name
  EXPECT_EQ(choose_pad_player(wants, {false, false, false}, "05000000bb", "Other"), 0);
  // Players waiting for their own pads are not given another.
  EXPECT_EQ(choose_pad_player(wants, {true, false, false}, "05000000bb", "Other"), -1);
  EXPECT_EQ(choose_pad_player(wants, {false, true, false}, "05000000bb", "Big Pad"), 0);
}

// The icon: face 1 of FACE.GRH in the pack's colours, colour 0 clear.
class Icon : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::vector<uint8_t>& bytes) { dir_.write(name, bytes); }
  fftest::TempDir dir_;
  fftest::CurrentDir in_dir_{dir_.path()};
};

TEST_F(Icon, FaceOneInThePacksColours) {
  std::vector<uint8_t> pal(768, 0);
  pal[3 * (7 - 1)] = 63;  // entry 7: red
  pal[3 * (9 - 1) + 2] = 32;
  write("pal", pal);
  // 60 x 52, face 1 at the top left: colour 7 with a colour-0 corner, 9 at (49, 49).
  std::vector<uint8_t> grh(300 + 60 * 52, 7);
  std::fill(grh.begin(), grh.begin() + 300, 0);
  grh[1] = 60;
  grh[3] = 52;
  grh[300] = 0;
  grh[300 + 49 * 60 + 49] = 9;
  grh[300 + 10 * 60 + 55] = 9;  // outside the cell
  write("face.grh", grh);       // any letter case, as the data files
  uint8_t rgba[50 * 50 * 4];
  ASSERT_TRUE(host::internal::face_icon(rgba));
  EXPECT_EQ(rgba[3], 0);  // (0, 0): clear
  const uint8_t* p = rgba + (1 * 50 + 1) * 4;
  EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
  const uint8_t* q = rgba + (49 * 50 + 49) * 4;
  EXPECT_EQ(q[2], 130);  // 32 of 63 in 8 bits
  const uint8_t* r = rgba + (10 * 50 + 49) * 4;
  EXPECT_EQ(r[0], 255);

  grh.resize(300 + 49 * 60);  // cut inside the face's rows
  write("face.grh", grh);
  EXPECT_FALSE(host::internal::face_icon(rgba));
  std::vector<uint8_t> narrow(300 + 40 * 60, 7);
  narrow[1] = 40;
  narrow[3] = 60;
  write("face.grh", narrow);
  EXPECT_FALSE(host::internal::face_icon(rgba));
  std::remove("pal");
  write("face.grh", std::vector<uint8_t>(300 + 60 * 60, 7));
  EXPECT_FALSE(host::internal::face_icon(rgba));
}

}  // namespace
