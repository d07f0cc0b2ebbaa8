// grhtool: looks at and converts the game's GRH pictures and palettes.
//
//   grhtool info FILE                       size, reserved bytes, colours used
//   grhtool topng FILE OUT.png [--pal PAL] [--zoom N]
//   grhtool frompng IN.png OUT.grh
//   grhtool pal PAL OUT.png                 the 256 colours with their numbers
//   grhtool sheet DIR OUT.png               every picture of a data directory
//
// Exit codes: 0 done, 1 a file could not be read or written (message on
// standard error), 64 wrong arguments.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "files.h"
#include "folders.h"
#include "fonts.h"
#include "grhfile.h"
#include "png.h"
#include "replace_file.h"
#include "streams.h"
#include "version.h"

namespace {

using grht::Grh;

// Returned for problems that show in the arguments alone, before a command has opened any file;
// once files are involved, the commands return kFailed instead.
constexpr int kUsage = 64;
constexpr int kFailed = 1;

const char* const kTopHelp =
    "usage: grhtool COMMAND ARGS...   (grhtool COMMAND --help for more)\n"
    "  info FILE                      size, reserved bytes and colours of a GRH picture\n"
    "  topng FILE OUT.png [--pal PAL] [--zoom N]\n"
    "                                 GRH picture to an indexed PNG\n"
    "  frompng IN.png OUT.grh         indexed PNG to a GRH picture\n"
    "  pal PAL OUT.png                the 256 colours of a palette file, numbered\n"
    "  sheet DIR OUT.png              contact sheet of every picture of a data directory\n"
    "  --version                      the version\n"
    "Exit codes: 0 done, 1 a file could not be read or written, 64 wrong arguments.\n";

// One row of kCommands. main compares the first argument with name, prints help when --help or -h
// follows, and otherwise calls run with the arguments after the command name. The value run
// returns becomes the exit code unless finish_output changes it.
struct Command {
  const char* name;
  const char* help;
  int (*run)(const std::vector<std::string>& args);
};

// Returns the exit code so that a command can report and leave in one statement, "return
// fail(error)". The message goes to standard error, which keeps standard output for results.
int fail(const std::string& message) {
  std::fprintf(stderr, "grhtool: %s\n", message.c_str());
  return kFailed;
}

// What a command printed is its result (info, --help): output that could
// not be written turns a success into a failure.
int finish_output(int code) {
  // Standard output is buffered, so a full disk may show up only at the flush. The ferror test is
  // needed as well: it remembers a write that failed earlier, which a later successful flush would
  // not report.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return code;
  std::fprintf(stderr, "grhtool: cannot write to standard output: %s\n", std::strerror(errno));
  // A command that had already failed keeps its own code, so a 64 for wrong arguments is not
  // turned into a 1.
  return code == 0 ? kFailed : code;
}

int usage_error(const char* command, const std::string& message) {
  std::fprintf(stderr, "grhtool %s: %s (grhtool %s --help)\n", command, message.c_str(), command);
  return kUsage;
}

// The folder part of a path, used to look for "pal" beside a picture: "data/a.grh" gives "data",
// and a bare "a.grh" gives "." for the current folder.
std::string dir_of(const std::string& path) {
  const size_t slash = path.find_last_of(platform::kFolderSeparators);
  if (slash == std::string::npos) return ".";
  // The root, or on Windows a drive's ("C:/x.png"), stays a root.
  const bool root = slash == 0 || (slash == 2 && path[1] == ':' && platform::is_absolute(path));
  // A root keeps its separator. "/a.grh" has its slash at 0 and gives "/", where cutting before
  // the slash would leave an empty string. "C:/x.png" has it at 2 and gives "C:/", because "C:"
  // alone means the current folder of that drive on Windows.
  return path.substr(0, root ? slash + 1 : slash);
}

// Parses "--zoom N" (1..16) out of args; false on a bad value.
bool take_zoom(std::vector<std::string>& args, int& zoom, std::string& error) {
  // Set before the search, so a command line without --zoom succeeds with a factor of 1.
  zoom = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--zoom") continue;
    if (i + 1 >= args.size()) {
      error = "--zoom needs a number";
      return false;
    }
    char* end = nullptr;
    long z = std::strtol(args[i + 1].c_str(), &end, 10);
    // The end pointer must have reached the terminator, which refuses "4x". An empty string does
    // reach it but parses as 0 and fails the range test, and a number too big for long is clamped
    // by strtol and fails it too.
    if (*end != 0 || z < 1 || z > 16) {
      error = "--zoom takes a whole number from 1 to 16, not \"" + args[i + 1] + "\"";
      return false;
    }
    zoom = static_cast<int>(z);
    // Removes the option and its number, leaving just the file names for the count check in
    // run_topng. The search stops at the first --zoom, so a second one stays in args and is
    // reported by has_stray_option.
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return true;
}

// Has three outcomes: true when the option was found and removed with its value, false with bad
// set when it is the last argument and has no value, and false with bad clear when it is absent.
// In the last two cases value is left as the caller set it.
bool take_option(std::vector<std::string>& args, const std::string& name, std::string& value, bool& bad) {
  bad = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) {
      bad = true;
      return false;
    }
    value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return false;
}

