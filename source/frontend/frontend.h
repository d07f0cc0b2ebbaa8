// The front end: start-up and flow, the roster, the match set-up and its
// hand-off, the drawing helpers and pacing, the screens and the placement.
// Procedural with global state, as the DOS program was: the screens hand
// their results to each other only through the globals below.
#pragma once

#include <cstdint>

#include "cells.h"
#include "fightlib.h"

// ---- Roster ------------------------------------------------------------------
struct Special {
  char form;
  int16_t act[5];
  int16_t usepower;
};

struct Character {
  int16_t facex;
  int16_t facey;
  int16_t head;       // hair colour: 1-based index into hair
  char name[10];
  int16_t color[10];  // 0..5 from data.dat, 6..8 always 15, 31, 10
  Special sp[3];
};

extern Character man[31];
extern int16_t hair[55];

void LoadData();  // "data.dat"; exit code 4 with a message when malformed

// ---- Match set-up -------------------------------------------------------------
extern int16_t pmode, pno, pgm, pgn, pcm, lev, choi, QUIT, choom;
extern int16_t player[3], mans[3], group[3];
extern int16_t exist[8], control[8], cha[8], g8[8], mx[8], my[8];
extern int16_t mancon[19], concon[19];
extern int16_t step, dig, cmn;
extern int16_t cman[11];
extern char canjoy[6];      // "NTTTT"
extern int16_t groupman[5];

// Key map, one entry per keyboard player: up, left, right, down, action, second.
extern const uint8_t w[3], a[3], d[3], x[3], s[3], t[3];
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

// ---- Picture buffers ------------------------------------------------------------
extern uint8_t *virscn, *picture, *backgrd, *cword, *act1, *head, *face;

// ---- Composition helpers and frame pacing -----------------------------------------
extern int32_t past, now;
extern int16_t pc, pr, pg, pb, pex, pc2, ex, ex2, ex3;

void clearback();
void pp(int16_t x, int16_t y, int16_t w, int16_t h, int16_t px, int16_t py);
void changecol(int16_t x, int16_t y, int16_t x2, int16_t y2, int16_t oc, int16_t nc);
void makebox(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void Put_Man(int16_t x, int16_t y, int16_t ex, int16_t act);
void Put_Man2(int16_t x, int16_t y, int16_t ex, int16_t act);
// The 50 x 50 face of character c (FACE.GRH cell faces[c - 1]) drawn opaque
// into virscn at (x, y); nothing for a character outside 1..11.
void Put_Face(int16_t c, int16_t x, int16_t y);
void paa();

// ---- Screens --------------------------------------------------------------------
extern int32_t dcn, dcb;  // main menu: clock at frame start, at the last key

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
extern int16_t NumSou;
extern int8_t* sounds[31];
extern uint32_t length[31];
extern uint32_t id;

void playing_sound(int16_t sod, int16_t vol);

// ---- Flow -------------------------------------------------------------------------
// The whole run from start-up to the exit code (the DOS program's main).
int FrontEnd();
// The teardown of the run: keyboard handler removed, sound output stopped,
// card reset, samples freed; each only if start-up got that far. Safe to
// call more than once (the quit request and the error exits use it).
void Teardown();
