// The icon that `datapack --icons` paints: every size of an icon theme,
// square indexed PNGs in the pack's own palette, the large ones the pack's
// own face of the first fighter pixel for pixel, the same bytes every run.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "pack_fixture.h"
#include "png.h"

namespace {

using packtest::Pack;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

class Icons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<packtest::TempDir>();
    dir_ = scratch_->path();
    const packtest::Outcome r = packtest::run({packtest::datapack_binary(), "--icons", dir_});
    code_ = r.code;
    err_ = r.err;
  }
  static void TearDownTestSuite() { scratch_.reset(); }
  void SetUp() override {
    ASSERT_EQ(code_, 0) << err_;
    ASSERT_TRUE(Pack::get().ok()) << Pack::get().message();
  }
  static std::string path(int size) {
    const std::string n = std::to_string(size);
    return dir_ + "/" + n + "x" + n + "/apps/fightfront.png";
  }
  static common::IndexedImage image(int size) {
    common::IndexedImage im;
    std::string error;
    EXPECT_TRUE(common::png_read_indexed(path(size), im, error)) << error;
    return im;
  }
  static inline std::unique_ptr<packtest::TempDir> scratch_;
  static inline std::string dir_, err_;
  static inline int code_ = -1;
};

TEST_F(Icons, EverySizeIsASquareInThePacksPalette) {
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, std::size(kSizes));
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    const common::IndexedImage im = image(size);
    EXPECT_EQ(im.width, size);
    EXPECT_EQ(im.height, size);
    ASSERT_EQ(im.palette.size(), 768u);
    for (int n = 0; n < 256; ++n) {
      const auto c = Pack::get().colour(n);
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(im.palette[static_cast<size_t>(3 * n + k)], (c[static_cast<size_t>(k)] * 255 + 31) / 63)
            << "entry " << n;
    }
  }
}

TEST_F(Icons, LargeSizesShowTheFirstFightersFaceFromThePack) {
  // FACE.GRH cell 1 holds character 1; the 64-pixel icon frames it at (7, 7),
  // 128 and 256 double and quadruple every pixel.
  const packtest::Grh face = Pack::get().grh("FACE.GRH");
  ASSERT_GT(face.w, 0);
  const common::IndexedImage big = image(64);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      ASSERT_EQ(big.pixels[static_cast<size_t>((y + 7) * 64 + x + 7)], face.at(x, y)) << x << ", " << y;
  for (int f : {2, 4}) {
    const common::IndexedImage im = image(64 * f);
    for (int y = 0; y < 64 * f; ++y)
      for (int x = 0; x < 64 * f; ++x)
        ASSERT_EQ(im.pixels[static_cast<size_t>(y * 64 * f + x)], big.pixels[static_cast<size_t>(y / f * 64 + x / f)]);
  }
}

TEST_F(Icons, EveryRunWritesTheSameBytes) {
  const packtest::TempDir scratch;
  const std::string& again = scratch.path();
  ASSERT_EQ(packtest::run({packtest::datapack_binary(), "--icons", again}).code, 0);
  for (int size : kSizes) {
    const std::string n = std::to_string(size);
    EXPECT_EQ(packtest::slurp(again + "/" + n + "x" + n + "/apps/fightfront.png"), packtest::slurp(path(size))) << size;
  }
}

// The web page's icons, each with its own short palette: in colour, the
// theme's 32-pixel icon, the 64-pixel one scaled by 3 and 8, and scaled by
// 6 in the middle of the maskable 512.
TEST_F(Icons, WebIconsShowTheThemesIconInTheirOwnPalettes) {
  const packtest::TempDir scratch;
  const std::string& web = scratch.path();
  ASSERT_EQ(packtest::run({packtest::datapack_binary(), "--web-icons", web}).code, 0);
  const auto colour = [](const common::IndexedImage& im, int x, int y) {
    const size_t e = im.pixels[static_cast<size_t>(y * im.width + x)];
    return std::array<uint8_t, 3>{im.palette[3 * e], im.palette[3 * e + 1], im.palette[3 * e + 2]};
  };
  struct Case {
    const char* name;
    int size, from, factor, at;  // theme icon `from` scaled by `factor`, placed at (at, at)
  };
  for (const Case c : {Case{"favicon.png", 32, 32, 1, 0}, Case{"icon-192.png", 192, 64, 3, 0},
                       Case{"icon-512.png", 512, 64, 8, 0}, Case{"icon-maskable.png", 512, 64, 6, 64}}) {
    SCOPED_TRACE(c.name);
    common::IndexedImage im;
    std::string error;
    ASSERT_TRUE(common::png_read_indexed(web + "/" + c.name, im, error)) << error;
    ASSERT_EQ(im.width, c.size);
    ASSERT_EQ(im.height, c.size);
    EXPECT_LT(im.palette.size(), 768u);  // only the entries it uses
    const common::IndexedImage theme = image(c.from);
    const int span = c.from * c.factor;
    for (int y = 0; y < span; ++y)
      for (int x = 0; x < span; ++x)
        ASSERT_EQ(colour(im, c.at + x, c.at + y), colour(theme, x / c.factor, y / c.factor)) << x << ", " << y;
  }
}

}  // namespace