// Must run after the known options have been taken out, since it objects to whatever still starts
// with a dash. A lone "-" passes as a file name. A file whose name begins with a dash has to be
// written with its folder, as in "./-a.grh".
bool has_stray_option(const std::vector<std::string>& args, std::string& which) {
  for (const std::string& a : args)
    if (a.size() > 1 && a[0] == '-') {
      which = a;
      return true;
    }
  return false;
}

// The palette for a picture: --pal, else "pal" beside it.
bool palette_for(const std::string& picture, const std::string& given, std::array<uint8_t, 768>& dac,
                 std::string& error) {
  // A palette named by the user is final: if it cannot be read the command fails and does not fall
  // back to the one beside the picture.
  if (!given.empty()) return grht::read_pal(given, dac, error);
  bool missing = false;
  if (grht::read_dir_pal(dir_of(picture), dac, missing, error)) return true;
  // Replaces the message only when there is no palette at all. If one exists but could not be
  // read, the reader's own error is passed on.
  if (missing) error = "no palette: there is no \"pal\" beside " + picture + "; give one with --pal PAL";
  return false;
}

// ---- info ------------------------------------------------------------------------
int run_info(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage_error("info", "give one GRH file");
  Grh g;
  std::string error;
  if (!grht::read_grh(args[0], g, error)) return fail(error);
  const pack::Pic& p = g.pic;
  std::printf("%s: GRH picture %d x %d (%d bytes)\n", args[0].c_str(), p.w, p.h, grht::kHeader + p.w * p.h);
  int used = static_cast<int>(std::count_if(g.reserved.begin(), g.reserved.end(), [](uint8_t b) { return b != 0; }));
  if (used)
    std::printf("reserved bytes: used (%d of 296 are not zero; topng carries them in a PNG text chunk)\n", used);
  else
    std::printf("reserved bytes: unused (all zero)\n");
  bool seen[256] = {};
  // Marks each index that occurs, so the listing below comes out in ascending order whatever the
  // order of the pixels.
  for (uint8_t v : p.px) seen[v] = true;
  std::string list;
  int count = 0;
  // Joins neighbouring indices into ranges: pixels using 0, 3, 4 and 5 are listed as "0, 3-5" with
  // a count of 4. A picture without pixels gives a count of 0 and an empty list.
  for (int c = 0; c < 256; ++c) {
    if (!seen[c]) continue;
    int e = c;
    while (e + 1 < 256 && seen[e + 1]) ++e;
    if (!list.empty()) list += ", ";
    list += std::to_string(c);
    if (e > c) list += "-" + std::to_string(e);
    count += e - c + 1;
    // Jumps to the end of the run just listed; the loop's own increment then moves past it.
    c = e;
  }
  std::printf("colours used: %d: %s\n", count, list.c_str());
  return 0;
}

