// The run from start-up to the exit code: the DOS program's main. It sets
// everything up, runs the main menu, then either quits or completes a match
// set-up (by the players or, after the menu was left idle, at random), hands
// it to the fight program through the display and tears down.

#include "frontend.h"
#include "sbkit.h"

using namespace frontend::effects;
using namespace frontend::flow;
using namespace frontend::pictures;
using namespace frontend::screens;
using namespace frontend::setup;

namespace {

// Buffer sizes; unsigned 32-bit so that the C library's own valloc(size_t)
// is not a candidate for the call.
constexpr uint32_t kScreenPicture = 64300;  // 300 + 320 x 200
constexpr uint32_t kAct1Picture = 2828;     // 300 + 78 x 26
constexpr uint32_t kHeadPicture = 3700;
constexpr uint32_t kFacePicture = 30000;

// Window closed, SIGINT or SIGTERM: ends the run as the quit item does.
void on_quit() {
  if (progress.handed_off) {
    Teardown();
    dos::exit(progress.result);
  }
  if (progress.pictures) {
    QuitHandOff();
  } else if (progress.display) {
    for (int c = 0; c <= 254; ++c) palette(static_cast<uint8_t>(c), 0, 0, 0);
    pset(1, 7, 1);
  }
  Teardown();
  dos::exit(0);
}

void place() {
  if (pmode == 1) {
    Single();
  } else if (pmode == 2) {
    switch (pgm) {
      case 1:
        G22();
        break;
      case 2:
        G33();
        break;
      case 3:
        G2();
        break;
      case 4:
        G3();
        break;
      case 5:
        G4();
        break;
      default:
        break;
    }
  } else {
    WriteContest();
  }
}

}  // namespace

// The random fill: every slot without a character gets one of 1..10 that no
// other slot holds.
void RandomFill() {
  for (int p = 0; p < 8; ++p) {
    if (cha[p] != 0) continue;
    char canexit;
    do {
      canexit = 'T';
      cha[p] = static_cast<int16_t>(random_draw(10) + 1);
      for (int q = 0; q < 8; ++q) {
        if (q != p && cha[q] == cha[p]) canexit = 'F';
      }
    } while (canexit != 'T');
  }
}

// The special character 11 for the first eligible computer slot: always
// after the F8 unlock, else with one chance in eight; never twice.
void SpecialCharacter() {
  int16_t nonew = 1;
  for (int p = 0; p < 8; ++p) {
    if (cha[p] == 11) nonew = 0;
  }
  if (nonew != 1) return;
  if (choom != 11 && random_draw(8) != 1) return;
  for (int16_t p = 0; p < 8; ++p) {
    if (control[p] == 5 && nomanin(p) != 0) {
      cha[p] = 11;
      return;
    }
  }
}

void Teardown() {
  if (progress.keyboard) {
    Delete_Keyboard();
    progress.keyboard = false;
  }
  if (progress.playing) {
    DropDeadVarmint();
    progress.playing = false;
  }
  if (progress.card) {
    SBCleanUp();
    progress.card = false;
  }
  for (int16_t e = 1; e <= progress.loaded; ++e) {
    if (sounds[e] != nullptr) SBFreeWave(sounds[e]);
    sounds[e] = nullptr;
  }
  progress.loaded = 0;
}

int FrontEnd() {
  ResetFrontEnd();
  dos::ctrlbrk(on_quit);

  // Start-up.
  char fn[7] = "b?.wav";
  dos::randomize();
  virscn = valloc(kScreenPicture);
  picture = valloc(kScreenPicture);
  backgrd = valloc(kScreenPicture);
  cword = valloc(kScreenPicture);
  act1 = valloc(kAct1Picture);
  head = valloc(kHeadPicture);
  face = valloc(kFacePicture);
  ini();
  progress.display = true;
  palette(0, 0, 0, 0);
  load("CWORD.GRH", cword);
  progress.pictures = true;
  load("ACT1.GRH", picture);
  getm(0, 0, 78, 26, act1, picture);
  load("HEAD2.GRH", head);
  load("FACE.GRH", face);
  getm(0, 0, 80, 50, picture, cword);
  get(0, 0, 320, 200, backgrd);
  get(0, 0, 320, 200, virscn);
  LoadData();
  Install_Keyboard();
  progress.keyboard = true;
  dcb = dos::clock();
  if (SBSetUp() == 0) {
    NumSou = 0;
  } else {
    progress.card = true;
  }
  for (int16_t e = 1; e <= NumSou; ++e) {
    fn[1] = static_cast<char>('0' + e);
    sounds[e] = LoadWave(fn, &length[e]);
    progress.loaded = e;
  }
  if (NumSou > 0) {
    GoVarmint();
    progress.playing = true;
  }

  // Menu and branch.
  MainMenu();
  for (int k = 0; k < 19; ++k) {
    mancon[k] = 0;
    concon[k] = 0;
  }
  if (QUIT != 0) {
    QuitHandOff();
    progress.handed_off = true;
    Teardown();
    return 0;
  }
  if (choi == 1) {
    clearback();
    SetMode();
    if (pmode > 2) {
      ChooseCharcon();
    } else {
      ChooseChar();
    }
  }
  if (choi == 4) {
    lev = 0;
    pmode = static_cast<int16_t>(random_draw(2) + 1);
    if (pmode == 1) {
      pno = static_cast<int16_t>(random_draw(7) + 2);
    } else {
      pgm = static_cast<int16_t>(random_draw(5) + 1);
    }
    pgn = pgm >= 4 ? static_cast<int16_t>(pgm - 1) : 2;
  }
  for (int k = 0; k < 8; ++k) {
    control[k] = 5;
    cha[k] = 0;
  }

  // Completion of the set-up.
  place();
  RandomFill();
  SpecialCharacter();
  if (pmode < 3) puthead();

  // Hand-off and end.
  MatchHandOff();
  progress.result = pmode == 3 ? 2 : 0;
  progress.handed_off = true;
  Teardown();
  return progress.result;
}
