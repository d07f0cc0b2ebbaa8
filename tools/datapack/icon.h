// The game's desktop icon, painted from the pack's own art: the first
// fighter's face in a frame of the title's fire colours, his head sprite at
// the smallest sizes.
#pragma once

#include <string>
#include <vector>

#include "art.h"

namespace pack {

struct Icon {
  int size;  // square, in pixels
  Pic pic;   // entries of the pack's palette
};

// 16, 22, 24, 32, 48, 64, 128 and 256 pixels square.
std::vector<Icon> build_icons();

// Writes DIR/NxN/apps/fightfront.png for every size (the layout of an icon
// theme), as indexed PNGs with the pack's palette. False with `error` set
// when a file cannot be written.
bool write_icons(const std::string& dir, std::string& error);

// The web page's icons: 32 pixels (favicon.png), 192 and 512 (icon-192.png,
// icon-512.png, the 64-pixel icon scaled by whole factors) and a maskable
// 512 (icon-maskable.png: the face within the middle 75 %).
std::vector<Icon> build_web_icons();

// Writes them into DIR, each with only the palette entries it uses. False
// with `error` set when a file cannot be written.
bool write_web_icons(const std::string& dir, std::string& error);

}  // namespace pack
