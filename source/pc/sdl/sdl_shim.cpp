// SDL2, loaded the first time it is called instead of at exec.
//
// The distribution's libSDL2 brings some fifty libraries with it (audio
// servers, X11, Wayland, D-Bus), which a headless run without sound never
// uses. The program therefore links this file instead of libSDL2: it defines
// every SDL function the program calls, with SDL's own prototypes; the first
// call opens libSDL2 and looks them all up, and each call then goes on to
// SDL's own. When the library cannot be opened, each function returns SDL's
// failure value, so the program runs headless and silent, as on a machine
// without a display or an audio device, and SDL_GetError tells why.
//
// Hints are the one exception: the program sets some at start-up, before it
// knows whether it needs SDL at all, so SDL_SetHint before the library is
// opened keeps the hint and gives it to SDL when it is opened.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// SDL's own functions, once the library is open.
struct Api {
  decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_EventState) EventState;
  decltype(&SDL_FillRect) FillRect;
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
  decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
  decltype(&SDL_GetScancodeName) GetScancodeName;
  decltype(&SDL_GetTicks64) GetTicks64;
  decltype(&SDL_GetWindowFlags) GetWindowFlags;
  decltype(&SDL_GetWindowSurface) GetWindowSurface;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_LockAudioDevice) LockAudioDevice;
  decltype(&SDL_LockSurface) LockSurface;
  decltype(&SDL_MapRGB) MapRGB;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_PollEvent) PollEvent;
  decltype(&SDL_QueueAudio) QueueAudio;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen;
  decltype(&SDL_ShowCursor) ShowCursor;
  decltype(&SDL_StopTextInput) StopTextInput;
  decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
  decltype(&SDL_UnlockSurface) UnlockSurface;
  decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
  decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
  decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
};

Api api{};

// Stores the address dlsym found into one member of api.
template <auto Member>
void store(void* address) {
  api.*Member = reinterpret_cast<std::remove_reference_t<decltype(api.*Member)>>(address);
}

struct Symbol {
  const char* name;
  void (*store)(void*);
};

constexpr Symbol kSymbols[] = {
    {"SDL_ClearQueuedAudio", store<&Api::ClearQueuedAudio>},
    {"SDL_CloseAudioDevice", store<&Api::CloseAudioDevice>},
    {"SDL_CreateWindow", store<&Api::CreateWindow>},
    {"SDL_DestroyWindow", store<&Api::DestroyWindow>},
    {"SDL_EventState", store<&Api::EventState>},
    {"SDL_FillRect", store<&Api::FillRect>},
    {"SDL_GetCurrentAudioDriver", store<&Api::GetCurrentAudioDriver>},
    {"SDL_GetDisplayUsableBounds", store<&Api::GetDisplayUsableBounds>},
    {"SDL_GetError", store<&Api::GetError>},
    {"SDL_GetQueuedAudioSize", store<&Api::GetQueuedAudioSize>},
    {"SDL_GetScancodeName", store<&Api::GetScancodeName>},
    {"SDL_GetTicks64", store<&Api::GetTicks64>},
    {"SDL_GetWindowFlags", store<&Api::GetWindowFlags>},
    {"SDL_GetWindowSurface", store<&Api::GetWindowSurface>},
    {"SDL_InitSubSystem", store<&Api::InitSubSystem>},
    {"SDL_LockAudioDevice", store<&Api::LockAudioDevice>},
    {"SDL_LockSurface", store<&Api::LockSurface>},
    {"SDL_MapRGB", store<&Api::MapRGB>},
    {"SDL_OpenAudioDevice", store<&Api::OpenAudioDevice>},
    {"SDL_PauseAudioDevice", store<&Api::PauseAudioDevice>},
    {"SDL_PollEvent", store<&Api::PollEvent>},
    {"SDL_QueueAudio", store<&Api::QueueAudio>},
    {"SDL_QuitSubSystem", store<&Api::QuitSubSystem>},
    {"SDL_SetHint", store<&Api::SetHint>},
    {"SDL_SetWindowFullscreen", store<&Api::SetWindowFullscreen>},
    {"SDL_ShowCursor", store<&Api::ShowCursor>},
    {"SDL_StopTextInput", store<&Api::StopTextInput>},
    {"SDL_UnlockAudioDevice", store<&Api::UnlockAudioDevice>},
    {"SDL_UnlockSurface", store<&Api::UnlockSurface>},
    {"SDL_UpdateWindowSurface", store<&Api::UpdateWindowSurface>},
    {"SDL_UpdateWindowSurfaceRects", store<&Api::UpdateWindowSurfaceRects>},
    {"SDL_WaitEventTimeout", store<&Api::WaitEventTimeout>},
};
static_assert(std::size(kSymbols) * sizeof(void*) == sizeof(Api), "one symbol for each member of Api");

std::once_flag once;
bool loaded = false;     // written once, inside the call_once
std::string load_error;  // why not, when not loaded

// Hints set before the library was opened; guarded by hint_mutex, as is
// `tried`, so that no hint slips in between the replay and the first call.
std::mutex hint_mutex;
bool tried = false;
std::vector<std::pair<std::string, std::string>> pending_hints;

