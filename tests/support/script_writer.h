// Writes input scripts for the screen tests: one key a line, a few ticks
// apart, so that every key is taken by its own frame.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

namespace screens {

class Script {
 public:
  explicit Script(int32_t start = 4, int32_t gap = 4) : tick_(start), gap_(gap) {}

  // Taps each of the blank-separated key names, one a line.
  Script& keys(const std::string& names) {
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
      text_ += std::to_string(tick_) + " " + name + "\n";
      tick_ += gap_;
    }
    return *this;
  }
  // Several items on one line: typed at once, taken one a frame.
  Script& line(const std::string& items) {
    text_ += std::to_string(tick_) + " " + items + "\n";
    tick_ += gap_;
    return *this;
  }
  // Holds a key down for `ticks`, then lets it go.
  Script& hold(const std::string& name, int32_t ticks) {
    text_ += std::to_string(tick_) + " +" + name + "\n";
    tick_ += ticks;
    text_ += std::to_string(tick_) + " -" + name + "\n";
    tick_ += gap_;
    return *this;
  }
  Script& wait(int32_t ticks) {
    tick_ += ticks;
    return *this;
  }
  Script& snap(const std::string& file) {
    text_ += std::to_string(tick_) + " snap " + file + "\n";
    return *this;
  }
  // A key typed at tick T is taken by the frame that starts at T or T + 1
  // (frames are 2 ticks apart). What that frame draws is on the display at
  // T + 3, what the frame after it draws at T + 5: both snapshots come after
  // the last key and before the next one.
  Script& snap_key(const std::string& file) { return wait(-1).snap(file).wait(1); }
  Script& snap_next(const std::string& file) { return wait(1).snap(file).wait(2); }

  int32_t tick() const { return tick_; }
  const std::string& text() const { return text_; }

 private:
  int32_t tick_;
  int32_t gap_;
  std::string text_;
};

}  // namespace screens