// ---- topng -----------------------------------------------------------------------
int run_topng(const std::vector<std::string>& in) {
  // A copy, because taking out the options erases elements and the caller's list is const.
  std::vector<std::string> args = in;
  std::string pal, error, stray;
  bool bad = false;
  // The result can be ignored: without --pal, pal stays empty, and palette_for takes that as a
  // request for the file beside the picture.
  take_option(args, "--pal", pal, bad);
  if (bad) return usage_error("topng", "--pal needs a palette file");
  int zoom = 1;
  if (!take_zoom(args, zoom, error)) return usage_error("topng", error);
  if (has_stray_option(args, stray)) return usage_error("topng", "unknown option " + stray);
  if (args.size() != 2) return usage_error("topng", "give a GRH file and the PNG to write");
  Grh g;
  if (!grht::read_grh(args[0], g, error)) return fail(error);
  const pack::Pic& p = g.pic;
  if (p.w == 0 || p.h == 0)
    return fail(args[0] + ": empty picture (" + std::to_string(p.w) + " x " + std::to_string(p.h) +
                "), nothing to write");
  // Matters for enlargements only, because a GRH has at most 65,235 pixels and so no longer side
  // than that. A picture 5,000 wide at zoom 16 would need 80,000 and is refused here, before any
  // memory is taken for it.
  if (static_cast<long>(p.w) * zoom > 65535 || static_cast<long>(p.h) * zoom > 65535)
    return fail(args[0] + ": " + std::to_string(p.w) + " x " + std::to_string(p.h) + " is too large to zoom " +
                std::to_string(zoom) + " times (a PNG side stays below 65,536)");
  std::array<uint8_t, 768> dac{};
  if (!palette_for(args[0], pal, dac, error)) return fail(error);
  // The reserved bytes only where frompng can give them back: not in an enlargement.
  std::vector<common::PngText> texts;
  if (zoom == 1 && g.reserved_used())
    texts.push_back({grht::kReservedKeyword, grht::hex_encode(g.reserved.data(), g.reserved.size())});
  pack::Pic zoomed;
  if (zoom > 1) zoomed = pack::scale_nearest(p, zoom);
  if (!grht::write_png(args[1], zoom > 1 ? zoomed : p, dac, texts, error)) return fail(error);
  return 0;
}

// ---- frompng ---------------------------------------------------------------------
int run_frompng(const std::vector<std::string>& args) {
  std::string stray;
  if (has_stray_option(args, stray)) return usage_error("frompng", "unknown option " + stray);
  if (args.size() != 2) return usage_error("frompng", "give an indexed PNG and the GRH file to write");
  common::IndexedImage image;
  std::string error;
  // The size is checked from the PNG's header, before any pixel is decoded.
  if (!common::png_read_indexed(args[0], image, error, grht::kLimit - grht::kHeader - 1,
                                "a GRH picture (300 + width x height must stay below 65,536, so at most 65,235 "
                                "pixels)"))
    return fail(error);
  // The reserved bytes start as zeros, which is what gets written when the PNG has no matching
  // text chunk.
  Grh g;
  g.pic.w = image.width;
  g.pic.h = image.height;
  g.pic.px = std::move(image.pixels);
  auto text = std::find_if(image.texts.begin(), image.texts.end(),
                           [](const common::PngText& t) { return t.keyword == grht::kReservedKeyword; });
  // Two digits for each of the 296 bytes make the 592. A damaged chunk stops the command before
  // write_grh is called, so no file with half-filled reserved bytes is produced.
  if (text != image.texts.end() && !grht::hex_decode(text->text, g.reserved.data(), g.reserved.size()))
    return fail(args[0] + ": its \"" + grht::kReservedKeyword + "\" text is not 592 hexadecimal digits");
  if (!grht::write_grh(args[1], g, error)) return fail(error);
  return 0;
}

// ---- pal -------------------------------------------------------------------------
int luminance(const std::array<uint8_t, 768>& dac, int n) {
  // The weights add up to 100, so 6-bit components give 0 for black up to 6,300 for full white, in
  // whole numbers.
  return 30 * dac[static_cast<size_t>(3 * n)] + 59 * dac[static_cast<size_t>(3 * n + 1)] +
         11 * dac[static_cast<size_t>(3 * n + 2)];
}

// The brightest and darkest entries, for writing on the palette's own colours.
void extremes(const std::array<uint8_t, 768>& dac, int& light, int& dark) {
  // Both searches start from entry 0 and use strict comparisons, so of equally bright entries the
  // lowest number wins, and a palette of one single colour gives 0 for both.
  light = 0;
  dark = 0;
  for (int n = 1; n < 256; ++n) {
    if (luminance(dac, n) > luminance(dac, light)) light = n;
    if (luminance(dac, n) < luminance(dac, dark)) dark = n;
  }
}

int run_pal(const std::vector<std::string>& args) {
  std::string stray;
  if (has_stray_option(args, stray)) return usage_error("pal", "unknown option " + stray);
  if (args.size() != 2) return usage_error("pal", "give a palette file and the PNG to write");
  std::array<uint8_t, 768> dac{};
  std::string error;
  if (!grht::read_pal(args[0], dac, error)) return fail(error);
  int light = 0, dark = 0;
  extremes(dac, light, dark);
  const int cw = 26, ch = 18;
  // The sheet is 416 x 288, 16 cells of 26 x 18 each way. It starts out filled with the darkest
  // colour, which stays visible as the grid because the swatches are one pixel smaller on every
  // side.
  pack::Pic p(16 * cw, 16 * ch, static_cast<uint8_t>(dark));
  for (int n = 0; n < 256; ++n) {
    int x = (n % 16) * cw, y = (n / 16) * ch;
    pack::fill(p, x + 1, y + 1, cw - 2, ch - 2, n);
    // The limit of 1,890 is 30 percent of full white. Pure red (63, 0, 0) comes to exactly 1,890
    // and still gets light digits, while pure green (0, 63, 0) comes to 3,717 and gets dark ones.
    int ink = luminance(dac, n) > 30 * 63 ? dark : light;
    // Subtracting the text width aligns the numbers on the right, whether they have one digit or
    // three.
    pack::small_text(p, x + cw - 2 - pack::small_width(std::to_string(n)), y + ch - 9, std::to_string(n), ink);
  }
  if (!grht::write_png(args[1], p, dac, {}, error)) return fail(error);
  return 0;
}

