// The web build reads no settings file: the page's buttons are its settings
// and the browser keeps the keys by position. The settings in force are the
// defaults under the command line's (the window's are refused there).
#include "settings.h"

namespace app {

namespace {
Settings settings_;
}

int apply_settings(const Options& opt) {
  settings_ = Settings{};
  apply_given(opt.settings, settings_);
  return -1;
}

const Settings& settings() { return settings_; }

}  // namespace app
