// KeyboardEvent.code -> PC key, by key position.
#include "keymap_web.h"

#include <array>
#include <cstdint>

namespace host {

namespace {

struct Entry {
  const char* code;  // KeyboardEvent.code
  const char* key;   // its name in the table of PC keys
};

constexpr Entry kEntries[] = {
    {"Escape", "esc"},
    {"Digit1", "1"},
    {"Digit2", "2"},
    {"Digit3", "3"},
    {"Digit4", "4"},
    {"Digit5", "5"},
    {"Digit6", "6"},
    {"Digit7", "7"},
    {"Digit8", "8"},
    {"Digit9", "9"},
    {"Digit0", "0"},
    {"Minus", "minus"},
    {"Equal", "equals"},
    {"Backspace", "backspace"},
    {"Tab", "tab"},
    {"KeyQ", "q"},
    {"KeyW", "w"},
    {"KeyE", "e"},
    {"KeyR", "r"},
    {"KeyT", "t"},
    {"KeyY", "y"},
    {"KeyU", "u"},
    {"KeyI", "i"},
    {"KeyO", "o"},
    {"KeyP", "p"},
    {"BracketLeft", "lbracket"},
    {"BracketRight", "rbracket"},
    {"Enter", "enter"},
    {"ControlLeft", "ctrl"},
    {"KeyA", "a"},
    {"KeyS", "s"},
    {"KeyD", "d"},
    {"KeyF", "f"},
    {"KeyG", "g"},
    {"KeyH", "h"},
    {"KeyJ", "j"},
    {"KeyK", "k"},
    {"KeyL", "l"},
    {"Semicolon", "semicolon"},
    {"Quote", "apostrophe"},
    {"Backquote", "grave"},
    {"ShiftLeft", "lshift"},
    {"Backslash", "backslash"},
    {"KeyZ", "z"},
    {"KeyX", "x"},
    {"KeyC", "c"},
    {"KeyV", "v"},
    {"KeyB", "b"},
    {"KeyN", "n"},
    {"KeyM", "m"},
    {"Comma", "comma"},
    {"Period", "period"},
    {"Slash", "slash"},
    {"ShiftRight", "rshift"},
    {"NumpadMultiply", "kpstar"},
    {"AltLeft", "alt"},
    {"Space", "space"},
    {"CapsLock", "capslock"},
    {"F1", "f1"},
    {"F2", "f2"},
    {"F3", "f3"},
    {"F4", "f4"},
    {"F5", "f5"},
    {"F6", "f6"},
    {"F7", "f7"},
    {"F8", "f8"},
    {"F9", "f9"},
    {"F10", "f10"},
    {"NumLock", "numlock"},
    {"ScrollLock", "scrolllock"},
    {"Numpad7", "kp7"},
    {"Numpad8", "kp8"},
    {"Numpad9", "kp9"},
    {"NumpadSubtract", "kpminus"},
    {"Numpad4", "kp4"},
    {"Numpad5", "kp5"},
    {"Numpad6", "kp6"},
    {"NumpadAdd", "kpplus"},
    {"Numpad1", "kp1"},
    {"Numpad2", "kp2"},
    {"Numpad3", "kp3"},
    {"Numpad0", "kp0"},
    {"NumpadDecimal", "kpdel"},
    {"IntlBackslash", "oem102"},
    {"F11", "f11"},
    {"F12", "f12"},
    // Grey keys: E0h comes before their codes.
    {"NumpadEnter", "kpenter"},
    {"ControlRight", "rctrl"},
    {"NumpadDivide", "kpslash"},
    {"AltRight", "ralt"},
    {"Home", "home"},
    {"ArrowUp", "up"},
    {"PageUp", "pageup"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"End", "end"},
    {"ArrowDown", "down"},
    {"PageDown", "pagedown"},
    {"Insert", "insert"},
    {"Delete", "delete"},
};
constexpr size_t kCount = sizeof kEntries / sizeof kEntries[0];

// Where each entry's key stands in the table of PC keys. A name missing
// from that table stops the build here. (Indices, not pointers: a pointer
// compared in a constant expression is refused under the sanitizers.)
// Not constexpr: reached while the table is built, it is the build's error
// (the web build has no exceptions to throw one).
inline void not_a_pc_key_name() {}
constexpr std::array<uint8_t, kCount> build_table() {
  std::array<uint8_t, kCount> table{};
  for (size_t i = 0; i < kCount; ++i) {
    const int k = common::pc_key_index(kEntries[i].key);
    if (k < 0) not_a_pc_key_name();
    table[i] = static_cast<uint8_t>(k);
  }
  return table;
}

constexpr std::array<uint8_t, kCount> kTable = build_table();

}  // namespace

const common::PcKey* pc_key_for_event_code(std::string_view code) {
  for (size_t i = 0; i < kCount; ++i)
    if (code == kEntries[i].code) return &common::kPcKeys[kTable[i]];
  return nullptr;
}

const char* event_code_for_pc_key(const common::PcKey& key) {
  for (size_t i = 0; i < kCount; ++i)
    if (&common::kPcKeys[kTable[i]] == &key) return kEntries[i].code;
  return nullptr;
}

}  // namespace host
