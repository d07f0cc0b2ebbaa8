// grhtool through the built program: GRH -> PNG -> GRH gives the same bytes
// (reserved header bytes included), the palette travels into the PNG, the
// pack's views are made, and every bad input gets its message and exit code
// (64 for wrong arguments).
#include <gtest/gtest.h>

#include "libpng_api.h"
#include "pack_fixture.h"
#include "png.h"

namespace {

using packtest::Outcome;
using packtest::Pack;

// Runs the built grhtool as a separate process for each check and judges it by exit code, captured
// output and the files it leaves. Inputs are the shared generated pack, or small GRH, palette and
// PNG files that a test makes in its own temporary folder. Results are compared as raw bytes, or
// decoded with the common PNG reader. The fixture checks the pack before a test body starts, and a
// conversion back to GRH reads the PNG that an earlier step in the same test wrote.
class Grhtool : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so a pack that could not be
  // generated shows datapack's own message instead of a row of misleading conversion errors.
  void SetUp() override {
    ASSERT_TRUE(Pack::get().ok()) << Pack::get().message();
    ASSERT_FALSE(dir_.path().empty());
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  // Takes the arguments by value because the program's path has to go in front: run() executes
  // element 0 and passes the whole list as argv.
  Outcome tool(std::vector<std::string> args) {
    args.insert(args.begin(), packtest::grhtool_binary());
    return packtest::run(args);
  }
  // Builds a GRH file in memory: width and height as big-endian 16-bit numbers, reserved bytes up
  // to offset 299, then one byte per pixel. A nonzero first_reserved also sets the last reserved
  // byte to 0x5A, so both ends of that area are tested; with zero the area stays blank.
  static std::string grh_bytes(int w, int h, uint8_t first_reserved = 0) {
    std::string b(300 + static_cast<size_t>(w * h), '\0');
    b[0] = static_cast<char>(w >> 8), b[1] = static_cast<char>(w), b[2] = static_cast<char>(h >> 8),
    b[3] = static_cast<char>(h);
    b[4] = static_cast<char>(first_reserved);
    b[299] = static_cast<char>(first_reserved ? 0x5A : 0);
    // The step of 37 is odd, so the values do not repeat within 256 pixels, and a shifted or
    // swapped pixel changes the bytes. Pixel 7 gets 259 & 0xFF = 3.
    for (int i = 0; i < w * h; ++i) b[300 + static_cast<size_t>(i)] = static_cast<char>((i * 37) & 0xFF);
    return b;
  }
  // GoogleTest makes a new fixture object for each test, so files written here are not seen by the
  // next test.
  packtest::TempDir dir_;
};

TEST_F(Grhtool, EveryPictureOfThePackSurvivesAPngRoundTrip) {
  for (const auto& e : std::filesystem::directory_iterator(Pack::get().dir())) {
    std::string name = e.path().filename().string();
    // newfonts is a GRH picture without an extension, so it is matched by name. The length check
    // comes before substr, whose start would wrap around for names shorter than four characters.
    bool picture =
        name == "newfonts" ||
        (name.size() > 4 && (name.substr(name.size() - 4) == ".GRH" || name.substr(name.size() - 4) == ".grh"));
    if (!picture) continue;
    SCOPED_TRACE(name);
    Outcome to = tool({"topng", e.path().string(), path("p.png")});
    ASSERT_EQ(to.code, 0) << to.err;
    Outcome back = tool({"frompng", path("p.png"), path("p.grh")});
    ASSERT_EQ(back.code, 0) << back.err;
    // Comparing whole files covers the header and the pixels at once. p.png and p.grh are reused
    // for each picture, which is why both exit codes are asserted before this line.
    EXPECT_EQ(packtest::slurp(path("p.grh")), packtest::slurp(e.path().string()));
  }
}

TEST_F(Grhtool, ReservedBytesTravelInATextChunk) {
  packtest::spit(path("r.grh"), grh_bytes(7, 5, 0xC3));
  // topng is called without --pal below, so the palette has to lie in the same folder as the
  // picture.
  packtest::spit(path("pal"), Pack::get().bytes("pal"));
  ASSERT_EQ(tool({"topng", path("r.grh"), path("r.png")}).code, 0);
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(path("r.png"), image, error)) << error;
  ASSERT_EQ(image.texts.size(), 1u);
  EXPECT_EQ(image.texts[0].keyword, "GRH reserved");
  // The 296 reserved bytes become 592 digits: c3, then 294 zero bytes as 588 digits, then 5a.
  EXPECT_EQ(image.texts[0].text, "c3" + std::string(2 * 294, '0') + "5a");
  ASSERT_EQ(tool({"frompng", path("r.png"), path("back.grh")}).code, 0);
  EXPECT_EQ(packtest::slurp(path("back.grh")), grh_bytes(7, 5, 0xC3));
  // As an earlier grhtool wrote it: the same chunk after the picture data,
  // just before the 12-byte IEND chunk.
  std::string b = packtest::slurp(path("r.png"));
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it starts 4 bytes
  // before its type and has 12 bytes around the data. The data is 12 keyword characters, a zero
  // byte and 592 digits, 605 in all.
  const size_t at = b.find("tEXtGRH reserved") - 4, size = 12 + 605;
  // Also catches a missing text chunk: npos - 4 is a huge number and fails the comparison before
  // substr and erase use it.
  ASSERT_LT(at, b.find("IDAT"));
  std::string chunk = b.substr(at, size);
  b.erase(at, size);
  b.insert(b.size() - 12, chunk);
  packtest::spit(path("late.png"), b);
  ASSERT_EQ(tool({"frompng", path("late.png"), path("late.grh")}).code, 0);
  EXPECT_EQ(packtest::slurp(path("late.grh")), grh_bytes(7, 5, 0xC3));
  Outcome info = tool({"info", path("r.grh")});
  EXPECT_NE(info.out.find("7 x 5"), std::string::npos) << info.out;
  // The two used bytes are the 0xC3 and 0x5A that grh_bytes put at the ends of the area.
  EXPECT_NE(info.out.find("reserved bytes: used (2 of 296"), std::string::npos) << info.out;
}

