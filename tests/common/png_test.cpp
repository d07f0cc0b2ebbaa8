// Indexed PNG files: round trips, text chunks, the DAC's 6-to-8-bit scaling,
// small bit depths, files that are not indexed PNGs and hostile ones.
#include "png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "libpng_api.h"
#include "temp_dir.h"
#include "test_system.h"

namespace {

class Png : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  // This returns void because ASSERT_NE needs a void function. A failed open leaves only this
  // helper, not the test that called it.
  void write_bytes(const std::string& file, const std::string& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A file that cannot be opened gives an empty string, the same as an empty file, so callers
  // notice it only through what they then look for.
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

  fftest::TempDir dir_;
};

// Where write_raw_png puts its texts, and how.
struct RawTexts {
  std::vector<common::PngText> texts;
  // One setting serves all the texts of a file, so plain and compressed texts cannot be mixed in
  // one call.
  int compression = PNG_TEXT_COMPRESSION_NONE;
  bool after_pixels = false;  // after the picture data instead of before
};

// Writes a PNG with libpng directly, in a colour type and depth of choice;
// rows are given one value a pixel.
bool write_raw_png(const std::string& file, int w, int h, int depth, int colour_type,
                   const std::vector<uint8_t>& values, int palette_size, const RawTexts& raw = {}) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  // With no error callbacks given, libpng uses its own: it prints the message and jumps to the
  // setjmp point below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The rows own the bytes and row_ptrs only points into them, so no row may be resized once its
  // pointer has been taken.
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
  std::vector<png_bytep> row_ptrs(static_cast<size_t>(h));
  // Grey and palette pictures have one channel. For RGB the single value is repeated in all three,
  // which gives a grey shade.
  const int channels = colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
  for (int y = 0; y < h; ++y) {
    // The zero fill matters: small depths OR their pixels into the byte, and the unused bits at
    // the end of a row stay 0. The size is more than any depth used here needs.
    rows[y].assign(static_cast<size_t>(w * channels * 2), 0);
    for (int x = 0; x < w; ++x) {
      const uint8_t v = values[static_cast<size_t>(y * w + x)];
      if (depth == 8) {
        for (int c = 0; c < channels; ++c) rows[y][static_cast<size_t>(x * channels + c)] = v;
      } else {
        const int per_byte = 8 / depth;
        // PNG packs the leftmost pixel into the highest bits. At depth 2, pixel 1 gets shift 8 - 2
        // * 2 = 4, so a value of 3 becomes 0x30 in byte 0.
        const int shift = 8 - depth * (x % per_byte + 1);
        rows[y][static_cast<size_t>(x / per_byte)] |= static_cast<uint8_t>(v << shift);
      }
    }
    row_ptrs[y] = rows[y].data();
  }
  // Errors in the libpng calls below come back here as a second return from setjmp, so the cleanup
  // for all of them is in this one place.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // There is at least one entry even when palette_size is 0, so the vector is never empty.
  std::vector<png_color> palette(static_cast<size_t>(palette_size > 0 ? palette_size : 1));
  // Each entry differs from the others in its blue value, and red and green wrap at 256: entry 100
  // is (44, 244, 155). Tests work out the colours they expect from this formula.
  for (int i = 0; i < palette_size; ++i)
    palette[i] = {static_cast<png_byte>(i * 3), static_cast<png_byte>(i * 5), static_cast<png_byte>(255 - i)};
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), palette_size);
  std::vector<png_text> texts(raw.texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i].compression = raw.compression;
    // png_text has non-const pointers, hence the casts. The strings belong to the caller's
    // RawTexts, which outlives the whole write.
    texts[i].key = const_cast<char*>(raw.texts[i].keyword.c_str());
    texts[i].text = const_cast<char*>(raw.texts[i].text.c_str());
    texts[i].text_length = raw.texts[i].text.size();
  }
  // png_write_info writes the texts that are set by then. Those set after the image are left for
  // png_write_end, which puts them behind the picture data.
  if (!raw.after_pixels && !texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_info(png, info);
  png_write_image(png, row_ptrs.data());
  if (raw.after_pixels && !texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

TEST(DacScaling, SixBitsToEightRounded) {
  const uint8_t dac6[] = {0, 1, 2, 31, 32, 62, 63, 0x40 | 5};
  uint8_t rgb8[9] = {};
  common::dac_to_rgb8(dac6, rgb8, 2);  // 6 of the 8 values: two entries
  // Each value is v * 255 / 63, rounded: 31 gives 125.48 and so 125, while 32 gives 129.52 and so
  // 130. Cutting off the fraction would turn 62 (250.95) into 250.
  const uint8_t want[] = {0, 4, 8, 125, 130, 251};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb8[i], want[i]) << i;
  // The entry starts at 62, so its bytes are 62, 63 and 0x45. The last counts as 5 and gives 20.
  common::dac_to_rgb8(dac6 + 5, rgb8, 1);
  EXPECT_EQ(rgb8[0], 251);
  EXPECT_EQ(rgb8[1], 255);
  EXPECT_EQ(rgb8[2], 20);  // only the low six bits count
  // v * 255 / 63 equals v * 85 / 21, which never falls exactly on a half. Just one integer is
  // within 0.5 of it, so the tolerance allows only the nearest value.
  for (unsigned v = 0; v < 64; ++v) {
    uint8_t in[3] = {static_cast<uint8_t>(v), 0, 0}, out[3];
    common::dac_to_rgb8(in, out, 1);
    EXPECT_NEAR(out[0], v * 255.0 / 63.0, 0.5) << v;
  }
}

TEST_F(Png, WriteThenReadGivesTheSamePicture) {
  const int w = 37, h = 11, colours = 200;
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
  // The remainder keeps each index below the palette's 200 entries. As 7 and 200 share no factor,
  // the 407 pixels use all of them.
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
  // Four pixels use indices 0 to 3, but three entries allow only 0 to 2.
  EXPECT_FALSE(common::png_write_indexed(path("a.png"), 2, 2, pixels, palette, 3));
  EXPECT_FALSE(common::png_write_indexed(path("b.png"), 0, 2, pixels, palette, 3));
  EXPECT_FALSE(common::png_write_indexed(path("c.png"), 2, 2, pixels, palette, 0));
  // The picture itself is valid here, one pixel of index 0, so only the folder that does not exist
  // can make the write fail.
  EXPECT_FALSE(common::png_write_indexed(dir_.file("none/d.png"), 1, 1, pixels, palette, 3));
}

TEST_F(Png, SmallBitDepthsExpandToOneIndexAByte) {
  for (int depth : {1, 2, 4, 8}) {
    // A width of 13 makes rows end in the middle of a byte at depths 1, 2 and 4, so a reader that
    // took padding bits for pixels would fail. The palette has every entry the depth can index.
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
    // This is the blue byte of the last entry. At depth 4 that is entry 15, byte 47, with the
    // value 240.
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
  // Messages begin with the path of the file, so a user can tell which one was refused.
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
  // Two bits can store a 3 although the palette has only entries 0 and 1, so the depth alone does
  // not keep the index in range.
  ASSERT_TRUE(write_raw_png(past, 2, 1, 2, PNG_COLOR_TYPE_PALETTE, {0, 3}, 2));
  EXPECT_FALSE(common::png_read_indexed(past, image, error));
  EXPECT_NE(error.find("past the palette"), std::string::npos) << error;

  EXPECT_FALSE(common::png_read_indexed(path("missing.png"), image, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(Png, TruncatedAndDamagedFilesFailCleanly) {
  const std::string good = path("good.png");
  std::vector<uint8_t> pixels(64 * 64);
  // Multiplying by 31 modulo 256 reaches every index, so the picture needs the full palette of
  // 256.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31);
  std::vector<uint8_t> palette(256 * 3, 7);
  ASSERT_TRUE(common::png_write_indexed(good, 64, 64, pixels.data(), palette.data(), 256));
  const std::string bytes = read_bytes(good);
  ASSERT_GT(bytes.size(), 100u);
  common::IndexedImage image;
  std::string error;
  // The cuts fall at different places: 8 leaves only the signature, 20 ends inside the IHDR chunk,
  // and 40 ends in the header of the chunk after it. IEND takes 12 bytes, so cutting 13 also
  // removes the last CRC byte of the chunk before it.
  for (size_t cut : {size_t{8}, size_t{20}, size_t{40}, bytes.size() / 2, bytes.size() - 13}) {
    const std::string file = path("cut" + std::to_string(cut) + ".png");
    write_bytes(file, bytes.substr(0, cut));
    EXPECT_FALSE(common::png_read_indexed(file, image, error)) << cut;
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
  }
  std::string damaged = bytes;
  // XOR with 0x55 changes the byte whatever its value was, so the damage is certain without
  // knowing what the compressor wrote.
  damaged[bytes.size() / 2] = static_cast<char>(damaged[bytes.size() / 2] ^ 0x55);
  const std::string file = path("damaged.png");
  write_bytes(file, damaged);
  EXPECT_FALSE(common::png_read_indexed(file, image, error));
}

TEST_F(Png, TextChunksTravelWithThePicture) {
  const uint8_t pixels[6] = {0, 1, 2, 2, 1, 0};
  const uint8_t palette[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The texts cover a long value, spaces and a line break, an empty value, and bytes above 127 in
  // both keyword and text.
  const std::vector<common::PngText> texts = {{"GRH reserved", std::string(592, 'a')},
                                              {"Comment", "two words, and\nlines"},
                                              {"Author", ""},
                                              {std::string("Se\xF1or"), "Latin-1 \xE9t\xE9"}};
  const std::string file = path("texts.png");
  ASSERT_TRUE(common::png_write_indexed(file, 3, 2, pixels, palette, 3, texts));
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(file, image, error)) << error;
  // This must stop the test on a mismatch, because the loop below indexes image.texts by the size
  // of the list that was written.
  ASSERT_EQ(image.texts.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(image.texts[i].keyword, texts[i].keyword) << i;
    EXPECT_EQ(image.texts[i].text, texts[i].text) << i;
  }
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(pixels, pixels + 6));
  // Plain tEXt chunks, ahead of the picture data.
  const std::string bytes = read_bytes(file);
  // The keyword directly follows the chunk type, so this string exists only in an uncompressed
  // chunk. If it were missing, find would return npos, the largest value, and the comparison would
  // fail.
  EXPECT_LT(bytes.find("tEXtComment"), bytes.find("IDAT"));

  // Texts after the picture data, and compressed ones, are read as well.
  const std::string late = path("late.png");
  const RawTexts after = {
      {{"GRH reserved", "00ff"}, {"Note", std::string(3000, 'x')}}, PNG_TEXT_COMPRESSION_zTXt, true};
  ASSERT_TRUE(write_raw_png(late, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1}, 2, after));
  ASSERT_TRUE(common::png_read_indexed(late, image, error)) << error;
  // The image still held the four texts of the first file, so a count of 2 also shows that a read
  // replaces old texts and does not add to them.
  ASSERT_EQ(image.texts.size(), 2u);
  EXPECT_EQ(image.texts[0].text, "00ff");
  EXPECT_EQ(image.texts[1].text, std::string(3000, 'x'));
  EXPECT_GT(read_bytes(late).find("zTXt"), read_bytes(late).find("IDAT"));

  // Keywords libpng would trim or shorten, and texts with a NUL, are refused.
  for (const common::PngText& bad :
       {common::PngText{"", "x"}, common::PngText{std::string(80, 'k'), "x"}, common::PngText{" lead", "x"},
        common::PngText{"trail ", "x"}, common::PngText{"two  spaces", "x"}, common::PngText{"tab\tkey", "x"},
        common::PngText{"key", std::string("nul\0inside", 10)}}) {
    // The NUL text in the list is given with its length of 10, since a plain literal would end at
    // the NUL and be accepted as "nul".
    const std::string refused = path("refused.png");
    EXPECT_FALSE(common::png_write_indexed(refused, 3, 2, pixels, palette, 3, {bad})) << bad.keyword;
    // A refused write must leave no file under the target name.
    EXPECT_NE(access(refused.c_str(), F_OK), 0) << bad.keyword;
  }
  // 79 characters is the longest keyword PNG allows, one less than the 80 refused above.
  EXPECT_TRUE(common::png_write_indexed(path("longest.png"), 3, 2, pixels, palette, 3, {{std::string(79, 'k'), "x"}}));
}

TEST_F(Png, HugeChunksAreRefusedBeforeTheyAreRead) {
  const uint8_t pixels[4] = {0, 1, 1, 0};
  const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
  common::IndexedImage image;
  std::string error;
  // A real text of half a megabyte is read; one of two is more than a
  // picture's text may hold, although libpng on its own would take it (and
  // png_write_indexed does not write it).
  const std::string half = path("half.png"), two = path("two.png");
  ASSERT_TRUE(common::png_write_indexed(half, 2, 2, pixels, palette, 2, {{"Big", std::string(512 << 10, 'h')}}));
  EXPECT_TRUE(common::png_read_indexed(half, image, error)) << error;
  EXPECT_FALSE(common::png_write_indexed(two, 2, 2, pixels, palette, 2, {{"Big", std::string(2 << 20, 'h')}}));
  const RawTexts big = {{{"Big", std::string(2 << 20, 'h')}}};
  ASSERT_TRUE(write_raw_png(two, 2, 2, 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 1, 0}, 2, big));
  EXPECT_FALSE(common::png_read_indexed(two, image, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;

  // A small file whose text chunk claims up to 2 GiB: refused at the claim,
  // before a buffer of that size is made (the peak memory of this process
  // stays put), not by running out of memory or of file.
  ASSERT_TRUE(common::png_write_indexed(path("small.png"), 2, 2, pixels, palette, 2));
  const std::string small = read_bytes(path("small.png"));
  // find gives the place of the chunk type. The chunk starts 4 bytes earlier with its length, and
  // a new chunk must go in before that.
  const size_t idat = small.find("IDAT") - 4;
  const long peak_kib = fftest::peak_memory_kib();
  // The claims are 3 MiB and the largest length PNG permits, 2^31 - 1.
  for (uint32_t claim : {uint32_t{3} << 20, uint32_t{0x7FFFFFFF}}) {
    // PNG lengths are big-endian, so 3 MiB (0x300000) is stored as the bytes 00 30 00 00.
    std::string chunk = {static_cast<char>(claim >> 24), static_cast<char>(claim >> 16), static_cast<char>(claim >> 8),
                         static_cast<char>(claim)};
    chunk += "tEXtBig";
    // The NUL divides keyword from text. Only 64 bytes of text follow and no CRC, so the length is
    // the first thing wrong that a reader meets.
    chunk += std::string(1, '\0') + std::string(64, 'h');
    const std::string file = path("claim" + std::to_string(claim) + ".png");
    write_bytes(file, small.substr(0, idat) + chunk + small.substr(idat));
    EXPECT_FALSE(common::png_read_indexed(file, image, error)) << claim;
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
  }
  // The peak is counted in KiB, so the limit is 64 MiB, far below the larger claim.
  EXPECT_LT(fftest::peak_memory_kib() - peak_kib, 64 << 10);

  // A compressed text that unpacks past the limit: refused as well.
  const std::string bomb = path("bomb.png");
  ASSERT_TRUE(write_raw_png(bomb, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1}, 2,
                            {{{"Bomb", std::string(4 << 20, 'b')}}, PNG_TEXT_COMPRESSION_zTXt, false}));
  // The 4 MiB text must have packed down to a small file, so that the refusal comes from its
  // unpacked size and not from its size on disk.
  EXPECT_LT(read_bytes(bomb).size(), 64u << 10);
  EXPECT_FALSE(common::png_read_indexed(bomb, image, error));
  EXPECT_NE(error.find("zTXt"), std::string::npos) << error;
}

// A chunk with its length and CRC, as a file holds it.
std::string raw_chunk(const std::string& type, const std::string& data) {
  std::string c;
  // The loop over a single value only gives the length a 32-bit name to shift. It is written
  // highest byte first.
  for (uint32_t v : {static_cast<uint32_t>(data.size())})
    for (int s = 24; s >= 0; s -= 8) c += static_cast<char>(v >> s);
  c += type + data;
  // The CRC covers type and data but not the length, hence the offset of 4. A "prVt" chunk holding
  // "data" has a CRC over 8 bytes and takes 16 in all.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), static_cast<uInt>(c.size() - 4));
  for (int s = 24; s >= 0; s -= 8) c += static_cast<char>(crc >> s);
  return c;
}

TEST_F(Png, ChunksOtherThanTextsAreSkippedUnread) {
  // Colour and layout chunks as paint programs add them, here malformed (a
  // 3-byte gAMA, a short pHYs), and a private chunk: none of them matters
  // for an indexed picture, so none fails the read.
  const uint8_t pixels[4] = {0, 1, 1, 0};
  const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
  ASSERT_TRUE(common::png_write_indexed(path("plain.png"), 2, 2, pixels, palette, 2));
  std::string bytes = read_bytes(path("plain.png"));
  // raw_chunk gives each of these a correct CRC, so only their contents are malformed.
  bytes.insert(bytes.find("IDAT") - 4, raw_chunk("gAMA", "abc") + raw_chunk("pHYs", "x") + raw_chunk("prVt", "data"));
  // IEND has no data and takes 12 bytes (length, type and CRC), so this lands just before it,
  // behind the picture data. A tIME chunk should hold 7 bytes, not 2.
  bytes.insert(bytes.size() - 12, raw_chunk("tIME", "no"));
  const std::string file = path("extra.png");
  write_bytes(file, bytes);
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(file, image, error)) << error;
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(pixels, pixels + 4));
  EXPECT_TRUE(image.texts.empty());
}

TEST_F(Png, ADamagedTextChunkFailsTheRead) {
  const uint8_t pixels[1] = {0};
  const uint8_t palette[3] = {};
  const std::string file = path("text.png");
  ASSERT_TRUE(common::png_write_indexed(file, 1, 1, pixels, palette, 1, {{"Key", "0123"}}));
  std::string bytes = read_bytes(file);
  // The text is stored uncompressed, so it can be found and changed in place. The chunk's length
  // stays right and only its CRC no longer fits.
  bytes[bytes.find("0123")] = '9';
  write_bytes(file, bytes);
  common::IndexedImage image;
  std::string error;
  EXPECT_FALSE(common::png_read_indexed(file, image, error));
  EXPECT_NE(error.find("CRC error"), std::string::npos) << error;
}

// The size in the header is checked before any pixel is decoded, with both
// the picture's size and the limit in the message: a header claiming a huge
// picture over a few bytes of data costs nothing.
TEST_F(Png, SizesCheckedFromTheHeaderBeforeDecoding) {
  const uint8_t pixels[4] = {0, 1, 1, 0};
  const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
  ASSERT_TRUE(common::png_write_indexed(path("plain.png"), 2, 2, pixels, palette, 2));
  const std::string plain = read_bytes(path("plain.png"));
  const auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  struct Case {
    uint32_t w, h;
    uint64_t max_pixels;
    const char* says;
  };
  // The first case is one pixel over the limit for a side, and the second does the same check on
  // the height. In the third both sides are small, but 300 * 300 = 90,000 pixels is more than the
  // 65,235 allowed.
  const Case cases[] = {
      {16385, 1, common::kMaxPngPixels, "16385 x 1 is too large for this reader (at most 16,384 pixels a side"},
      {1, 40000, common::kMaxPngPixels, "1 x 40000 is too large for this reader"},
      {300, 300, 65235, "300 x 300 is too large for a GRH picture"},
  };
  const long peak_kib = fftest::peak_memory_kib();
  for (const Case& c : cases) {
    // IHDR: the sizes, 8 bits, indexed, standard compression and filters.
    const std::string ihdr = raw_chunk("IHDR", be32(c.w) + be32(c.h) + std::string("\x08\x03\x00\x00\x00", 5));
    const std::string file = path("claims.png");
    // The new header replaces the old one, which follows the 8-byte signature and takes 25 bytes:
    // 4 for the length, 4 for the type, 13 of data and 4 for the CRC. The rest still belongs to
    // the 2 x 2 picture.
    write_bytes(file, plain.substr(0, 8) + ihdr + plain.substr(8 + 25));
    common::IndexedImage image;
    std::string error;
    // Cases with the default limit use the short call, so the default arguments and their wording
    // are tested as well.
    const bool read = c.max_pixels == common::kMaxPngPixels
                          ? common::png_read_indexed(file, image, error)
                          : common::png_read_indexed(file, image, error, c.max_pixels, "a GRH picture");
    EXPECT_FALSE(read) << c.w;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  EXPECT_LT(fftest::peak_memory_kib() - peak_kib, 4 << 10);
}

}  // namespace
