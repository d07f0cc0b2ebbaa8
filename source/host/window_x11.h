// What the SDL window needs from the window system that SDL does not give:
// on X11 whether a window manager runs, and an X error handler that lets
// SDL's late wake-up messages pass (harmless where the window is not on
// X); on Windows the end of the session (window_windows.cpp).
#pragma once

struct SDL_Window;

namespace host::internal {

// Is a window manager looking after `window`? True unless the window is on
// X11 and no EWMH window manager names its check window on the root window.
bool x11_window_manager_present(SDL_Window* window);

// Sets the X error handler that ignores BadWindow from X_SendEvent and
// passes every other error on to the handler before it. Once; before SDL
// opens its display, so that SDL's own handler passes errors on to it.
void x11_tolerate_late_wakeups();

// The window just made: on Windows the end of the session (log-off,
// shut-down) then ends the run as its quit does; nothing on X.
void system_window_opened(SDL_Window* window);

}  // namespace host::internal
