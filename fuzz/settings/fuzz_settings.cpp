// Any bytes as a settings file: no crash, no stack overflow, no read out of
// bounds, in the limits or in toml++ behind them; a refused file names the
// file and a line (or only the file, when it is too large); an accepted one,
// printed as --print-config prints it, reads back to the same file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::Settings settings;
  std::string error;
  if (!app::parse_settings(text, "fuzz.conf", settings, error)) {
    if (error.rfind("fuzz.conf:", 0) != 0) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  const std::string printed = app::settings_file_text(settings);
  app::Settings again;
  if (!app::parse_settings(printed, "printed.conf", again, error) || app::settings_file_text(again) != printed)
    std::abort();
  return 0;
}
