// fightfront: the front end on the emulated PC.
#include "frontend.h"
#include "machine.h"
#include "options.h"
#include "sbkit.h"
#include "startup.h"

namespace {

// Sound mixed on the program's clock (under the virtual clock, so that a run
// depends only on its inputs; and always in the browser) keeps step with
// emulated time. Output mixed by the audio device ignores it.
void advance_sound(int32_t /*tick*/) { SBAdvanceTicks(1); }

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  const int rc = app::parse_command_line(argc, argv, opt);
  if (rc >= 0) return rc;
  app::start_machine(opt);
  SBConfigure(!opt.no_sound, emu::virtual_clock());
  SBFileOpener(emu::dos_fopen);  // b1.wav to b3.wav found whatever their case
  emu::set_tick_hook(advance_sound);
  emu::exit(FrontEnd());
}
