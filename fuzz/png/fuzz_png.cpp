// Any bytes as a PNG to import (grhtool frompng reads through this): no
// crash, no read outside a buffer, no allocation beyond libpng's limits.
// An accepted picture is indexed, its pixels inside its palette, and
// written out again and read back it is the same picture with the same
// texts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png.h"

namespace {

std::string input_name, output_name;

bool set_up() {
  char dir[] = "/tmp/fuzz_png_XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  input_name = std::string(dir) + "/in.png";
  output_name = std::string(dir) + "/out.png";
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  (void)ready;
  std::FILE* f = std::fopen(input_name.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  common::IndexedImage image;
  std::string error;
  if (!common::png_read_indexed(input_name, image, error)) {
    if (error.rfind(input_name + ": ", 0) != 0) std::abort();
    return 0;
  }
  const size_t colours = image.palette.size() / 3;
  if (image.width < 1 || image.height < 1 || colours < 1 || colours > 256 || image.palette.size() % 3 != 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    std::abort();
  for (uint8_t p : image.pixels)
    if (p >= colours) std::abort();
  if (image.width > 65535 || image.height > 65535) return 0;  // more than a write takes
  // Texts the writer would refuse (keywords libpng alters, NUL bytes) are
  // checked by the writer's own tests; here only what it takes.
  if (!common::png_write_indexed(output_name, image.width, image.height, image.pixels.data(), image.palette.data(),
                                 static_cast<int>(colours), image.texts))
    return 0;
  common::IndexedImage again;
  if (!common::png_read_indexed(output_name, again, error) || again.width != image.width ||
      again.height != image.height || again.pixels != image.pixels || again.palette != image.palette ||
      again.texts.size() != image.texts.size())
    std::abort();
  for (size_t i = 0; i < image.texts.size(); ++i)
    if (again.texts[i].keyword != image.texts[i].keyword || again.texts[i].text != image.texts[i].text) std::abort();
  return 0;
}
