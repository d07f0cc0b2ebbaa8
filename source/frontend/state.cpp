// The front end's state, defined in one place, and ResetFrontEnd, the one
// statement of its start values. The definitions hold zeros until
// ResetFrontEnd runs, which start-up does first.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "frontend.h"

namespace frontend {

namespace roster {
Character man[31];
int16_t hair[55];
}  // namespace roster

namespace setup {
int16_t pmode, pno, pgm, pgn, pcm, lev, choi, QUIT, choom;
int16_t player[3], mans[3], group[3];
int16_t exist[8], control[8], cha[8], g8[8], mx[8], my[8];
int16_t mancon[19], concon[19];
}  // namespace setup

namespace pictures {
uint8_t *virscn, *picture, *backgrd, *cword, *act1, *head, *face;
}  // namespace pictures

namespace pacing {
int32_t past, now;
int16_t dig, pc, pr, pg, pb, pex, pc2, ex, ex2, ex3;
}  // namespace pacing

namespace screens {
int32_t dcn, dcb;
int16_t step;
char canjoy[6];
int16_t groupman[5];
int16_t cmn;
int16_t cman[11];
}  // namespace screens

namespace effects {
int16_t NumSou;
int8_t* sounds[31];
uint32_t length[31];
uint32_t id;
}  // namespace effects

namespace flow {
Progress progress;
}  // namespace flow

}  // namespace frontend

namespace {

template <typename T, size_t N, typename V>
void set_all(T (&table)[N], V value) {
  std::fill(std::begin(table), std::end(table), static_cast<T>(value));
}

}  // namespace

void ResetFrontEnd() {
  using namespace frontend;

  // Roster: empty until LoadData.
  set_all(roster::man, Character{});
  set_all(roster::hair, 0);

  // Match set-up.
  setup::pmode = 1;
  setup::pno = 2;
  setup::pgm = 1;
  setup::pgn = 2;
  setup::pcm = 1;
  setup::lev = 5;
  setup::choi = 1;
  setup::QUIT = 0;
  setup::choom = 10;
  set_all(setup::player, 0);
  set_all(setup::mans, 0);
  set_all(setup::group, 1);
  set_all(setup::exist, 0);
  set_all(setup::control, 5);
  set_all(setup::cha, 0);
  set_all(setup::g8, 0);
  set_all(setup::mx, 0);
  set_all(setup::my, 0);
  set_all(setup::mancon, 0);
  set_all(setup::concon, 0);

  // Picture buffers: not allocated yet.
  pictures::virscn = pictures::picture = pictures::backgrd = pictures::cword = nullptr;
  pictures::act1 = pictures::head = pictures::face = nullptr;

  // Pacing: the colour wander starts at (60, 0, 0) in phase 1.
  pacing::past = 0;
  pacing::now = 0;
  pacing::dig = 0;
  pacing::pc = 1;
  pacing::pr = 60;
  pacing::pg = 0;
  pacing::pb = 0;
  pacing::pex = 0;
  pacing::pc2 = 0;
  pacing::ex = pacing::ex2 = pacing::ex3 = 0;

  // Screens.
  screens::dcn = 0;
  screens::dcb = 0;
  screens::step = 1;
  std::memcpy(screens::canjoy, "NTTTT", sizeof screens::canjoy);
  set_all(screens::groupman, 0);
  screens::cmn = 1;
  set_all(screens::cman, 0);

  // Sound effects: three, none loaded.
  effects::NumSou = 3;
  set_all(effects::sounds, nullptr);
  set_all(effects::length, 0);
  effects::id = 0;

  // The run: nothing acquired yet.
  flow::progress = flow::Progress{};
}
