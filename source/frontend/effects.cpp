// The three sound effects and the wrapper every screen plays them through.
#include <cstdint>

#include "frontend.h"
#include "sbkit.h"

using namespace frontend::effects;

// Plays effect `sod` at the program's volume `vol` (callers pass 25): the
// kit's volume is vol * 3 / 5 in 16-bit arithmetic, so 25 gives 15, just
// under the sample's own level of 16.
void playing_sound(int16_t sod, int16_t vol) {
  if (sod > NumSou) return;
  if (sod < 0 || sod >= 31) return;  // no table entry: keep inside the arrays
  id = PlaySound(sounds[sod], length[sod], 0);
  const auto tripled = static_cast<int16_t>(static_cast<uint16_t>(vol) * 3u);
  const auto kit_volume = static_cast<int16_t>(tripled / 5);
  AlterSoundEffect(id, 8, int32_t{kit_volume});
}
