// Host keys to PC keys: SDL scancodes (key positions, so the same on every
// national layout) to the keys of the PC keyboard.
#pragma once

#include "pc_keys.h"

namespace host {

// Null for keys the PC keyboard of the front end has no code for.
const common::PcKey* pc_key_for_scancode(int scancode);

}  // namespace host
