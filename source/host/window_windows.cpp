// The window on Windows: no X, so there is always a window manager (the
// system's own) and no X error to tolerate.
#include "window_x11.h"

namespace host::internal {

bool x11_window_manager_present(SDL_Window* /*window*/) { return true; }

void x11_tolerate_late_wakeups() {}

}  // namespace host::internal
