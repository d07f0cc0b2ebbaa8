// Indexed PNG files: round trips, the DAC's 6-to-8-bit scaling, small bit
// depths, and files that are not indexed PNGs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "libpng_api.h"
#include "png.h"

namespace {

class Png : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mkdtemp(dir_), nullptr); }
  void TearDown() override {
    for (const std::string& f : made_) std::remove(f.c_str());
    rmdir(dir_);
  }
  std::string path(const std::string& name) {
    made_.push_back(std::string(dir_) + "/" + name);
    return made_.back();
  }
  void write_bytes(const std::string& file, const std::string& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string read_bytes(const std::string& file) {
    std::string out;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      std::fclose(f);
    }
    return out;
  }

  char dir_[32] = "/tmp/png_testXXXXXX";
  std::vector<std::string> made_;
};

// Writes a PNG with libpng directly, in a colour type and depth of choice;
// rows are given one value a pixel.
bool write_raw_png(const std::string& file, int w, int h, int depth, int colour_type,
                   const std::vector<uint8_t>& values, int palette_size) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
  std::vector<png_bytep> row_ptrs(static_cast<size_t>(h));
  const int channels = colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
  for (int y = 0; y < h; ++y) {
    rows[y].assign(static_cast<size_t>(w * channels * 2), 0);
    for (int x = 0; x < w; ++x) {
      const uint8_t v = values[static_cast<size_t>(y * w + x)];
      if (depth == 8) {
        for (int c = 0; c < channels; ++c) rows[y][static_cast<size_t>(x * channels + c)] = v;
      } else {
        const int per_byte = 8 / depth;
        const int shift = 8 - depth * (x % per_byte + 1);
        rows[y][static_cast<size_t>(x / per_byte)] |= static_cast<uint8_t>(v << shift);
      }
    }
    row_ptrs[y] = rows[y].data();
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(static_cast<size_t>(palette_size > 0 ? palette_size : 1));
  for (int i = 0; i < palette_size; ++i)
    palette[i] = {static_cast<png_byte>(i * 3), static_cast<png_byte>(i * 5), static_cast<png_byte>(255 - i)};
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), palette_size);
  png_write_info(png, info);
  png_write_image(png, row_ptrs.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

TEST(DacScaling, SixBitsToEightRounded) {
  const uint8_t dac6[] = {0, 1, 2, 31, 32, 62, 63, 0x40 | 5};
  uint8_t rgb8[9] = {};
  common::dac_to_rgb8(dac6, rgb8, 2);  // 6 of the 8 values: two entries
  const uint8_t want[] = {0, 4, 8, 125, 130, 251};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb8[i], want[i]) << i;
  common::dac_to_rgb8(dac6 + 5, rgb8, 1);
  EXPECT_EQ(rgb8[0], 251);
  EXPECT_EQ(rgb8[1], 255);
  EXPECT_EQ(rgb8[2], 20);  // only the low six bits count
  for (unsigned v = 0; v < 64; ++v) {
    uint8_t in[3] = {static_cast<uint8_t>(v), 0, 0}, out[3];
    common::dac_to_rgb8(in, out, 1);
    EXPECT_NEAR(out[0], v * 255.0 / 63.0, 0.5) << v;
  }
}

TEST_F(Png, WriteThenReadGivesTheSamePicture) {
  const int w = 37, h = 11, colours = 200;
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) % colours);
  std::vector<uint8_t> palette(colours * 3);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 13);
  const std::string file = path("pic.png");
  ASSERT_TRUE(common::png_write_indexed(file, w, h, pixels.data(), palette.data(), colours));

  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(file, image, error)) << error;
  EXPECT_EQ(image.width, w);
  EXPECT_EQ(image.height, h);
  EXPECT_EQ(image.pixels, pixels);
  EXPECT_EQ(image.palette, palette);
}

