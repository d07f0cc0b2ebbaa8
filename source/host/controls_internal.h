// Inside the hosts: the window's live key map (controls.cpp), and the PC
// keys held by every source (host keys, pads, on-screen buttons) and the
// pads' logic, without SDL (controls_shared.cpp), so that the page runs the
// window's rules and they can be tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls.h"
#include "pc_keys.h"

namespace host::internal {

// ---- Host keys -------------------------------------------------------------------------
// The key map in force: every host key gives its own PC key (keymap_sdl),
// except the keys of the default bindings, which give only what they are
// bound to now, and the bound keys, which give their role's PC key (or their
// own, when it is the role's twin: the grey arrows stay grey arrows).
void set_key_bindings(const KeyBindings& bindings);
const common::PcKey* bound_key(int scancode);

// ---- Held PC keys ----------------------------------------------------------------------
// Several sources may hold one PC key (two host keys bound to it, a pad's
// d-pad and stick): its make code goes out when the first takes it, the
// break code when the last lets go. Pads repeat a held key as the PC
// keyboard's typematic does by default: after half a second, about 10.9
// times a second.
inline constexpr uint64_t kRepeatDelayMs = 500;
inline constexpr uint64_t kRepeatPeriodMs = 92;
inline constexpr uint64_t kNoRepeat = UINT64_MAX;

// Where the bytes go: emu::host_key_byte unless a test says otherwise.
void set_key_byte_sink(void (*sink)(uint8_t byte));
void key_down(const common::PcKey& key, bool from_pad, uint64_t now_ms);
void key_up(const common::PcKey& key, bool from_pad);
void key_repeat(const common::PcKey& key);  // the host keyboard's own repeat
void send_pad_repeats(uint64_t now_ms);
uint64_t next_pad_repeat_ms();  // kNoRepeat while no pad holds a key
void forget_held_keys();        // a new window: nothing held

// ---- Pads ------------------------------------------------------------------------------
enum class PadControl {
  DpadUp,
  DpadLeft,
  DpadRight,
  DpadDown,
  StickUp,
  StickLeft,
  StickRight,
  StickDown,
  A,
  B,
  Start,
  LeftShoulder,
  RightShoulder,
  Count
};

// The left stick counts as a direction beyond kStickPress and lets go below
// kStickRelease: a dead zone, and no chatter at its edge.
inline constexpr int kStickPress = 16384;
inline constexpr int kStickRelease = 12288;

struct Pad {
  int instance = -1;  // SDL's joystick instance id
  int player = -1;    // 0..2
  uint32_t held = 0;  // PadControl bits
};

// The PC key a pad control gives its player.
const common::PcKey& pad_key(int player, PadControl control);
void pad_set(Pad& pad, PadControl control, bool on, uint64_t now_ms);
// Left stick, axis 0 (x, right positive) or 1 (y, down positive).
void pad_stick(Pad& pad, int axis, int value, uint64_t now_ms);
void pad_release_all(Pad& pad);

// The player a newly connected pad goes to: the free player whose setting
// names it (by GUID, whatever the case, or by name), else the first free
// player without one; -1 when none is left.
int choose_pad_player(const std::array<std::string, kPlayers>& wanted, const std::array<bool, kPlayers>& taken,
                      const std::string& guid, const std::string& name);

}  // namespace host::internal
