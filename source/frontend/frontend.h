// The front end: start-up and flow, the roster, the match set-up and its
// hand-off, the drawing helpers and pacing, the screens and the placement.
// Procedural with global state, as the DOS program was: the screens hand
// their results to each other only through the state below.
//
// The state keeps the DOS names, fenced by concern in the namespaces of
// `frontend`; each source file of the front end names the concerns it uses
// with a using-directive and then reads as the DOS program did. Every piece
// of it is defined in state.cpp, where ResetFrontEnd gives it its start value.
#pragma once

#include <cstdint>

#include "cells.h"
#include "fightlib.h"

// ---- Roster types ------------------------------------------------------------------
struct Special {
  char form;
  int16_t act[5];
  int16_t usepower;
};

struct Character {
  int16_t facex;
  int16_t facey;
  int16_t head;  // hair colour: 1-based index into hair
  char name[10];
  int16_t color[10];  // 0..5 from data.dat, 6..8 always 15, 31, 10
  Special sp[3];
};

namespace frontend {

// ---- Roster: "data.dat", read once at start-up ------------------------------------
namespace roster {
extern Character man[31];  // character c is man[c - 1]; records beyond the file's stay empty
extern int16_t hair[55];   // hair palette entries, hair[Character::head - 1]
}  // namespace roster

// ---- Match set-up: what the screens decide and the hand-off passes on ---------------
namespace setup {
// Mode and menu.
extern int16_t pmode;  // play mode: 1 single, 2 group, 3 contest
extern int16_t pno;    // fighters in single mode, 2..8
extern int16_t pgm;    // group layout 1..5 (0 or 6 left over outside group mode)
extern int16_t pgn;    // number of groups of the layout (5 left over outside group mode)
extern int16_t pcm;    // contest variant: 1 ten board slots, 2 nine
extern int16_t lev;    // difficulty, 5 or 0
extern int16_t choi;   // menu item: 1 start, 2 level, 3 quit; 4 the idle demo
extern int16_t QUIT;   // 1 once quit was chosen in the menu
extern int16_t choom;  // highest selectable character: 10, 11 after the F8 unlock
// Keyboard players 0..2.
extern int16_t player[3];  // selection state: 0 not joined, 1 character, 2 group, 3 finished
extern int16_t mans[3];    // character chosen, 1..choom (Put_Man2 borrows entry 0)
extern int16_t group[3];   // group chosen, 1..4
// Fighter slots 0..7.
extern int16_t exist[8];    // 1 when the slot takes part in the match
extern int16_t control[8];  // controller: keyboard player 0..2, or 5 the computer
extern int16_t cha[8];      // character 1..11; 0 not assigned yet
extern int16_t g8[8];       // group of the slot (1..8 in single play)
extern int16_t mx[8];       // start x, 0..319
extern int16_t my[8];       // start y, 60..139
// Contest board slots 0..18 (ten or nine used, the rest written as 0).
extern int16_t mancon[19];  // character on the board slot
extern int16_t concon[19];  // contestant 1..cmn who picked it; 0 the computer
}  // namespace setup

// ---- Key map: one entry per keyboard player -----------------------------------------
// The window's key bindings name these keys by role (host::kRoles); a test
// ties the two tables.
namespace keys {
//                                player 1  player 2  player 3 (keypad)
inline constexpr uint8_t w[3] = {'w', 'i', '8'};  // up
inline constexpr uint8_t a[3] = {'a', 'j', '4'};  // left
inline constexpr uint8_t d[3] = {'d', 'l', '6'};  // right
inline constexpr uint8_t x[3] = {'x', ',', '2'};  // down
inline constexpr uint8_t s[3] = {'s', 'k', '5'};  // action
inline constexpr uint8_t t[3] = {9, ' ', '0'};    // second action (Tab, Space, keypad 0)
// The tables above in that order: up, left, right, down, action, second action.
inline constexpr const uint8_t* all[] = {w, a, d, x, s, t};
}  // namespace keys

// ---- Picture buffers: allocated once at start-up, kept to the end --------------------
namespace pictures {
extern uint8_t* virscn;   // virtual screen, 320 x 200: every frame is composed here
extern uint8_t* picture;  // scratch picture: files are loaded and blocks cut into it
extern uint8_t* backgrd;  // background of the current screen, 320 x 200
extern uint8_t* cword;    // interface sheet "CWORD.GRH": tile, captions, box pieces
extern uint8_t* act1;     // the three walking frames of "ACT1.GRH", 78 x 26
extern uint8_t* head;     // head sheet "HEAD2.GRH"
extern uint8_t* face;     // face sheet "FACE.GRH"
}  // namespace pictures

// ---- Frame pacing and palette animation (paa) ----------------------------------------
namespace pacing {
extern int32_t past;  // clock when the previous frame was released
extern int32_t now;   // latest clock reading
extern int16_t dig;   // blink phase of colour 250, 0 or 1
extern int16_t pc;    // colour wander phase 1..3
extern int16_t pr;    // the wandering colour: even components summing to 60
extern int16_t pg;
extern int16_t pb;
extern int16_t pex;  // position of the brightest level of the cycle, 1..5
extern int16_t pc2;  // phase at entry to paa
extern int16_t ex;   // loop counters of paa; carry nothing between calls
extern int16_t ex2;
extern int16_t ex3;
}  // namespace pacing

// ---- Screens: what the menu and the selection screens keep between frames ------------
namespace screens {
extern int32_t dcn;          // main menu: clock at the start of the frame
extern int32_t dcb;          // main menu: clock in the last frame with a key (start-up sets it first)
extern int16_t step;         // walking animation step 1..4 of the selection screens
extern char canjoy[6];       // group selection: group g 1..4 'T' open, 'F' closed; [0] unused
extern int16_t groupman[5];  // group selection: players who confirmed group g 1..4; [0] unused
extern int16_t cmn;          // contest: number of human contestants
extern int16_t cman[11];     // contest: contestant who picked character c at [c - 1], 0 nobody
}  // namespace screens

// ---- Sound effects ---------------------------------------------------------------------
namespace effects {
extern int16_t NumSou;       // number of effects: 3, or 0 without a sound card
extern int8_t* sounds[31];   // samples of effects 1..NumSou (std::free); null when not loaded
extern uint32_t length[31];  // their lengths in samples
extern uint32_t id;          // the kit's number of the effect started last
}  // namespace effects

// ---- The run: how far it has come, for the teardown and for a quit request -----------
namespace flow {
struct Progress {
  bool display = false;   // ini done: mode 13h, row table, palette buffer
  bool pictures = false;  // the interface sheet is loaded
  bool keyboard = false;  // own keyboard handler installed
  bool card = false;      // SBSetUp succeeded
  bool playing = false;   // GoVarmint called
  int16_t loaded = 0;     // sound entries 1..loaded filled by LoadWave
  bool handed_off = false;
  int result = 0;  // the exit code once handed off
  bool operator==(const Progress&) const = default;
};
extern Progress progress;
}  // namespace flow

}  // namespace frontend