TEST_F(Png, WriteRefusesIndicesPastThePaletteAndBadSizes) {
  const uint8_t pixels[4] = {0, 1, 2, 3};
  const uint8_t palette[9] = {};
  EXPECT_FALSE(common::png_write_indexed(path("a.png"), 2, 2, pixels, palette, 3));
  EXPECT_FALSE(common::png_write_indexed(path("b.png"), 0, 2, pixels, palette, 3));
  EXPECT_FALSE(common::png_write_indexed(path("c.png"), 2, 2, pixels, palette, 0));
  EXPECT_FALSE(common::png_write_indexed(std::string(dir_) + "/none/d.png", 1, 1, pixels, palette, 3));
}

TEST_F(Png, SmallBitDepthsExpandToOneIndexAByte) {
  for (int depth : {1, 2, 4, 8}) {
    const int w = 13, h = 3, colours = 1 << depth;
    std::vector<uint8_t> values(static_cast<size_t>(w * h));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>((i * 5 + 1) % colours);
    const std::string file = path("d" + std::to_string(depth) + ".png");
    ASSERT_TRUE(write_raw_png(file, w, h, depth, PNG_COLOR_TYPE_PALETTE, values, colours));
    common::IndexedImage image;
    std::string error;
    ASSERT_TRUE(common::png_read_indexed(file, image, error)) << depth << ": " << error;
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.pixels, values) << depth;
    ASSERT_EQ(image.palette.size(), static_cast<size_t>(colours * 3));
    EXPECT_EQ(image.palette[3 * (colours - 1) + 2], 255 - (colours - 1));
  }
}

TEST_F(Png, RejectsWhatIsNotAnIndexedPng) {
  common::IndexedImage image;
  std::string error;

  const std::string rgb = path("rgb.png");
  ASSERT_TRUE(write_raw_png(rgb, 4, 4, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(16, 9), 0));
  EXPECT_FALSE(common::png_read_indexed(rgb, image, error));
  EXPECT_NE(error.find("not an indexed"), std::string::npos) << error;
  EXPECT_EQ(error.rfind(rgb + ": ", 0), 0u) << error;

  const std::string grey = path("grey.png");
  ASSERT_TRUE(write_raw_png(grey, 4, 4, 8, PNG_COLOR_TYPE_GRAY, std::vector<uint8_t>(16, 9), 0));
  EXPECT_FALSE(common::png_read_indexed(grey, image, error));
  EXPECT_NE(error.find("not an indexed"), std::string::npos) << error;

  const std::string text = path("text.png");
  write_bytes(text, "hello, this is no picture");
  EXPECT_FALSE(common::png_read_indexed(text, image, error));
  EXPECT_EQ(error, text + ": not a PNG file");

  // Index 3 in a palette of 2: a broken file must not hand out index 3.
  const std::string past = path("past.png");
  ASSERT_TRUE(write_raw_png(past, 2, 1, 2, PNG_COLOR_TYPE_PALETTE, {0, 3}, 2));
  EXPECT_FALSE(common::png_read_indexed(past, image, error));
  EXPECT_NE(error.find("past the palette"), std::string::npos) << error;

  EXPECT_FALSE(common::png_read_indexed(path("missing.png"), image, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(Png, TruncatedAndDamagedFilesFailCleanly) {
  const std::string good = path("good.png");
  std::vector<uint8_t> pixels(64 * 64);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31);
  std::vector<uint8_t> palette(256 * 3, 7);
  ASSERT_TRUE(common::png_write_indexed(good, 64, 64, pixels.data(), palette.data(), 256));
  const std::string bytes = read_bytes(good);
  ASSERT_GT(bytes.size(), 100u);
  common::IndexedImage image;
  std::string error;
  for (size_t cut : {size_t{8}, size_t{20}, size_t{40}, bytes.size() / 2, bytes.size() - 13}) {
    const std::string file = path("cut" + std::to_string(cut) + ".png");
    write_bytes(file, bytes.substr(0, cut));
    EXPECT_FALSE(common::png_read_indexed(file, image, error)) << cut;
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
  }
  std::string damaged = bytes;
  damaged[bytes.size() / 2] = static_cast<char>(damaged[bytes.size() / 2] ^ 0x55);
  const std::string file = path("damaged.png");
  write_bytes(file, damaged);
  EXPECT_FALSE(common::png_read_indexed(file, image, error));
}

}  // namespace
