// The pictures of the pack and the painting helpers they share.
#pragma once

#include <string>

#include "art.h"
#include "cells.h"

namespace pack {

// ---- Shared look -------------------------------------------------------------
// A raised panel: ink edge, light top/left, dark bottom/right, dithered fill
// from ramp[0] (top) to ramp[n - 1] (bottom).
void plate(Pic& p, int x, int y, int w, int h, const std::vector<int>& ramp);
// A sunken window: dark top/left, light bottom/right.
void well(Pic& p, int x, int y, int w, int h, int inside);
// The panel background of the selection screens (106 x 168).
Pic panel_base();

Style fire_style();            // bold yellow-to-red letters, ink outline
Style gold_style();            // menu gold
Style theme_style(int theme);  // caption ramp 0..3 (red, blue, green, gold)
Style plain_style(int c);      // one colour with an ink shadow

// Text centred on column cx with its top (before outline) at y.
void bold_text(Pic& p, int cx, int y, const std::string& s, const Style& st, int spacing = 1);
void big_text(Pic& p, int cx, int y, const std::string& s, const Style& st);  // doubled

// A key cap w x h with a label; `lit` in a theme colour.
void keycap(Pic& p, int x, int y, int w, int h, const std::string& label, int face, int light, int dark, int ink);

// ---- The pictures ------------------------------------------------------------
Pic make_tile();
Pic make_cword();
Pic make_main();
Pic make_mode();
Pic make_act1();
Pic make_head2();
Pic make_face(int c);  // 50 x 50 portrait of character c
Pic make_face_sheet();
Pic make_super(int c);
Pic make_key(int player);  // 0..2
Pic make_cgroup();
Pic make_endc();
Pic make_hm(int variant);     // 1: 1..10, 2: 1..9
Pic make_board(int variant);  // 1: ten slots, 2: three groups of three

// Board geometry: slot k's head position in board coordinates.
int board_slot_x(int variant, int k);
// The board's rows, in the board picture.
inline constexpr int kBoardHeadRow = kBoardSlotY - kBoardY;
inline constexpr int kBoardLabelRow = kBoardLabelY - kBoardY;

}  // namespace pack
