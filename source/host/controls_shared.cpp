// The players' controls without SDL, shared by the window and the page: the
// PC keys held by every source (host keys, pads, on-screen buttons) and the
// pads' logic, so that both hosts follow the same thresholds and repeats.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>

#include "controls.h"
#include "controls_internal.h"
#include "machine.h"

namespace host {

namespace {

// Every role names PC keys that exist: checked when the program is built.
// By index: GCC's UBSan null checks on a reference into a table are no
// constant expressions, which would stop the sanitizer build.
constexpr bool roles_name_pc_keys() {
  for (size_t r = 0; r < std::size(kRoles); ++r) {
    if (common::pc_key_index(kRoles[r].pc_key) < 0) return false;
    if (kRoles[r].twin != nullptr && common::pc_key_index(kRoles[r].twin) < 0) return false;
  }
  return true;
}
static_assert(roles_name_pc_keys(), "a role names a PC key that is not in the table");

}  // namespace

namespace internal {

// ---- Held PC keys ----------------------------------------------------------------------

namespace {

constexpr size_t kKeyCount = sizeof common::kPcKeys / sizeof common::kPcKeys[0];

struct Held {
  int sources = 0;      // host keys and pad controls holding it
  int pad_sources = 0;  // of which pad controls
  uint64_t next_repeat = kNoRepeat;
};
std::array<Held, kKeyCount> held_{};

void (*sink_)(uint8_t) = emu::host_key_byte;

size_t index_of(const common::PcKey& key) { return static_cast<size_t>(&key - common::kPcKeys); }

void send(const common::PcKey& key, bool release) { common::put_key_bytes(key, release, sink_); }

}  // namespace

void set_key_byte_sink(void (*sink)(uint8_t byte)) { sink_ = sink != nullptr ? sink : emu::host_key_byte; }

void key_down(const common::PcKey& key, bool from_pad, uint64_t now_ms) {
  Held& h = held_[index_of(key)];
  if (h.sources++ == 0) send(key, false);
  if (from_pad && h.pad_sources++ == 0) h.next_repeat = now_ms + kRepeatDelayMs;
}

void key_up(const common::PcKey& key, bool from_pad) {
  Held& h = held_[index_of(key)];
  if (h.sources == 0) return;
  if (from_pad && h.pad_sources > 0 && --h.pad_sources == 0) h.next_repeat = kNoRepeat;
  if (--h.sources == 0) {
    h.pad_sources = 0;
    h.next_repeat = kNoRepeat;
    send(key, true);
  }
}

void key_repeat(const common::PcKey& key) {
  if (held_[index_of(key)].sources > 0) send(key, false);
}

void send_pad_repeats(uint64_t now_ms) {
  for (size_t i = 0; i < kKeyCount; ++i) {
    Held& h = held_[i];
    if (h.next_repeat > now_ms) continue;
    send(common::kPcKeys[i], false);
    // One repeat per call: a late call does not send a burst.
    h.next_repeat = std::max(h.next_repeat + kRepeatPeriodMs, now_ms + kRepeatPeriodMs / 2);
  }
}

uint64_t next_pad_repeat_ms() {
  uint64_t next = kNoRepeat;
  for (const Held& h : held_) next = std::min(next, h.next_repeat);
  return next;
}

void forget_held_keys() { held_.fill(Held{}); }

// ---- Pads ------------------------------------------------------------------------------

namespace {

// Each role's PC key, by its index in the table of PC keys: worked out when
// the program is built, so that the roles' names and meanings stay out of
// the program where only the pads use them (the page's module).
constexpr std::array<uint8_t, kRoleCount> kRoleKeys = [] {
  std::array<uint8_t, kRoleCount> keys{};
  for (size_t r = 0; r < keys.size(); ++r) keys[r] = static_cast<uint8_t>(common::pc_key_index(kRoles[r].pc_key));
  return keys;
}();

}  // namespace

const common::PcKey& pad_key(int player, PadControl control) {
  int role = kEnterRole;
  switch (control) {
    case PadControl::DpadUp:
    case PadControl::StickUp:
      role = role_of(player, Action::Up);
      break;
    case PadControl::DpadLeft:
    case PadControl::StickLeft:
      role = role_of(player, Action::Left);
      break;
    case PadControl::DpadRight:
    case PadControl::StickRight:
      role = role_of(player, Action::Right);
      break;
    case PadControl::DpadDown:
    case PadControl::StickDown:
      role = role_of(player, Action::Down);
      break;
    case PadControl::A:
      role = role_of(player, Action::Action);
      break;
    case PadControl::B:
      role = role_of(player, Action::SecondAction);
      break;
    case PadControl::Start:
      role = kEnterRole;
      break;
    case PadControl::LeftShoulder:
    case PadControl::RightShoulder:
      role = kSpecialRole;
      break;
    case PadControl::Count:
      break;
  }
  return common::kPcKeys[kRoleKeys[static_cast<size_t>(role)]];
}

void pad_set(Pad& pad, PadControl control, bool on, uint64_t now_ms) {
  if (pad.player < 0 || pad.player >= kPlayers || control == PadControl::Count) return;
  const uint32_t bit = 1u << static_cast<int>(control);
  if (on == ((pad.held & bit) != 0)) return;
  pad.held ^= bit;
  const common::PcKey& key = pad_key(pad.player, control);
  if (on)
    key_down(key, true, now_ms);
  else
    key_up(key, true);
}

void pad_stick(Pad& pad, int axis, int value, uint64_t now_ms) {
  const PadControl negative = axis == 0 ? PadControl::StickLeft : PadControl::StickUp;
  const PadControl positive = axis == 0 ? PadControl::StickRight : PadControl::StickDown;
  const auto held = [&pad](PadControl c) { return (pad.held & (1u << static_cast<int>(c))) != 0; };
  const auto next = [](bool was, int amount) { return was ? amount >= kStickRelease : amount > kStickPress; };
  const bool neg = next(held(negative), -value);
  const bool pos = next(held(positive), value);
  // Release first, so that a quick flick across never holds both.
  if (!neg) pad_set(pad, negative, false, now_ms);
  if (!pos) pad_set(pad, positive, false, now_ms);
  if (neg) pad_set(pad, negative, true, now_ms);
  if (pos) pad_set(pad, positive, true, now_ms);
}

void pad_release_all(Pad& pad) {
  for (int c = 0; c < static_cast<int>(PadControl::Count); ++c) pad_set(pad, static_cast<PadControl>(c), false, 0);
}

int choose_pad_player(const std::array<std::string, kPlayers>& wanted, const std::array<bool, kPlayers>& taken,
                      const std::string& guid, const std::string& name) {
  const auto same_guid = [&guid](const std::string& w) {
    return w.size() == guid.size() && std::equal(w.begin(), w.end(), guid.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (int p = 0; p < kPlayers; ++p)
    if (!taken[static_cast<size_t>(p)] && !wanted[static_cast<size_t>(p)].empty() &&
        (same_guid(wanted[static_cast<size_t>(p)]) || wanted[static_cast<size_t>(p)] == name))
      return p;
  for (int p = 0; p < kPlayers; ++p)
    if (!taken[static_cast<size_t>(p)] && wanted[static_cast<size_t>(p)].empty()) return p;
  return -1;
}

}  // namespace internal
}  // namespace host
