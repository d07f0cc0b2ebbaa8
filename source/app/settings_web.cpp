// The web build reads no settings file: the page's buttons are its settings
// and the browser keeps the keys by position. The settings in force are the
// defaults.
#include "settings.h"

namespace app {

namespace {
Settings settings_;
}

int apply_settings(Options&) { return -1; }
const Settings& settings() { return settings_; }
void add_host_settings(host::HostConfig&) {}

}  // namespace app
