// Virtual game pads played from a file, so that tests can drive the whole
// program with pads: SDL's virtual joysticks, plugged in, pressed and
// pulled out at given times. They reach the window through SDL's
// game-controller events exactly as real pads do.
//
//   # ms   what
//   500    attach 1 Pad A      # virtual pad 1 (1..8), named "Pad A"
//   900    1 a down            # SDL's button names: a b x y back guide start
//   1150   1 a up              #   leftshoulder rightshoulder dpup dpdown ...
//   1400   1 leftx -32768      # SDL's axis names, -32768..32767
//   2000   detach 1
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host_internal.h"
#include "read_file.h"

namespace host::internal {

namespace {

constexpr int kMaxPads = 8;

struct Line {
  uint64_t ms = 0;
  enum class Kind { Attach, Detach, Button, Axis } kind = Kind::Attach;
  int pad = 0;  // 0-based
  int control = 0;
  int value = 0;
  std::string name;
};

std::vector<Line> lines_;
size_t next_ = 0;
SDL_Joystick* pad_[kMaxPads];  // held open while attached, null when not
std::string names_[kMaxPads];

void act(const Line& line) {
  SDL_Joystick* j = pad_[line.pad];
  switch (line.kind) {
    case Line::Kind::Attach: {
      if (j != nullptr) break;
      SDL_VirtualJoystickDesc desc;
      SDL_zero(desc);
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      names_[line.pad] = line.name;
      desc.name = names_[line.pad].c_str();
      // Held open here so that its state can be set; the window opens its
      // own game controller on it.
      const int device = SDL_JoystickAttachVirtualEx(&desc);
      if (device >= 0) pad_[line.pad] = SDL_JoystickOpen(device);
      break;
    }
    case Line::Kind::Detach: {
      if (j == nullptr) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(j);
      SDL_JoystickClose(j);
      pad_[line.pad] = nullptr;
      for (int d = 0; d < SDL_NumJoysticks(); ++d)
        if (SDL_JoystickGetDeviceInstanceID(d) == id) {
          SDL_JoystickDetachVirtual(d);
          break;
        }
      break;
    }
    case Line::Kind::Button:
      if (j != nullptr) SDL_JoystickSetVirtualButton(j, line.control, static_cast<Uint8>(line.value));
      break;
    case Line::Kind::Axis:
      if (j != nullptr) SDL_JoystickSetVirtualAxis(j, line.control, static_cast<Sint16>(line.value));
      break;
  }
}

// A pad script, whole: a regular file of at most 1 MiB.
bool read_script(const std::string& path, std::string& text) {
  constexpr size_t kMaxScriptBytes = 1 << 20;
  return common::read_regular_file(path, kMaxScriptBytes, text) == common::ReadFile::Read;
}

// The words of a line one at a time, blanks between them.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  bool next(std::string& word) {
    skip_blanks();
    size_t end = 0;
    while (end < text_.size() && !blank(text_[end])) ++end;
    if (end == 0) return false;
    word.assign(text_.substr(0, end));
    text_.remove_prefix(end);
    return true;
  }
  // What is left of the line after the blanks before it.
  std::string rest() {
    skip_blanks();
    return std::string(text_);
  }

 private:
  static bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  void skip_blanks() {
    while (!text_.empty() && blank(text_.front())) text_.remove_prefix(1);
  }
  std::string_view text_;
};

}  // namespace

bool virtual_pads_load(const std::string& path, std::string& error) {
  lines_.clear();
  next_ = 0;
  for (SDL_Joystick*& j : pad_) j = nullptr;
  std::string all;
  if (!read_script(path, all)) {
    error = path + ": cannot read the pad script";
    return false;
  }
  int number = 0;
  uint64_t last = 0;
  for (size_t at = 0; at < all.size();) {
    const size_t newline = std::min(all.find('\n', at), all.size());
    std::string_view text = std::string_view(all).substr(at, newline - at);
    at = newline + 1;
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    Words words(text);
    std::string ms_word, first;
    if (!words.next(ms_word)) continue;
    Line line;
    char* end = nullptr;
    line.ms = std::strtoull(ms_word.c_str(), &end, 10);
    if (*end != '\0' || line.ms < last || !words.next(first)) {
      error = where + "expected a time in milliseconds, not going back, and what happens";
      return false;
    }
    last = line.ms;
    std::string pad_word = first;
    if (first == "attach" || first == "detach") {
      line.kind = first == "attach" ? Line::Kind::Attach : Line::Kind::Detach;
      words.next(pad_word);
    }
    line.pad = std::atoi(pad_word.c_str()) - 1;
    if (line.pad < 0 || line.pad >= kMaxPads) {
      error = where + "pad number '" + pad_word + "' is not 1 to 8";
      return false;
    }
    if (first == "attach") {
      line.name = words.rest();
      if (line.name.empty()) line.name = "Virtual pad " + pad_word;
    } else if (first != "detach") {
      std::string control, value;
      if (words.next(control)) words.next(value);
      const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(control.c_str());
      const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(control.c_str());
      if (button != SDL_CONTROLLER_BUTTON_INVALID && (value == "down" || value == "up")) {
        line.kind = Line::Kind::Button;
        line.control = button;
        line.value = value == "down" ? 1 : 0;
      } else if (axis != SDL_CONTROLLER_AXIS_INVALID && !value.empty()) {
        line.kind = Line::Kind::Axis;
        line.control = axis;
        line.value = std::atoi(value.c_str());
        if (line.value < -32768 || line.value > 32767) {
          error = where + "axis value '" + value + "' is not -32768 to 32767";
          return false;
        }
      } else {
        error = where + "expected BUTTON down|up or AXIS VALUE, not '" + control + " " + value + "'";
        return false;
      }
    }
    lines_.push_back(line);
  }
  return true;
}

uint64_t virtual_pads_run(uint64_t ms) {
  while (next_ < lines_.size() && lines_[next_].ms <= ms) act(lines_[next_++]);
  return next_ < lines_.size() ? lines_[next_].ms : UINT64_MAX;
}

void virtual_pads_close() {
  for (int pad = 0; pad < kMaxPads; ++pad)
    if (pad_[pad] != nullptr) act(Line{0, Line::Kind::Detach, pad, 0, 0, {}});
  lines_.clear();
  next_ = 0;
}

}  // namespace host::internal
