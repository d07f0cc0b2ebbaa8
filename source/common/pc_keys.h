// The PC keyboard's keys: the one table of their names (as input scripts and
// recordings write them), set-1 make codes and whether E0h comes first (the
// grey keys). The window's key map, the script reader and the recorder all
// use it.
#pragma once

#include <cstdint>
#include <string_view>

namespace common {

struct PcKey {
  const char* name;
  uint8_t make;   // make code; the break code is make | 80h
  bool extended;  // a grey key: E0h comes before make and break
};

inline constexpr uint8_t kExtendedPrefix = 0xE0;
inline constexpr uint8_t kBreakBit = 0x80;

// In make-code order, plain keys first, then the grey keys.
inline constexpr PcKey kPcKeys[] = {
    {"esc", 0x01, false},
    {"1", 0x02, false},
    {"2", 0x03, false},
    {"3", 0x04, false},
    {"4", 0x05, false},
    {"5", 0x06, false},
    {"6", 0x07, false},
    {"7", 0x08, false},
    {"8", 0x09, false},
    {"9", 0x0A, false},
    {"0", 0x0B, false},
    {"minus", 0x0C, false},
    {"equals", 0x0D, false},
    {"backspace", 0x0E, false},
    {"tab", 0x0F, false},
    {"q", 0x10, false},
    {"w", 0x11, false},
    {"e", 0x12, false},
    {"r", 0x13, false},
    {"t", 0x14, false},
    {"y", 0x15, false},
    {"u", 0x16, false},
    {"i", 0x17, false},
    {"o", 0x18, false},
    {"p", 0x19, false},
    {"lbracket", 0x1A, false},
    {"rbracket", 0x1B, false},
    {"enter", 0x1C, false},
    {"ctrl", 0x1D, false},
    {"a", 0x1E, false},
    {"s", 0x1F, false},
    {"d", 0x20, false},
    {"f", 0x21, false},
    {"g", 0x22, false},
    {"h", 0x23, false},
    {"j", 0x24, false},
    {"k", 0x25, false},
    {"l", 0x26, false},
    {"semicolon", 0x27, false},
    {"apostrophe", 0x28, false},
    {"grave", 0x29, false},
    {"lshift", 0x2A, false},
    {"backslash", 0x2B, false},
    {"z", 0x2C, false},
    {"x", 0x2D, false},
    {"c", 0x2E, false},
    {"v", 0x2F, false},
    {"b", 0x30, false},
    {"n", 0x31, false},
    {"m", 0x32, false},
    {"comma", 0x33, false},
    {"period", 0x34, false},
    {"slash", 0x35, false},
    {"rshift", 0x36, false},
    {"kpstar", 0x37, false},
    {"alt", 0x38, false},
    {"space", 0x39, false},
    {"capslock", 0x3A, false},
    {"f1", 0x3B, false},
    {"f2", 0x3C, false},
    {"f3", 0x3D, false},
    {"f4", 0x3E, false},
    {"f5", 0x3F, false},
    {"f6", 0x40, false},
    {"f7", 0x41, false},
    {"f8", 0x42, false},
    {"f9", 0x43, false},
    {"f10", 0x44, false},
    {"numlock", 0x45, false},
    {"scrolllock", 0x46, false},
    {"kp7", 0x47, false},
    {"kp8", 0x48, false},
    {"kp9", 0x49, false},
    {"kpminus", 0x4A, false},
    {"kp4", 0x4B, false},
    {"kp5", 0x4C, false},
    {"kp6", 0x4D, false},
    {"kpplus", 0x4E, false},
    {"kp1", 0x4F, false},
    {"kp2", 0x50, false},
    {"kp3", 0x51, false},
    {"kp0", 0x52, false},
    {"kpdel", 0x53, false},
    {"oem102", 0x56, false},
    {"f11", 0x57, false},
    {"f12", 0x58, false},
    // Grey keys: the keypad's codes (and Ctrl's, Alt's) behind E0h.
    {"kpenter", 0x1C, true},
    {"rctrl", 0x1D, true},
    {"kpslash", 0x35, true},
    {"ralt", 0x38, true},
    {"home", 0x47, true},
    {"up", 0x48, true},
    {"pageup", 0x49, true},
    {"left", 0x4B, true},
    {"right", 0x4D, true},
    {"end", 0x4F, true},
    {"down", 0x50, true},
    {"pagedown", 0x51, true},
    {"insert", 0x52, true},
    {"delete", 0x53, true},
};

inline constexpr int kPcKeyCount = static_cast<int>(sizeof kPcKeys / sizeof kPcKeys[0]);

// The index in kPcKeys of the key of that name (lower case, as in the
// table); -1 for none.
constexpr int pc_key_index(std::string_view name) {
  for (int i = 0; i < kPcKeyCount; ++i)
    if (name == kPcKeys[i].name) return i;
  return -1;
}

// The key of that name; null for none.
constexpr const PcKey* find_pc_key(std::string_view name) {
  const int i = pc_key_index(name);
  return i < 0 ? nullptr : &kPcKeys[i];
}

// Hands put() the set-1 bytes of the key's make code, or with `release`
// of its break code (make | 80h): E0h first for a grey key.
template <class Put>
constexpr void put_key_bytes(const PcKey& key, bool release, Put&& put) {
  if (key.extended) put(kExtendedPrefix);
  put(release ? static_cast<uint8_t>(key.make | kBreakBit) : key.make);
}

// The key with that make code (no break bit) and prefix; null for none.
constexpr const PcKey* pc_key_for_code(uint8_t make, bool extended) {
  for (const PcKey& k : kPcKeys)
    if (k.make == make && k.extended == extended) return &k;
  return nullptr;
}

}  // namespace common
