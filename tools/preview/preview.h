// The match preview: the set-up of a hand-off drawn as a mode-13h picture
// in the pack's pictures and font, the fighters at their start positions.
// fightfront-preview shows it when no fight program is set; the drawing
// knows no files and no operating system, so that another main (the web
// page's) can call it on pictures it loaded its own way.
#pragma once

#include <cstdint>
#include <string>

#include "handoff_record.h"

namespace preview {

// What the preview draws a character with: its name and the palette entries
// that stand for the walking frame's colour entries 151..160 (colours 0..5
// of "data.dat", the fixed 15, 31 and 10, the hair).
struct Character {
  char name[10] = {};
  uint8_t walk[10] = {};
};

// Characters 1..11 at [c - 1].
struct Roster {
  Character character[11];
};

// The pack's pictures as picture buffers (a 300-byte header, then the
// pixels), in blocks of the emulated PC's far heap, and the palette file.
struct Art {
  uint8_t pal[768] = {};       // "pal": triple k is entry k + 1, the last one entry 0
  uint8_t* font = nullptr;     // "newfonts"
  uint8_t* cword = nullptr;    // "CWORD.GRH": tile, captions, frame box
  uint8_t* act1 = nullptr;     // "ACT1.GRH": the walking frames
  uint8_t* head = nullptr;     // "HEAD2.GRH"
  uint8_t* board[2] = {};      // "c1board.grh", "c2board.grh"
  uint8_t* canvas = nullptr;   // 320 x 200: the picture is composed here
  uint8_t* scratch = nullptr;  // 320 x 200: blocks are cut into it
};

// Palette entries the preview sets itself (151..180 are the walking frame's
// and no other picture may use them; the frames are drawn with the roster's
// own entries instead): the colours of groups 1..8, and of the headings.
inline constexpr int kGroupColour = 150;  // group g: entry 150 + g
inline constexpr int kAccent = 159;       // headings and the idle-demo line
inline constexpr int kHint = 160;         // the line on the key that goes back

// Draws the match set-up of `record` (a match: common::match_problem finds
// nothing in it) onto the display: mode 13h must be set. `board` is the
// contest's "Contest.dat", or null when none was given (a contest then says
// where its board is). Sets the whole DAC.
void Draw(const common::HandOffRecord& record, const Roster& roster, const common::ContestBoard* board, const Art& art);

// ---- Loading, for a main on the emulated PC ----------------------------------------------

// Reads the pictures and the palette from the data directory (emu::dos_fopen:
// any letter case, regular files only) into far-heap blocks, and allocates
// the canvas and the scratch block. False with `error` set to "FILE: what is
// wrong" for a file that is missing, too large for its kind or shorter than
// its header says.
bool LoadArt(Art& art, std::string& error);

// The roster as the front end's reader left it (LoadData: "data.dat").
void RosterOfFrontEnd(Roster& roster);

// ---- The program -----------------------------------------------------------------------

// fightfront-preview on its command line (argv[0] its name), for its main
// and for the web page's module, which runs it on the state file a hand-off
// left in the module's memory file system. Returns the exit code of a run
// that shows nothing (--help, a bad command line); a run that shows the
// set-up or refuses a file ends the process (emu::exit, std::exit).
int Main(int argc, char** argv);

}  // namespace preview
