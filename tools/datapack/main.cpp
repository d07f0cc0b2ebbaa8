// datapack OUTDIR: writes the game's own data pack (pictures, palette, font,
// roster, sound effects) into OUTDIR, the same bytes on every run;
// datapack --icons DIR: the game's icon, painted from the pack's art;
// datapack --web-icons DIR: the same for the web page.
//
// Exit codes: 0 written, 1 a file could not be written, 64 wrong arguments.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "icon.h"
#include "pack.h"
#include "streams.h"
#include "version.h"

namespace {

void usage(std::FILE* to) {
  std::fputs(
      "usage: datapack OUTDIR\n"
      "       datapack --checksum\n"
      "       datapack --icons DIR\n"
      "       datapack --web-icons DIR\n"
      "       datapack --version\n"
      "Writes the data pack (pal, newfonts, the GRH pictures, data.dat and\n"
      "b1..b3.wav) into OUTDIR, creating it if needed. The output is the same\n"
      "byte for byte on every run. --checksum prints the pack's FNV-1a 64-bit\n"
      "checksum (name, size and bytes of every file in name order). --icons\n"
      "writes the game's icon, painted from the pack's art, as DIR/NxN/apps/\n"
      "fightfront.png for N = 16, 22, 24, 32, 48, 64, 128, 256. --web-icons\n"
      "writes the web page's: DIR/favicon.png (32), icon-192.png, icon-512.png\n"
      "and icon-maskable.png (512).\n"
      "Exit codes: 0 done, 1 a file could not be written, 64 wrong arguments.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  platform::open_standard_streams();
  platform::utf8_arguments(argc, argv);
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("datapack %s\n", FIGHTFRONT_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--checksum") == 0) {
    std::printf("%016" PRIx64 "\n", pack::pack_checksum(pack::build_pack()));
    return 0;
  }
  if (argc == 3 && (std::strcmp(argv[1], "--icons") == 0 || std::strcmp(argv[1], "--web-icons") == 0)) {
    std::string error;
    const bool web = std::strcmp(argv[1], "--web-icons") == 0;
    if (!(web ? pack::write_web_icons(argv[2], error) : pack::write_icons(argv[2], error))) {
      std::fprintf(stderr, "datapack: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    usage(stderr);
    return 64;
  }
  std::string error;
  if (!pack::write_pack(argv[1], error)) {
    std::fprintf(stderr, "datapack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