// Puts every piece of the state above back to its start value. Start-up runs
// it first; a test runs it before and after each case. It releases nothing:
// it is meant for a run that has not started or has been torn down.
void ResetFrontEnd();

// ---- Roster ------------------------------------------------------------------------------
void LoadData();  // "data.dat"; exit code 4 with a message when malformed

// ---- Match set-up ----------------------------------------------------------------------
// The key belongs to one of the three players' entries of a key table.
inline bool any_player_key(uint8_t key, const uint8_t table[3]) {
  return key == table[0] || key == table[1] || key == table[2];
}

// Random draw scaled to 0..n - 1: rand() * n / 32768 with a 32-bit product.
int16_t random_draw(int16_t n);

void MatchHandOff();
void QuitHandOff();
// Writes "Contest.dat" in one piece; exit code 5 with a message on failure.
void WriteContest();

// ---- Composition helpers and frame pacing -----------------------------------------
void clearback();
void pp(int16_t col, int16_t row, int16_t width, int16_t high, int16_t px, int16_t py);
void changecol(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t oc, int16_t nc);
void makebox(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
// Walking frame act (1..3) of keyboard player pl's character at (px, py).
void Put_Man(int16_t px, int16_t py, int16_t pl, int16_t act);
// The same for character c, in player 0's colours (c goes into mans[0]).
void Put_Man2(int16_t px, int16_t py, int16_t c, int16_t act);
// The 50 x 50 face of character c (FACE.GRH cell faces[c - 1]) drawn opaque
// into virscn at (px, py); nothing for a character outside 1..11.
void Put_Face(int16_t c, int16_t px, int16_t py);
void paa();

// ---- Screens --------------------------------------------------------------------
void MainMenu();
void SetMode();
void ChooseChar();
void ChooseGroup(int16_t i);
void ChooseCharcon();
void puthead();

// ---- Placement ------------------------------------------------------------------
void Single();
void G22();
void G33();
void G2();
void G3();
void G4();
int16_t nomanin(int16_t i);
// Completion of the set-up: every slot without a character gets a random one
// of 1..10 that no other slot holds; then the special character 11 may go to
// the first eligible computer slot.
void RandomFill();
void SpecialCharacter();

// ---- Sound effects ----------------------------------------------------------------
void playing_sound(int16_t sod, int16_t vol);

// ---- Flow -------------------------------------------------------------------------
// The whole run from start-up to the exit code (the DOS program's main).
int FrontEnd();
// The teardown of the run: keyboard handler removed, sound output stopped,
// card reset, samples freed; each only if start-up got that far. Safe to
// call more than once (the quit request and the error exits use it).
void Teardown();
