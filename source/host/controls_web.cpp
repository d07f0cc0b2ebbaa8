// The web page takes the players' keys by position from the browser
// (keymap_web.cpp): no bindings of host keys to set.
#include "controls.h"

namespace host {

KeyBindings default_key_bindings() { return {}; }

}  // namespace host
