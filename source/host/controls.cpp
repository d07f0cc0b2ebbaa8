// The window's side of the players' controls: SDL's names of keys, the
// default bindings by scancode and the live key map. Held keys and the pads'
// logic, which the page shares, are in controls_shared.cpp.
#include "controls.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <string>
#include <string_view>

#include "controls_internal.h"
#include "keymap_sdl.h"

namespace host {

int scancode_from_name(std::string_view name) {
  if (name.empty()) return -1;
  const std::string text(name);
  const SDL_Scancode sc = SDL_GetScancodeFromName(text.c_str());
  return sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
}

std::string scancode_name(int scancode) {
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return {};
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

bool reserved_scancode(int scancode) { return scancode == SDL_SCANCODE_F12; }

KeyBindings default_key_bindings() {
  KeyBindings b;
  for (int r = 0; r < kRoleCount; ++r)
    for (const char* name : kRoles[r].defaults)
      if (name != nullptr) b.keys[static_cast<size_t>(r)].push_back(scancode_from_name(name));
  return b;
}

namespace internal {

// ---- Host keys -------------------------------------------------------------------------

namespace {

std::array<const common::PcKey*, SDL_NUM_SCANCODES> key_map_ = [] {
  std::array<const common::PcKey*, SDL_NUM_SCANCODES> map{};
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) map[static_cast<size_t>(sc)] = pc_key_for_scancode(sc);
  return map;
}();

}  // namespace

void set_key_bindings(const KeyBindings& bindings) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) key_map_[static_cast<size_t>(sc)] = pc_key_for_scancode(sc);
  // Today's keys give only what they are bound to now.
  for (const Role& role : kRoles)
    for (const char* name : role.defaults)
      if (const int sc = name != nullptr ? scancode_from_name(name) : -1; sc >= 0)
        key_map_[static_cast<size_t>(sc)] = nullptr;
  for (int r = 0; r < kRoleCount; ++r) {
    const Role& role = kRoles[r];
    const common::PcKey* main = common::find_pc_key(role.pc_key);
    const common::PcKey* twin = role.twin != nullptr ? common::find_pc_key(role.twin) : nullptr;
    for (int sc : bindings.keys[static_cast<size_t>(r)]) {
      if (sc < 0 || sc >= SDL_NUM_SCANCODES || reserved_scancode(sc)) continue;
      const common::PcKey* own = pc_key_for_scancode(sc);
      key_map_[static_cast<size_t>(sc)] = twin != nullptr && own == twin ? twin : main;
    }
  }
}

const common::PcKey* bound_key(int scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return nullptr;
  return key_map_[static_cast<size_t>(scancode)];
}

}  // namespace internal
}  // namespace host
