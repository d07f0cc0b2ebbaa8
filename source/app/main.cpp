// fightfront: the front end on the emulated PC.
#include "frontend.h"
#include "machine.h"
#include "options.h"
#include "sbkit.h"
#include "settings.h"
#include "startup.h"

namespace {

// Under the virtual clock the sound output keeps step with emulated time, so
// a run depends only on its inputs.
void advance_sound(int32_t /*tick*/) { SBAdvanceTicks(1); }

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  int rc = app::parse_command_line(argc, argv, opt);
  if (rc >= 0) return rc;
  rc = app::apply_settings(opt);  // the settings file, under the command line
  if (rc >= 0) return rc;
  app::start_machine(opt);
  SBConfigure(!opt.no_sound, emu::virtual_clock());
  SBOutputVolume(app::settings().volume);
  SBFileOpener(emu::dos_fopen);  // b1.wav to b3.wav found whatever their case
  if (emu::virtual_clock()) emu::set_tick_hook(advance_sound);
  emu::exit(FrontEnd());
}
