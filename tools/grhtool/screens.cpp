// Screen previews: the program's way of drawing (tiled background, pieces
// of the interface sheet drawn with colour 0 transparent, colour shifts,
// recolourings, frame boxes, the player colour blocks, the palette
// animation) applied to the pictures of a data directory, for a few fixed
// example situations.
#include "screens.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "art.h"
#include "grhfile.h"

namespace grht {
namespace {

using pack::Pic;

// What the screens share: compose_screens fills it once and the drawing functions then take it as
// const. The palette in loaded stays as it was read, so a screen that has changed its own copy can
// still fetch an original colour from here.
struct Data {
  std::string dir;
  std::array<uint8_t, 768> loaded{};  // entry order
  Pic cword, act1, head, face, font;
  // Roster: colour numbers 0..8 and hair colour of characters 1..11.
  int colour[11][9] = {};
  int hair[11] = {};
};

// One preview in the making: palette indices in v and the 6-bit colours they stand for in dac.
// Because the two are separate, a change to dac recolours what has been drawn already.
struct Screen {
  Pic v{320, 200};
  std::array<uint8_t, 768> dac{};
};

bool load(const Data& d, const std::string& name, Pic& p, std::string& error) {
  std::string path = find_in_dir(d.dir, name);
  if (path.empty()) {
    error = d.dir + ": no " + name;
    return false;
  }
  Grh g;
  if (!read_grh(path, g, error)) return false;
  p.w = g.w;
  p.h = g.h;
  p.px = g.px;
  return true;
}

// getm: a rectangle, clipped at the source's right and bottom edges.
Pic getm(const Pic& src, int x, int y, int w, int h) {
  // Shrinks the rectangle to what the source has. One that starts beyond the edge would get a
  // negative size, which the max below turns into 0, so the result is an empty picture. The left
  // and top are not adjusted, so x and y must not be negative.
  if (x + w > src.w) w = src.w - x;
  if (y + h > src.h) h = src.h - y;
  return pack::crop(src, x, y, std::max(w, 0), std::max(h, 0));
}

// putm: opaque, or colour 0 transparent with the colour shift `addput`.
void putm(Pic& dst, const Pic& pic, int x, int y, bool transparent, int addput = 0) {
  for (int j = 0; j < pic.h; ++j)
    for (int i = 0; i < pic.w; ++i) {
      int p = pic.get(i, j);
      // Tested on the source value before the shift, so holes stay holes whatever addput is.
      if (transparent && p == 0) continue;
      // The mask wraps the shifted index into 0..255: value 5 with a shift of -14 becomes 247. The
      // shift has no effect on opaque drawing.
      dst.set(x + i, y + j, transparent ? (p + addput) & 0xFF : p);
    }
}

void pp(Screen& s, const Data& d, int x, int y, int w, int h, int px, int py, int addput = 0) {
  putm(s.v, getm(d.cword, x, y, w, h), px, py, true, addput);
}

// Replaces one index by another inside a rectangle whose corners are both included. It looks at
// the screen and not at a source picture, so it has to run after the drawing it is meant to
// recolour, and it also hits background pixels of the same index.
void changecol(Screen& s, int x, int y, int x2, int y2, int oc, int nc) {
  for (int r = y; r <= y2; ++r)
    for (int c = x; c <= x2; ++c)
      if (s.v.get(c, r) == oc) s.v.set(c, r, nc);
}

void clearback(Screen& s, const Data& d) {
  // Sixteen opaque tiles of 80 x 50 cover the 320 x 200 screen exactly, so nothing drawn earlier
  // survives.
  Pic tile = getm(d.cword, 0, 0, 80, 50);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) putm(s.v, tile, 80 * c, 50 * r, false);
}

// Builds a box of variable size from six overlapping 150 x 70 pieces, three down each side. Note
// the parameter order: both x values come first, then both y values.
void makebox(Screen& s, const Data& d, int x1, int x2, int y1, int y2) {
  // Centres the middle pieces between y1 and y2. For 28 and 177 it gives 67: the top pieces cover
  // rows 28 to 97 and the bottom ones 107 to 176, and the middle ones, rows 67 to 136, close the
  // gap. They come first in the list so that the top and bottom pieces overwrite them where they
  // overlap.
  int m = (y1 + y2 + 70) / 2 - 70;
  const int steps[6][4] = {{160, 130, x1, m},      {170, 130, x2 - 150, m}, {160, 120, x1, y1},
                           {160, 130, x1, y2 - 70}, {170, 120, x2 - 150, y1}, {170, 130, x2 - 150, y2 - 70}};
  for (const auto& st : steps) putm(s.v, getm(d.cword, st[0], st[1], 150, 70), st[2], st[3], false);
}

void wordfm(Pic& dst, const Data& d, int x, int y, const std::string& text, int addput = 0) {
  // The characters are read as unsigned so that codes above 127 do not give negative cells. The
  // font has 16 cells of 6 x 8 to a row: "c" is code 99, column 3 of row 6, so its glyph starts at
  // (18, 48).
  for (unsigned char c : text) {
    putm(dst, getm(d.font, (c % 16) * 6, (c / 16) * 8, 5, 7), x, y, true, addput);
    x += 5;
  }
}

// Sets an entry of the screen's palette from the palette as loaded, not from the screen's current
// one, so earlier changes do not leak in. The mask keeps source numbers from the roster inside the
// table; entry itself is not checked.
void set_loaded(Screen& s, const Data& d, int entry, int from) {
  for (int c = 0; c < 3; ++c)
    s.dac[static_cast<size_t>(3 * entry + c)] = d.loaded[static_cast<size_t>(3 * (from & 0xFF) + c)];
}

// The palette animation after `frames` frames (blink and colour cycle).
void animate(Screen& s, const Data& d, int frames) {
  // The state starts afresh on each call, so the result depends only on the number of frames, and
  // 0 frames change nothing.
  int dig = 0, pc = 1, pr = 60, pg = 0, pb = 0, pex = 0;
  for (int f = 0; f < frames; ++f) {
    dig = 1 - dig;
    // Entry 250 blinks: after an odd number of frames it has the colour of entry 108, after an
    // even number full white.
    if (dig == 1)
      set_loaded(s, d, 250, 108);
    else
      s.dac[750] = s.dac[751] = s.dac[752] = 63;
    // Works on the phase as it was at the start of the frame. Each phase moves 2 from one
    // component to another until the growing one reaches 40, so the three keep adding up to 60 and
    // fit in 6 bits. The first phase takes 20 frames, from red 60 to red 20 and blue 40.
    int pc2 = pc;
    if (pc2 == 1) {
      pr -= 2, pb += 2;
      if (pb == 40) pc = 2;
    } else if (pc2 == 2) {
      pb -= 2, pg += 2;
      if (pg == 40) pc = 3;
    } else {
      pg -= 2, pr += 2;
      if (pr == 40) pc = 1;
    }
    // Steps the start of the ramp from 5 down to 1 and round again, which makes the colours travel
    // through entries 181 to 186.
    if (--pex < 1) pex = 5;
    int ex3 = pex;
    for (int ex2 = 1; ex2 <= 6; ++ex2) {
      int ex = 7 - ex2;
      if (++ex3 == 7) ex3 = 1;
      size_t e = static_cast<size_t>(3 * (180 + ex3));
      // The ramp runs from 12/12 down to 7/12 of the current colour. In the first frame, with red
      // at 58, entry 186 gets the full 58, entry 181 gets 53 and so on down to entry 185 with 33.
      s.dac[e] = static_cast<uint8_t>((ex + 6) * pr / 12);
      s.dac[e + 1] = static_cast<uint8_t>((ex + 6) * pg / 12);
      s.dac[e + 2] = static_cast<uint8_t>((ex + 6) * pb / 12);
    }
  }
}

Screen start(const Data& d) {
  Screen s;
  s.dac = d.loaded;
  // Entry 0 is made black whatever the palette file says.
  s.dac[0] = s.dac[1] = s.dac[2] = 0;
  clearback(s, d);
  return s;
}

// Both tables turn a character number, less 1, into a 1-based cell of a picture sheet: kFaces for
// the face sheet and kHeads for the head sheet. The character must be 1 to 11; 0 stands for nobody
// in the screens below and must not get here.
constexpr int kFaces[11] = {1, 2, 3, 8, 10, 9, 4, 7, 5, 11, 6};
constexpr int kHeads[11] = {1, 2, 3, 8, 4, 6, 5, 7, 9, 10, 11};

Pic face_of(const Data& d, int c) {
  int f = kFaces[c - 1];
  // Six faces of 50 x 50 to a row: character 5 has face 10, which lies at (150, 50).
  return getm(d.face, (f - 1) % 6 * 50, (f - 1) / 6 * 50, 50, 50);
}

// Put_Man: player ex's colour block from character c, walking frame `act`,
// head on top.
void put_man(Screen& s, const Data& d, int x, int y, int ex, int c, int act) {
  // Player ex, counted from 0, owns entries 151 + 10 * ex to 160 + 10 * ex, the last one for the
  // hair. Three players fill 151 to 180, just short of the entries that animate cycles.
  for (int j = 0; j < 9; ++j) set_loaded(s, d, 151 + 10 * ex + j, d.colour[c - 1][j]);
  set_loaded(s, d, 160 + 10 * ex, d.hair[c - 1]);
  // The shift by 10 * ex leads the figure to its player's block: value 151 drawn for ex 2 becomes
  // 171, where the loop above put that character's first colour. Frames are 25 x 25 in cells of 26
  // with a one pixel border, so frame 2 starts at (27, 1).
  putm(s.v, getm(d.act1, (act - 1) % 12 * 26 + 1, (act - 1) / 12 * 26 + 1, 25, 25), x, y, true, 10 * ex);
  int h = kHeads[c - 1];
  putm(s.v, getm(d.head, (h - 1) % 11 * 18 + 1, (h - 1) / 11 * 13 + 1, 17, 12), x, y, true);
}

bool write(const Screen& s, const std::string& outdir, const std::string& name, int zoom, std::string& error) {
  std::vector<uint8_t> px = s.v.px;
  int w = s.v.w, h = s.v.h;
  if (zoom > 1) {
    std::vector<uint8_t> z(static_cast<size_t>(w * zoom) * static_cast<size_t>(h * zoom));
    for (int y = 0; y < h * zoom; ++y)
      for (int x = 0; x < w * zoom; ++x)
        z[static_cast<size_t>(y) * static_cast<size_t>(w * zoom) + static_cast<size_t>(x)] =
            px[static_cast<size_t>(y / zoom) * static_cast<size_t>(w) + static_cast<size_t>(x / zoom)];
    px.swap(z);
    w *= zoom;
    h *= zoom;
  }
  return write_png((std::filesystem::path(outdir) / name).string(), w, h, px, s.dac, error);
}

// Reads the colours of the roster from data.dat: record by record, token
// by token; a missing or broken roster leaves the figures in colour 0.
void read_roster(Data& d) {
  std::string path = find_in_dir(d.dir, "data.dat");
  std::ifstream in(path);
  if (!in) return;
  std::vector<std::string> t;
  // Layout and line breaks do not matter, since the file is treated as one stream of words. The
  // cap bounds the memory if the file is something else entirely.
  for (std::string w; in >> w && t.size() < 20000;) t.push_back(w);
  size_t at = 0;
  // Gives 0 for a position past the end, so a roster that breaks off leaves zeros and does not
  // read outside the list.
  auto num = [&](size_t i) { return i < t.size() ? std::atoi(t[i].c_str()) : 0; };
  int heads[11] = {};
  // Goes through up to 31 records, or to a word starting with E, although colours are kept for the
  // first 11: the others must still be stepped over to find the hair table behind the end label.
  for (int k = 0; k < 31 && at < t.size() && t[at][0] != 'E'; ++k) {
    // label name label head label fx fy label c0 c1 label c2 c3 label c4 c5 label
    if (k < 11) {
      heads[k] = num(at + 3);
      const size_t cols[6] = {at + 8, at + 9, at + 11, at + 12, at + 14, at + 15};
      for (int i = 0; i < 6; ++i) d.colour[k][i] = num(cols[i]);
      d.colour[k][6] = 15;
      d.colour[k][7] = 31;
      d.colour[k][8] = 10;
    }
    at += 17;
    // Three specials: a form character (may be glued to the first number)
    // and six numbers.
    for (int s = 0; s < 3 && at < t.size(); ++s) at += t[at].size() > 1 ? 6 : 7;
  }
  ++at;  // the end label
  // The head number of a character is its 1-based position in the table after the end label;
  // numbers outside 1 to 55 leave the hair at 0.
  for (int k = 0; k < 11; ++k)
    if (heads[k] >= 1 && heads[k] <= 55) d.hair[k] = num(at + static_cast<size_t>(heads[k] - 1));
}

}  // namespace