// ---- sheet -----------------------------------------------------------------------
bool is_picture_name(const std::string& name) {
  std::string l = name;
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // More than four characters are required, so a file called just ".grh" is not taken for a
  // picture.
  return l == "newfonts" || (l.size() > 4 && l.compare(l.size() - 4, 4, ".grh") == 0);
}

int run_sheet(const std::vector<std::string>& args) {
  std::string stray;
  if (has_stray_option(args, stray)) return usage_error("sheet", "unknown option " + stray);
  if (args.size() != 2) return usage_error("sheet", "give a data directory and the PNG to write");
  const std::string& dir = args[0];
  if (!platform::is_directory(dir)) return fail(dir + ": not a directory");
  std::string error;
  std::array<uint8_t, 768> dac{};
  bool missing = false;
  if (!grht::read_dir_pal(dir, dac, missing, error))
    return fail(missing ? dir + ": no \"pal\" in the directory" : error);

  struct Item {
    std::string name;
    Grh g;
  };
  std::vector<Item> items;
  int skipped = 0;
  std::vector<std::string> names, listed;
  if (platform::list_folder(dir, listed))
    for (const std::string& n : listed) {
      // A regular file or a link to one.
      if (!is_picture_name(n)) continue;
      // Opened just to find out whether it is a regular file and closed at once; read_grh gets the
      // path again later. A folder named "x.grh" is thus passed over silently and does not count
      // as a failure.
      if (std::FILE* f = platform::open_regular_file((dir + "/" + n).c_str())) {
        std::fclose(f);
        names.push_back(n);
      }
    }
  // Makes the sheet independent of the order in which the system lists the folder. The stable sort
  // by height further down relies on it to keep equal heights in name order.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    Item item{n, {}};
    if (!grht::read_grh(dir + "/" + n, item.g, error)) {
      // One bad file does not stop the sheet. It is named here and counted, and the count decides
      // the exit code at the end.
      std::fprintf(stderr, "grhtool: %s (left out of the sheet)\n", error.c_str());
      ++skipped;
      continue;
    }
    // Pictures with an empty side are dropped without a message and are not counted as skipped,
    // since they were read correctly.
    if (item.g.pic.w > 0 && item.g.pic.h > 0) items.push_back(std::move(item));
  }
  if (items.empty()) return fail(dir + ": no GRH pictures to show");
  // Tallest first, then by name; shelves of at most 1000 pixels.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.g.pic.h > b.g.pic.h; });
  const int gap = 8, label = 10, max_w = 1000;
  struct Place {
    int x, y;
  };
  // Runs parallel to items, index for index. The places are worked out before anything is drawn
  // because the size of the sheet must be known to create it.
  std::vector<Place> at;
  int x = gap, y = gap, shelf = 0, width = 0;
  for (const Item& it : items) {
    const pack::Pic& p = it.g.pic;
    int w = std::max(p.w, pack::small_width(it.name + " " + std::to_string(p.w) + "x" + std::to_string(p.h)));
    // An item 200 wide takes 210 with frame and gap, so four fit at x = 8, 218, 428 and 638, and
    // the fifth would end at 1,050 and opens a new shelf. The test on x lets the first item of a
    // shelf stand even if it is too wide alone, so the sheet can exceed max_w.
    if (x > gap && x + w + 2 > max_w) {
      x = gap;
      y += shelf + gap;
      shelf = 0;
    }
    at.push_back({x, y});
    x += w + 2 + gap;
    width = std::max(width, x);
    shelf = std::max(shelf, label + p.h + 2);
  }
  int height = y + shelf + gap;
  int light = 0, dark = 0;
  extremes(dac, light, dark);
  // A neutral dark grey background if the palette has one.
  int back = dark, best = 1 << 30;
  for (int n = 0; n < 256; ++n) {
    int r = dac[static_cast<size_t>(3 * n)], g = dac[static_cast<size_t>(3 * n + 1)],
        b = dac[static_cast<size_t>(3 * n + 2)];
    // Squared distance from the dark grey (12, 12, 14), plus a penalty for components that differ
    // from one another. An even (12, 12, 12) scores 4 and beats (12, 12, 14) itself, which scores
    // 8; a reddish (20, 12, 14) scores 104.
    int d = (r - 12) * (r - 12) + (g - 12) * (g - 12) + (b - 14) * (b - 14) + 4 * (std::abs(r - g) + std::abs(g - b));
    if (d < best) {
      best = d;
      back = n;
    }
  }
  pack::Pic sheet(width, height, static_cast<uint8_t>(back));
  for (size_t i = 0; i < items.size(); ++i) {
    const pack::Pic& p = items[i].g.pic;
    int px = at[i].x, py = at[i].y;
    pack::small_text(sheet, px, py, items[i].name + " " + std::to_string(p.w) + "x" + std::to_string(p.h), light);
    pack::frame(sheet, px, py + label, p.w + 2, p.h + 2, light);
    pack::blit(sheet, p, px + 1, py + label + 1, -1);
  }
  if (!grht::write_png(args[1], sheet, dac, {}, error)) return fail(error);
  // The sheet has been written by now, but the exit code still tells a script that it is
  // incomplete.
  if (skipped) {
    std::fprintf(stderr, "grhtool: %d file(s) could not be read and were left out\n", skipped);
    return kFailed;
  }
  return 0;
}