void open_library() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) {
    for (const Symbol& s : kSymbols) {
      void* address = dlsym(library, s.name);
      if (address == nullptr) {
        const char* why = dlerror();
        load_error = std::string(kLibrary) + " could not be loaded: " + (why != nullptr ? why : s.name);
        dlclose(library);
        library = nullptr;
        break;
      }
      s.store(address);
    }
    // Never closed when open: SDL's threads and handlers live to the exit.
  } else {
    const char* why = dlerror();
    load_error = std::string(kLibrary) + " could not be loaded: " + (why != nullptr ? why : "unknown error");
  }
  loaded = library != nullptr;
  const std::lock_guard<std::mutex> lock(hint_mutex);
  tried = true;
  if (loaded)
    for (const auto& [name, value] : pending_hints) api.SetHint(name.c_str(), value.c_str());
  pending_hints.clear();
  pending_hints.shrink_to_fit();
}

// Opens the library at the first call; true when SDL's functions are there.
bool load() {
  std::call_once(once, open_library);
  return loaded;
}

}  // namespace

extern "C" {

SDL_bool SDL_SetHint(const char* name, const char* value) {
  {
    const std::lock_guard<std::mutex> lock(hint_mutex);
    if (!tried) {
      if (name == nullptr) return SDL_FALSE;
      // As SDL would: a hint of the same name in the environment wins.
      if (std::getenv(name) != nullptr) return SDL_FALSE;
      for (auto& [n, v] : pending_hints)
        if (n == name) {
          v = value != nullptr ? value : "";
          return SDL_TRUE;
        }
      pending_hints.emplace_back(name, value != nullptr ? value : "");
      return SDL_TRUE;
    }
  }
  return load() ? api.SetHint(name, value) : SDL_FALSE;
}

const char* SDL_GetError(void) { return load() ? api.GetError() : load_error.c_str(); }

int SDL_InitSubSystem(Uint32 flags) { return load() ? api.InitSubSystem(flags) : -1; }

void SDL_QuitSubSystem(Uint32 flags) {
  if (load()) api.QuitSubSystem(flags);
}

Uint64 SDL_GetTicks64(void) { return load() ? api.GetTicks64() : 0; }

const char* SDL_GetScancodeName(SDL_Scancode scancode) { return load() ? api.GetScancodeName(scancode) : ""; }

// Video.

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  return load() ? api.CreateWindow(title, x, y, w, h, flags) : nullptr;
}

void SDL_DestroyWindow(SDL_Window* window) {
  if (load()) api.DestroyWindow(window);
}

int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
  return load() ? api.GetDisplayUsableBounds(displayIndex, rect) : -1;
}

Uint32 SDL_GetWindowFlags(SDL_Window* window) { return load() ? api.GetWindowFlags(window) : 0; }

int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  return load() ? api.SetWindowFullscreen(window, flags) : -1;
}

SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) { return load() ? api.GetWindowSurface(window) : nullptr; }

int SDL_UpdateWindowSurface(SDL_Window* window) { return load() ? api.UpdateWindowSurface(window) : -1; }

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
  return load() ? api.UpdateWindowSurfaceRects(window, rects, numrects) : -1;
}

int SDL_ShowCursor(int toggle) { return load() ? api.ShowCursor(toggle) : -1; }

Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
  return load() ? api.MapRGB(format, r, g, b) : 0;
}

int SDL_FillRect(SDL_Surface* dst, const SDL_Rect* rect, Uint32 color) {
  return load() ? api.FillRect(dst, rect, color) : -1;
}

int SDL_LockSurface(SDL_Surface* surface) { return load() ? api.LockSurface(surface) : -1; }

void SDL_UnlockSurface(SDL_Surface* surface) {
  if (load()) api.UnlockSurface(surface);
}

// Events and keyboard.

int SDL_PollEvent(SDL_Event* event) { return load() ? api.PollEvent(event) : 0; }

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) { return load() ? api.WaitEventTimeout(event, timeout) : 0; }

Uint8 SDL_EventState(Uint32 type, int state) { return load() ? api.EventState(type, state) : SDL_DISABLE; }

void SDL_StopTextInput(void) {
  if (load()) api.StopTextInput();
}

// Audio.

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
  return load() ? api.OpenAudioDevice(device, iscapture, desired, obtained, allowed_changes) : 0;
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  if (load()) api.CloseAudioDevice(dev);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  if (load()) api.PauseAudioDevice(dev, pause_on);
}

void SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
  if (load()) api.LockAudioDevice(dev);
}

void SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
  if (load()) api.UnlockAudioDevice(dev);
}

int SDL_QueueAudio(SDL_AudioDeviceID dev, const void* data, Uint32 len) {
  return load() ? api.QueueAudio(dev, data, len) : -1;
}

Uint32 SDL_GetQueuedAudioSize(SDL_AudioDeviceID dev) { return load() ? api.GetQueuedAudioSize(dev) : 0; }

void SDL_ClearQueuedAudio(SDL_AudioDeviceID dev) {
  if (load()) api.ClearQueuedAudio(dev);
}

const char* SDL_GetCurrentAudioDriver(void) { return load() ? api.GetCurrentAudioDriver() : nullptr; }

// SDL's memcpy is the C library's; it needs no library to be open (the audio
// callback uses it).
void* SDL_memcpy(void* dst, const void* src, size_t len) { return std::memcpy(dst, src, len); }

}  // extern "C"
