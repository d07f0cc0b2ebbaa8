// Page keys to PC keys: KeyboardEvent.code values (key positions, so the
// same on every national layout) to the keys of the PC keyboard.
#pragma once

#include <string_view>

#include "pc_keys.h"

namespace host {

// Null for codes the PC keyboard of the front end has no key for.
const common::PcKey* pc_key_for_event_code(std::string_view code);
// The KeyboardEvent.code of a PC key's position; null for none.
const char* event_code_for_pc_key(const common::PcKey& key);

}  // namespace host