// A new command needs a row here and a line in kTopHelp, which is a separate text.
const Command kCommands[] = {
    {"info",
     "usage: grhtool info FILE\n"
     "Prints the width and height of a GRH picture, whether its 296 reserved\n"
     "header bytes are used, and the palette entries its pixels use.\n",
     run_info},
    {"topng",
     "usage: grhtool topng FILE OUT.png [--pal PAL] [--zoom N]\n"
     "Writes the GRH picture FILE as an 8-bit indexed PNG whose 256 colours\n"
     "come from PAL, by default the \"pal\" file beside FILE (6-bit values\n"
     "scaled to 8 bits). Pixel values stay palette indices. Reserved header\n"
     "bytes that are not zero travel in a PNG text chunk (\"GRH reserved\"),\n"
     "so that frompng gives back the same file. --zoom N enlarges N times\n"
     "(for looking only; no text chunk then).\n",
     run_topng},
    {"frompng",
     "usage: grhtool frompng IN.png OUT.grh\n"
     "Writes an indexed (palette) PNG as a GRH picture, keeping each pixel's\n"
     "palette index; the PNG's own colours are not used. Refuses PNGs that are\n"
     "not indexed and pictures too large for a GRH file (300 + width x height\n"
     "must stay below 65,536). Reserved header bytes come from the PNG's\n"
     "\"GRH reserved\" text chunk if it has one, else they are zero.\n",
     run_frompng},
    {"pal",
     "usage: grhtool pal PAL OUT.png\n"
     "Draws the 256 colours of the palette file PAL as a numbered swatch grid.\n",
     run_pal},
    {"sheet",
     "usage: grhtool sheet DIR OUT.png\n"
     "Draws every picture of a data directory (every .GRH file and newfonts)\n"
     "with its name and size on one contact sheet, in the directory's \"pal\".\n"
     "Files that cannot be read are named on standard error and left out\n"
     "(exit code 1).\n",
     run_sheet},
};

}  // namespace

int main(int argc, char** argv) {
  platform::open_standard_streams();
  platform::utf8_arguments(argc, argv);
  // The count is tested first, because without arguments argv[1] is not a string to compare. Help
  // that was asked for goes to standard output with code 0; a call without a command gets the same
  // text on standard error with code 64.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    std::fputs(kTopHelp, argc < 2 ? stderr : stdout);
    return argc < 2 ? kUsage : finish_output(0);
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("grhtool %s\n", FIGHTFRONT_VERSION);
    return finish_output(0);
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    std::vector<std::string> args(argv + 2, argv + argc);
    // A help switch anywhere after the command wins over the other arguments, so "topng a.grh
    // b.png -h" prints the help and writes nothing.
    for (const std::string& a : args)
      if (a == "--help" || a == "-h") {
        std::fputs(c.help, stdout);
        return finish_output(0);
      }
    return finish_output(c.run(args));
  }
  std::fprintf(stderr, "grhtool: unknown command \"%s\"\n%s", argv[1], kTopHelp);
  return kUsage;
}