// Loads the shared sheets, then composes and writes one screen after another. The first failure
// ends it with error set, and PNGs written up to then stay in outdir.
bool compose_screens(const std::string& dir, const std::string& outdir, int zoom, std::string& error) {
  Data d;
  d.dir = dir;
  std::string pal = find_in_dir(dir, "pal");
  if (pal.empty()) {
    error = dir + ": no \"pal\" in the directory";
    return false;
  }
  if (!read_pal(pal, d.loaded, error)) return false;
  if (!load(d, "CWORD.GRH", d.cword, error) || !load(d, "ACT1.GRH", d.act1, error) ||
      !load(d, "HEAD2.GRH", d.head, error) || !load(d, "FACE.GRH", d.face, error) ||
      !load(d, "newfonts", d.font, error))
    return false;
  // The background tile and the box pieces are cut at fixed places up to the right and bottom
  // edges, and getm would silently shorten them on a smaller sheet.
  if (d.cword.w != 320 || d.cword.h != 200) {
    error = dir + ": CWORD.GRH is not 320 x 200";
    return false;
  }
  read_roster(d);
  std::error_code ec;
  std::filesystem::create_directories(outdir, ec);
  if (ec) {
    error = outdir + ": cannot create the directory: " + ec.message();
    return false;
  }
  // Reused for whichever full picture is being drawn; once putm has copied it to a screen it may
  // be overwritten by the next load.
  Pic pic;

  // Main menu: start under the cursor, level 5, the others dimmed (+47).
  {
    Screen s = start(d);
    if (!load(d, "MAIN.GRH", pic, error)) return false;
    putm(s.v, pic, 0, 0, true);
    pp(s, d, 80, 56, 64, 14, 128, 112, 0);
    pp(s, d, 80, 14, 88, 14, 116, 133, 47);
    pp(s, d, 80, 42, 64, 14, 128, 154, 47);
    // An odd number of frames leaves entry 250 in the colour of entry 108; the 30 frames of the
    // second menu leave it white.
    animate(s, d, 7);
    if (!write(s, outdir, "menu.png", zoom, error)) return false;
    Screen q = start(d);
    putm(q.v, pic, 0, 0, true);
    pp(q, d, 80, 56, 64, 14, 128, 112, 47);
    pp(q, d, 80, 0, 88, 14, 116, 133, 0);
    pp(q, d, 80, 42, 64, 14, 128, 154, 47);
    animate(q, d, 30);
    if (!write(q, outdir, "menu-level.png", zoom, error)) return false;
  }

  // Mode selection in each of its three areas.
  if (!load(d, "mode.grh", pic, error)) return false;
  for (int pmode = 1; pmode <= 3; ++pmode) {
    Screen s = start(d);
    putm(s.v, pic, 0, 0, true);
    auto dim = [&](int y1, int y2) {
      changecol(s, 36, y1, 103, y2, 98, 118);
      changecol(s, 105, y1, 280, y2, 34, 35);
      changecol(s, 36, y1, 280, y2, 15, 13);
    };
    // Two of the three areas are dimmed and a rectangle in the third is highlighted. They do not
    // overlap, which matters because dimming turns index 34 into 35 and the highlight looks for
    // 34: here the rectangle spans rows 54 to 66, above the dimmed rows.
    if (pmode == 1) dim(166, 188), dim(69, 164), changecol(s, 66 + 24 * 4, 54, 80 + 24 * 4, 66, 34, 31);
    if (pmode == 2) dim(166, 188), dim(36, 67), changecol(s, 128, 55 + 18 * 3, 257, 72 + 18 * 3, 34, 31);
    if (pmode == 3) dim(69, 164), dim(36, 67), changecol(s, 24 + 90 * 1, 168, 90 + 90 * 1, 185, 34, 31);
    animate(s, d, 12);
    if (!write(s, outdir, "mode-" + std::to_string(pmode) + ".png", zoom, error)) return false;
  }

  // Character selection: a player choosing, one choosing a group (two
  // groups open), one not joined; then the special character and "done".
  for (int variant = 0; variant < 2; ++variant) {
    Screen s = start(d);
    pp(s, d, 0, 106, 64, 14, 128, 0);
    for (int p = 0; p < 3; ++p) pp(s, d, 0, 120 + 14 * p, 64, 14, 21 + 106 * p, 16);
    const int chars[2][3] = {{1, 5, 0}, {11, 8, 0}};
    const int states[2][3] = {{1, 2, 0}, {1, 1, 3}};
    for (int p = 0; p < 3; ++p) {
      int st = states[variant][p], c = chars[variant][p];
      std::string name = st == 0 ? "KEY" + std::to_string(p + 1) + ".GRH"
                       : st == 1 ? std::string("SUPER") + static_cast<char>('a' + c - 1) + ".GRH"
                       : st == 2 ? "cgroup.grh"
                                 : "endc.grh";
      if (!load(d, name, pic, error)) return false;
      putm(s.v, pic, 107 * p, 32, false);
      // The face and figure are drawn for state 1 alone, since the character is 0 for a player who
      // has not joined. They must follow the opaque panel, which would cover them.
      if (st == 1) {
        putm(s.v, face_of(d, c), 107 * p + 53, 35, false);
        put_man(s, d, 107 * p + 9, 45, p, c, 1 + p % 3);
      }
      if (st == 2) {
        // Rows of the group list are 17 pixels apart, so groups 3 and 4 take rows 116 to 130 and
        // 133 to 147. The line after the loop marks group 2 in the same way.
        for (int g = 3; g <= 4; ++g) changecol(s, 107 * p + 21, 82 + 17 * (g - 1), 107 * p + 84, 96 + 17 * (g - 1), 15, 12);
        changecol(s, 107 * p + 21, 82 + 17, 107 * p + 84, 96 + 17, 108, 106);
      }
    }
    animate(s, d, 8);
    if (!write(s, outdir, "select-" + std::to_string(variant + 1) + ".png", zoom, error)) return false;
  }

  // Versus screens: single play with 4 and 7 fighters, group play with four
  // groups.
  for (int pno : {4, 7}) {
    Screen s = start(d);
    // These tables are indexed by the number of fighters less 2 and give the length and the y of
    // both rows. Seven fighters stand 4 over 3; four fill one row, and the second call of row then
    // has a count of 0 and draws nothing.
    const int bw1[7] = {2, 3, 4, 3, 3, 4, 4}, bw2[7] = {0, 0, 0, 2, 3, 3, 4};
    const int by1[7] = {75, 75, 75, 36, 36, 36, 36}, by2[7] = {75, 75, 75, 106, 106, 106, 106};
    const int cha[8] = {1, 6, 7, 11, 3, 9, 2, 10}, control[8] = {0, 1, 5, 5, 2, 5, 5, 5};
    int m = bw1[pno - 2], n = bw2[pno - 2], y1 = by1[pno - 2], y2 = by2[pno - 2];
    int xx = (320 - 50 * m) / (m + 1);
    int sx1 = xx / 2;
    makebox(s, d, sx1, 320 - sx1, y1 - 8, y2 + 71);
    pp(s, d, 80, 84, 64, 14, 128, y1 - 30);
    auto row = [&](int count, int first, int y) {
      // Spreads the faces evenly with equal gaps at the ends: four faces leave 120 pixels for 5
      // gaps of 24, so they stand at x = 24, 98, 172 and 246.
      int gap = (320 - 50 * count) / (count + 1);
      for (int i = 0; i < count; ++i) {
        int X = gap + i * (gap + 50), slot = first + i;
        putm(s.v, face_of(d, cha[slot]), X, y, false);
        if (control[slot] < 5)
          pp(s, d, 0, 120 + 14 * control[slot], 64, 14, X - 7, y + 51);
        else
          pp(s, d, 0, 162, 24, 14, X + 12, y + 51);
      }
    };
    row(m, 0, y1);
    row(n, m, y2);
    animate(s, d, 9);
    if (!write(s, outdir, "versus-single-" + std::to_string(pno) + ".png", zoom, error)) return false;
  }
  {
    Screen s = start(d);
    pp(s, d, 80, 98, 64, 14, 128, 6);
    makebox(s, d, 40, 279, 28, 181);
    const int pos[8][2] = {{50, 51}, {100, 51}, {170, 51}, {220, 51}, {50, 121}, {100, 121}, {170, 121}, {220, 121}};
    const int cha[8] = {2, 4, 5, 8, 1, 3, 6, 10};
    for (int i = 0; i < 8; ++i) putm(s.v, face_of(d, cha[i]), pos[i][0], pos[i][1], false);
    const int cap[4][2] = {{68, 36}, {188, 36}, {68, 106}, {188, 106}};
    for (int g = 1; g <= 4; ++g) pp(s, d, 80, 98 + 14 * g, 64, 14, cap[g - 1][0], cap[g - 1][1]);
    animate(s, d, 9);
    if (!write(s, outdir, "versus-group.png", zoom, error)) return false;
  }

  // Contest: the count, a pick in progress, the final board.
  for (int variant = 1; variant <= 2; ++variant) {
    const std::string v = std::to_string(variant);
    Screen s = start(d);
    for (int e = 201; e <= 219; ++e) set_loaded(s, d, e, 108);
    if (!load(d, "c" + v + "hm.grh", pic, error)) return false;
    putm(s.v, pic, 53, 25, true);
    int cmn = variant == 1 ? 10 : 3;
    // Ten needs a wider rectangle for its second digit: x 221 to 244, against 109 to 124 for the 3
    // of the second variant.
    changecol(s, (cmn - 1) * 16 + 77, 100, (cmn - 1) * 16 + (cmn < 10 ? 92 : 100), 114, 108, 106);
    animate(s, d, 5);
    if (!write(s, outdir, "contest-" + v + "-count.png", zoom, error)) return false;

    Screen b = start(d);
    // Takes over entries 201 to 219 as set for the count screen; animate does not touch them, so
    // they would otherwise show their loaded colours.
    b.dac = s.dac;
    clearback(b, d);
    if (!load(d, "c" + v + "board.grh", pic, error)) return false;
    putm(b.v, pic, 108, 33, false);
    // One even row in the first variant; in the second, groups of three that start 70 apart, so
    // slot 3 is at 183 and slot 6 at 253.
    auto slot_x = [&](int k) { return variant == 1 ? 113 + 20 * k : 113 + 70 * (k / 3) + 20 * (k % 3); };
    auto place = [&](Pic& onto, int k, int c, const std::string& label, int addput) {
      int h = kHeads[c - 1];
      putm(onto, getm(d.head, (h - 1) % 11 * 18 + 1, (h - 1) / 11 * 13 + 1, 17, 15), slot_x(k), 152, true);
      wordfm(onto, d, slot_x(k) + 3, 168, label, addput);
    };
    place(b.v, 3, 2, " 1", 0);
    // Copied when a single slot is filled. From here pick becomes the screen with a choice in
    // progress, while b goes on to the full board.
    Screen pick = b;
    pp(pick, d, 0, 106, 64, 14, 21, 0);
    pp(pick, d, 0, 121 + 14, 64, 14, 21, 17);
    if (!load(d, "SUPERe.GRH", pic, error)) return false;
    putm(pick.v, pic, 0, 32, false);
    putm(pick.v, face_of(d, 5), 53, 35, false);
    put_man(pick, d, 9, 45, 0, 5, 2);
    animate(pick, d, 5);
    if (!write(pick, outdir, "contest-" + v + "-pick.png", zoom, error)) return false;

    const int slots = variant == 1 ? 10 : 9;
    const int rest[10] = {7, 1, 4, 3, 9, 6, 10, 8, 11, 5};
    for (int k = 0, r = 0; k < slots; ++k) {
      if (k == 3) continue;
      if (k == 6) {
        place(b.v, k, 5, " 2", 0);
        continue;
      }
      // The list advances only for slots filled from it, as slots 3 and 6 have their own
      // characters, 2 and 5. At most eight names are used, so the 5 at the end does not appear a
      // second time.
      place(b.v, k, rest[r++], " c", -14);
    }
    if (!load(d, "endc.grh", pic, error)) return false;
    putm(b.v, pic, 0, 32, false);
    animate(b, d, 5);
    if (!write(b, outdir, "contest-" + v + "-board.png", zoom, error)) return false;
  }

  // Hand-off: colours 0..254 black, the caption in 255 on the last screen.
  {
    Screen s = start(d);
    // The background is still in the picture but black on black, so just pixels of index 255 can
    // show. There is no animate call here because it would light up entries 181 to 186 and 250
    // again.
    for (int e = 0; e < 255; ++e) s.dac[static_cast<size_t>(3 * e)] = s.dac[static_cast<size_t>(3 * e + 1)] = s.dac[static_cast<size_t>(3 * e + 2)] = 0;
    pp(s, d, 80, 70, 80, 14, 120, 93);
    if (!write(s, outdir, "handoff.png", zoom, error)) return false;
  }
  return true;
}

}  // namespace grht