TEST_F(Grhtool, PngCarriesThePaletteScaledToEightBits) {
  ASSERT_EQ(tool({"topng", Pack::get().dir() + "/CWORD.GRH", path("c.png")}).code, 0);
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(path("c.png"), image, error)) << error;
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  ASSERT_EQ(image.palette.size(), 768u);
  // Entry 0 is stored last in the pack's palette file and entry 1 first, so these samples catch a
  // PNG palette left in file order. Adding 31 before dividing by 63 rounds to nearest: 63 becomes
  // 255, 32 becomes 130 and 1 becomes 4.
  for (int n : {0, 1, 15, 108, 255}) {
    auto c = Pack::get().colour(n);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(image.palette[static_cast<size_t>(3 * n + k)], (c[static_cast<size_t>(k)] * 255 + 31) / 63) << n;
  }
}

TEST_F(Grhtool, InfoListsSizeAndColours) {
  Outcome r = tool({"info", Pack::get().dir() + "/ACT1.GRH"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("78 x 26"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reserved bytes: unused"), std::string::npos) << r.out;
  // Neighbouring colour numbers are joined into a range in the listing, while a single one stands
  // alone.
  EXPECT_NE(r.out.find(": 0, 151-160"), std::string::npos) << r.out;
}

TEST_F(Grhtool, ViewsOfAPackAreWritten) {
  const std::string& d = Pack::get().dir();
  Outcome pal = tool({"pal", d + "/pal", path("pal.png")});
  ASSERT_EQ(pal.code, 0) << pal.err;
  Outcome sheet = tool({"sheet", d, path("sheet.png")});
  ASSERT_EQ(sheet.code, 0) << sheet.err;
  for (std::string f : {"pal.png", "sheet.png"}) {
    common::IndexedImage image;
    std::string error;
    EXPECT_TRUE(common::png_read_indexed(path(f), image, error)) << f << ": " << error;
  }
}

TEST_F(Grhtool, ZoomEnlargesThePicture) {
  ASSERT_EQ(tool({"topng", Pack::get().dir() + "/ACT1.GRH", path("z.png"), "--zoom", "3"}).code, 0);
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(path("z.png"), image, error)) << error;
  EXPECT_EQ(image.width, 78 * 3);
  EXPECT_EQ(image.height, 26 * 3);
  // An enlargement carries no reserved bytes: frompng could not give back the file.
  packtest::spit(path("r.grh"), grh_bytes(3, 2, 0x11));
  // This folder has no palette file, so --pal names the pack's; without it topng would stop with
  // the "no palette" error.
  ASSERT_EQ(tool({"topng", path("r.grh"), path("rz.png"), "--zoom", "2", "--pal", Pack::get().dir() + "/pal"}).code, 0);
  ASSERT_TRUE(common::png_read_indexed(path("rz.png"), image, error)) << error;
  EXPECT_EQ(image.width, 6);
  EXPECT_TRUE(image.texts.empty());
}

// The file is written as PAL, while other tests use pal. Both topng, which starts from a picture,
// and sheet, which starts from a folder, must find it.
TEST_F(Grhtool, ThePaletteOfAFolderIsFoundWhateverItsLetterCase) {
  packtest::spit(path("a.grh"), grh_bytes(2, 2));
  packtest::spit(path("PAL"), Pack::get().bytes("pal"));
  Outcome to = tool({"topng", path("a.grh"), path("a.png")});
  EXPECT_EQ(to.code, 0) << to.err;
  Outcome sheet = tool({"sheet", dir_.path(), path("s.png")});
  EXPECT_EQ(sheet.code, 0) << sheet.err;
}

TEST_F(Grhtool, EachCommandHasHelp) {
  for (const char* c : {"info", "topng", "frompng", "pal", "sheet"}) {
    Outcome r = tool({c, "--help"});
    EXPECT_EQ(r.code, 0) << c;
    // rfind with start position 0 can match only at the beginning, so the usage line has to be the
    // first thing printed on standard output.
    EXPECT_EQ(r.out.rfind(std::string("usage: grhtool ") + c, 0), 0u) << r.out;
  }
  EXPECT_EQ(tool({"--help"}).code, 0);
}

// An RGB PNG (no palette) through libpng's simplified interface.
bool write_rgb_png(const std::string& file) {
  // The simplified interface needs a zeroed structure with its version set before any call. In the
  // write call, a row stride of 0 lets libpng work it out from the width, and the null colour map
  // fits a format without a palette.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = 4;
  img.height = 4;
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> px(4 * 4 * 3, 200);
  return png_image_write_to_file(&img, file.c_str(), 0, px.data(), 0, nullptr) != 0;
}

// Prepares all the damaged inputs first, then runs them through one table of commands. The palette
// goes into the folder so that topng cases fail for the reason under test and not for lack of
// colours.
TEST_F(Grhtool, BadInputGetsAClearMessage) {
  packtest::spit(path("pal"), Pack::get().bytes("pal"));
  // The header promises 300 + 100 = 400 bytes. This file is cut to 350 and the next one runs to
  // 402, which gives the numbers in the expected messages.
  packtest::spit(path("short.grh"), grh_bytes(10, 10).substr(0, 350));
  packtest::spit(path("long.grh"), grh_bytes(10, 10) + "xx");
  packtest::spit(path("tiny.grh"), "GRH");
  // The explicit length of 4 keeps the zero bytes of the 256 x 256 header, which a plain C string
  // would cut off. No pixels follow, so the expected message also shows that the dimensions are
  // judged before the file length.
  packtest::spit(path("huge.grh"), std::string("\x01\x00\x01\x00", 4) + std::string(296, '\0'));
  packtest::spit(path("empty.grh"), grh_bytes(0, 5));
  packtest::spit(path("badpal"), std::string(700, '\x01'));
  // One value past the 6-bit maximum of 63, in the last byte: 0x40 is 64 at offset 767. The size
  // is right, so only the range check can reject it.
  packtest::spit(path("hotpal"), std::string(767, '\x01') + "\x40");
  packtest::spit(path("text.png"), "this is no picture");
  std::filesystem::create_directory(path("nopal"));
  packtest::spit(path("nopal/a.grh"), grh_bytes(2, 2));
  ASSERT_TRUE(write_rgb_png(path("rgb.png")));
  {
    // The two sizes lie on either side of the limit: 256 x 255 is 65,280 pixels and must be
    // refused, 255 x 255 is 65,025 and must convert. The smaller picture uses just the front of
    // the same buffer.
    std::vector<uint8_t> px(256 * 255, 1), rgb(768, 0);
    ASSERT_TRUE(common::png_write_indexed(path("big.png"), 256, 255, px.data(), rgb.data(), 256));
    ASSERT_TRUE(common::png_write_indexed(path("edge.png"), 255, 255, px.data(), rgb.data(), 256));
  }
  // PNGs whose reserved-bytes text is not 592 hexadecimal digits, and one
  // whose text chunk is damaged (its CRC no longer matches).
  packtest::spit(path("r.grh"), grh_bytes(3, 3, 1));
  {
    const uint8_t px[9] = {};
    std::vector<uint8_t> rgb(768, 0);
    const std::string hex = "01" + std::string(2 * 294, '0') + "5a";
    // The first text keeps the length of 592 but starts with two characters that are not
    // hexadecimal; the second has valid digits but is two short. Each breaks one rule alone.
    for (auto [name, text] :
         {std::pair{"badtext.png", "zz" + hex.substr(2)}, std::pair{"shorttext.png", hex.substr(2)}})
      ASSERT_TRUE(common::png_write_indexed(path(name), 3, 3, px, rgb.data(), 256, {{"GRH reserved", text}}));
    ASSERT_EQ(tool({"topng", path("r.grh"), path("crc.png")}).code, 0);
    std::string b = packtest::slurp(path("crc.png"));
    size_t at = b.find("GRH reserved");
    ASSERT_NE(at, std::string::npos);
    // Skips the 12-character keyword and its zero byte to reach the first digit, turning 01 into
    // f1. That is still valid hexadecimal, so the checksum is what must reveal the change.
    b[at + 13] = 'f';
    packtest::spit(path("crc.png"), b);
  }

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // part of standard error
  };
  // Failing conversions write to the shared names o.png and o.grh, which must not exist after the
  // loop. A case that succeeds would break those checks, so successful conversions use other
  // names.
  const std::vector<Case> cases = {
      {{"topng", path("missing.grh"), path("o.png")}, 1, "missing.grh: cannot open"},
      {{"topng", path("short.grh"), path("o.png")},
       1,
       "truncated GRH file: its header says 10 x 10 (400 bytes) but the file has only 350"},
      {{"topng", path("long.grh"), path("o.png")},
       1,
       "not a GRH file: its header says 10 x 10 (400 bytes) but the file has 402"},
      {{"topng", path("tiny.grh"), path("o.png")}, 1, "shorter than the 300-byte header"},
      {{"topng", path("huge.grh"), path("o.png")}, 1, "too large for a GRH picture"},
      {{"topng", path("empty.grh"), path("o.png")}, 1, "empty picture"},
      {{"topng", dir_.path(), path("o.png")}, 1, "is a directory"},
      {{"topng", path("nopal/a.grh"), path("o.png")}, 1, "no palette"},
      {{"topng", path("r.grh"), path("o.png"), "--pal", path("badpal")}, 1, "exactly 768 bytes, this file has 700"},
      {{"topng", path("r.grh"), path("o.png"), "--pal", path("hotpal")}, 1, "not a 6-bit palette: byte 767 holds 64"},
      {{"topng", path("r.grh"), path("no/such/dir/o.png")}, 1, "cannot write the PNG"},
      {{"info", path("short.grh")}, 1, "truncated GRH file"},
      {{"frompng", path("rgb.png"), path("o.grh")}, 1, "not an indexed (palette) PNG"},
      {{"frompng", path("text.png"), path("o.grh")}, 1, "not a PNG file"},
      {{"frompng", path("big.png"), path("o.grh")}, 1, "256 x 255 is too large for a GRH picture"},
      {{"frompng", path("badtext.png"), path("o.grh")}, 1, "not 592 hexadecimal digits"},
      {{"frompng", path("shorttext.png"), path("o.grh")}, 1, "not 592 hexadecimal digits"},
      {{"frompng", path("crc.png"), path("o.grh")}, 1, "crc.png: tEXt: CRC error"},
      {{"frompng", path("missing.png"), path("o.grh")}, 1, "missing.png: cannot open"},
      {{"pal", path("badpal"), path("o.png")}, 1, "not a palette file"},
      {{"sheet", path("short.grh"), path("o.png")}, 1, "not a directory"},
      {{"sheet", path("nopal"), path("o.png")}, 1, "no \"pal\""},
      {{"nonsense"}, 64, "unknown command"},
      {{"topng", path("r.grh")}, 64, "give a GRH file and the PNG"},
      {{"topng", path("r.grh"), path("o.png"), "--zoom", "0"}, 64, "--zoom takes a whole number from 1 to 16"},
      {{"topng", path("r.grh"), path("o.png"), "--pal"}, 64, "--pal needs a palette file"},
      {{"topng", path("r.grh"), path("o.png"), "--bogus"}, 64, "unknown option --bogus"},
      {{"screens", Pack::get().dir(), path("s")}, 64, "unknown command \"screens\""},
      {{"info"}, 64, "give one GRH file"},
      {{}, 64, "usage: grhtool"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    // Puts the full argument list into each failure message, since all the cases share the same
    // two expectations.
    SCOPED_TRACE(line);
    Outcome r = tool(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The largest picture a GRH holds (255 x 255 = 65,025 pixels) converts.
  EXPECT_EQ(tool({"frompng", path("edge.png"), path("edge.grh")}).code, 0);
  // The header plus one byte per pixel: 300 + 65,025 = 65,325 bytes.
  EXPECT_EQ(std::filesystem::file_size(path("edge.grh")), 300u + 255u * 255u);
  // A failed conversion leaves no output behind.
  EXPECT_FALSE(std::filesystem::exists(path("o.grh")));
  EXPECT_FALSE(std::filesystem::exists(path("o.png")));
  // A sheet names the pictures it could not read and still shows the rest.
  std::filesystem::create_directory(path("mixed"));
  packtest::spit(path("mixed/pal"), Pack::get().bytes("pal"));
  packtest::spit(path("mixed/good.grh"), grh_bytes(4, 4));
  packtest::spit(path("mixed/bad.grh"), "nope");
  Outcome sheet = tool({"sheet", path("mixed"), path("mixed.png")});
  // The exit code reports the unreadable picture even though the sheet itself is written, so a
  // nonzero code from this command does not mean that there is no output.
  EXPECT_EQ(sheet.code, 1);
  EXPECT_NE(sheet.err.find("bad.grh: not a GRH file"), std::string::npos) << sheet.err;
  EXPECT_TRUE(std::filesystem::exists(path("mixed.png")));
}

}  // namespace
