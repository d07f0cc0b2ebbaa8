// fightfront: the front end on the emulated PC.
#include <cerrno>
#include <cstdio>

#include "frontend.h"
#include "machine.h"
#include "options.h"
#include "replace_file.h"
#include "sbkit.h"
#include "settings.h"
#include "startup.h"
#include "streams.h"

namespace {

// Sound mixed on the program's clock (under the virtual clock, so that a run
// depends only on its inputs; and always in the browser) keeps step with
// emulated time. Output mixed by the audio device ignores it.
void advance_sound(int32_t /*tick*/) { SBAdvanceTicks(1); }

// The sound kit's files, found whatever their case as every data file is.
// One that is there but cannot be an effect (no regular file, or beyond the
// kit's size) is named on standard error; the run goes on without it.
std::FILE* open_sound_file(const char* name, const char* mode) {
  std::FILE* f = emu::dos_fopen(name, mode);
  if (f == nullptr) {
    if (errno == common::kNotRegularFile)
      std::fprintf(stderr, "fightfront: %s: %s, no sound from it\n", name, emu::file_error(errno));
    return nullptr;
  }
  const uint64_t bytes = emu::file_bytes(f);
  if (bytes > kMaxWaveFileBytes) {
    std::fclose(f);
    std::fprintf(stderr, "fightfront: %s: %llu bytes, more than the %u a sound effect may have; no sound from it\n",
                 name, static_cast<unsigned long long>(bytes), kMaxWaveFileBytes);
    return nullptr;
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  platform::open_standard_streams();
  platform::utf8_arguments(argc, argv);
  app::Options opt;
  int rc = app::parse_command_line(argc, argv, opt);
  if (rc >= 0) return rc;
  rc = app::apply_settings(opt);  // the settings file, under the command line
  if (rc >= 0) return rc;
  app::start_machine(opt);
  SBConfigure(app::settings().sound, emu::virtual_clock());
  SBOutputVolume(app::settings().volume);
  SBFileOpener(open_sound_file);
  SBMemory(emu::farmalloc, emu::farfree);  // --memory limits the samples too
  emu::set_tick_hook(advance_sound);
  emu::exit(FrontEnd());
}
