// Idle-demo runs: the random match set-up, its record and its versus screen,
// for single play of 2 to 8 fighters and every group layout. The expected
// values are worked out here from the seed with the C library's generator.

#include <map>
#include <set>

#include "group_layouts.h"
#include "model.h"
#include "program_fixture.h"

namespace {

// The demo's set-up from the seed: mode and size, placement, random fill,
// special character. Every slot is the computer's.
struct Demo {
  int pmode = 1, pno = 2, pgm = 1, pgn = 2;
  int exist[8] = {}, g8[8] = {}, mx[8] = {}, my[8] = {}, cha[8] = {};
};

Demo demo_from_seed(uint32_t seed) {
  ffprog::DosRand r(seed);
  Demo d;
  d.pmode = r.draw(2) + 1;
  if (d.pmode == 1) {
    d.pno = r.draw(7) + 2;
  } else {
    d.pgm = r.draw(5) + 1;
  }
  d.pgn = d.pgm >= 4 ? d.pgm - 1 : 2;
  if (d.pmode == 1) {
    for (int i = 0; i < 8; ++i) {
      d.exist[i] = i < d.pno;
      d.g8[i] = i + 1;
      d.mx[i] = r.draw(320);
      d.my[i] = r.draw(80) + 60;
    }
  } else {
    for (int i = 0; i < 8; ++i) {
      const fftest::LayoutSlot& slot = fftest::kGroupLayouts[d.pgm - 1][i];
      d.exist[i] = slot.exist;
      d.g8[i] = slot.g8;
      d.mx[i] = slot.x;
      d.my[i] = slot.y;
    }
  }
  screens::model::random_fill(d.cha, r);
  // No player anywhere, so slot 0 is eligible whatever pgn says.
  if (r.draw(8) == 1) d.cha[0] = 11;
  return d;
}

constexpr const int16_t (&kFaces)[11] = faces;

struct Face {
  int slot, x, y;
};

struct Strip {
  int colour, x, y, w, h;
};

// What the versus screen shows for the demo: faces, and the strips drawn
// with colour 0 clear (titles, captions).
void versus_layout(const Demo& d, std::vector<Face>& faces, std::vector<Strip>& strips, int box[4]) {
  if (d.pmode == 1) {
    static const int bw1[7] = {2, 3, 4, 3, 3, 4, 4}, bw2[7] = {0, 0, 0, 2, 3, 3, 4};
    static const int by1[7] = {75, 75, 75, 36, 36, 36, 36}, by2[7] = {75, 75, 75, 106, 106, 106, 106};
    const int k = d.pno - 2;
    const int rows[2][2] = {{bw1[k], by1[k]}, {bw2[k], by2[k]}};
    int slot = 0;
    for (int row = 0; row < 2; ++row) {
      const int n = rows[row][0], y = rows[row][1];
      const int xx = (320 - 50 * n) / (n + 1);
      if (row == 0) {
        box[0] = xx / 2;
        box[1] = 320 - xx / 2;
      }
      for (int i = 0; i < n; ++i, ++slot) {
        const int x = xx + i * (xx + 50);
        faces.push_back({slot, x, y});
        strips.push_back({fx::kComputerCaption, x + 12, y + 51, 24, 14});
      }
    }
    box[2] = by1[k] - 8;
    box[3] = by2[k] + 71;
    strips.push_back({fx::kSingleTitle, 128, by1[k] - 30, 64, 14});
    return;
  }
  strips.push_back({fx::kGroupTitle, 128, 6, 64, 14});
  box[2] = 28;
  box[3] = 181;
  auto caption = [&](int g, int x, int y) { strips.push_back({fx::kGroupCaption + g, x, y, 64, 14}); };
  if (d.pgn == 2) {
    box[0] = 50;
    box[1] = 269;
    if (d.pgm == 1) faces = {{0, 95, 51}, {1, 175, 51}, {2, 95, 121}, {3, 175, 121}};
    if (d.pgm == 2) faces = {{0, 68, 51}, {1, 135, 51}, {2, 202, 51}, {4, 68, 121}, {5, 135, 121}, {6, 202, 121}};
    if (d.pgm == 3)
      for (int i = 0; i < 8; ++i) faces.push_back({i, 60 + 50 * (i % 4), 51 + 70 * (i / 4)});
    caption(1, 128, 36);
    caption(2, 128, 106);
  } else {
    box[0] = 40;
    box[1] = 279;
    faces = {{0, 50, 51}, {1, 100, 51}, {2, 170, 51}, {3, 220, 51}};
    if (d.pgn == 3) {
      faces.push_back({4, 110, 121});
      faces.push_back({5, 160, 121});
      caption(1, 68, 36);
      caption(2, 188, 36);
      caption(3, 128, 106);
    } else {
      for (const Face f : {Face{4, 50, 121}, Face{5, 100, 121}, Face{6, 170, 121}, Face{7, 220, 121}})
        faces.push_back(f);
      caption(1, 68, 36);
      caption(2, 188, 36);
      caption(3, 68, 106);
      caption(4, 188, 106);
    }
  }
}

void expect_versus(const std::vector<uint8_t>& shot, const Demo& d) {
  std::vector<Face> faces;
  std::vector<Strip> strips;
  int box[4] = {};
  versus_layout(d, faces, strips, box);
  const ffprog::State s{shot};
  ASSERT_TRUE(s.valid());
  // Each face in its place, and no face anywhere else: the count of every
  // face colour on the screen is that of the faces expected.
  std::map<int, int> face_pixels;
  for (const Face& f : faces) {
    const int n = kFaces[d.cha[f.slot] - 1];
    const int h = n > 6 ? 49 : 50;  // faces 7..11 are cut 50 x 49 from the sheet
    EXPECT_TRUE(filled(shot, f.x, f.y, 50, h, fx::kFace + n)) << "slot " << f.slot;
    face_pixels[fx::kFace + n] += 50 * h;
  }
  for (int c = fx::kFace + 1; c <= fx::kFace + 11; ++c)
    EXPECT_EQ(s.count(static_cast<uint8_t>(c)), face_pixels[c]) << "face colour " << c;
  for (const Strip& st : strips) EXPECT_TRUE(filled(shot, st.x, st.y, st.w, st.h, st.colour));
  std::map<int, int> strip_pixels;
  for (const Strip& st : strips) strip_pixels[st.colour] += st.w * st.h;
  for (const auto& [colour, n] : strip_pixels)
    EXPECT_EQ(s.count(static_cast<uint8_t>(colour)), n) << "strip colour " << colour;
  // The frame box: its outline at its edges, the tile outside it.
  EXPECT_EQ(s.pixel(box[0], box[2]), fx::kBoxEdge);
  EXPECT_EQ(s.pixel(box[1] - 1, box[3] - 1), fx::kBoxEdge);
  EXPECT_EQ(s.pixel(box[0] + 1, box[2] + 1), fx::kBoxInside);
  if (box[0] > 0) {
    EXPECT_NE(s.pixel(box[0] - 1, box[2] + 1), fx::kBoxEdge);
  }
  EXPECT_NE(s.pixel(box[1], box[2] + 1), fx::kBoxEdge);
  EXPECT_EQ(s.count(fx::kPlayerCaption), 0);  // nobody plays in the demo
}

void expect_record(const std::vector<uint8_t>& state, const Demo& d) {
  const ffprog::Record r = ffprog::decode_record(state);
  EXPECT_EQ(r.choi, 4);
  EXPECT_EQ(r.pmode, d.pmode);
  EXPECT_EQ(r.single, d.pmode == 1 ? 1 : 0);
  EXPECT_EQ(r.lev, 0);
  EXPECT_EQ(r.quit_mark, 0);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.exist[i], d.exist[i]);
    EXPECT_EQ(r.control[i], 5);
    EXPECT_EQ(r.cha[i], d.cha[i]);
    EXPECT_EQ(r.g8[i], d.g8[i]);
    EXPECT_EQ(r.mx[i], d.mx[i] & 0xFF);
    EXPECT_EQ(r.my[i], d.my[i]);
    EXPECT_EQ(r.control1[i], 6);
  }
  // Everything else was cleared by the versus screen, but the caption block.
  const ffprog::State s{state};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool record =
          (y == 0 && (x <= 1 || x == 3)) || (y >= 1 && y <= 6 && x < 8) || (y == 7 && (x == 0 || (x >= 3 && x <= 10)));
      if (record) continue;
      const bool caption = x >= 120 && x < 200 && y >= 93 && y < 107 && fx::hand_off_pixel(x - 120, y - 93);
      ASSERT_EQ(s.pixel(x, y), caption ? 255 : 0) << "pixel " << x << ", " << y;
    }
  for (int e = 0; e < 255; ++e) ASSERT_EQ(s.dac(e), (std::array<uint8_t, 3>{0, 0, 0})) << "entry " << e;
  EXPECT_EQ(s.dac(255), fx::loaded_colour(255));
  EXPECT_EQ(s.mode(), 0x13);
}

// Seeds that reach every single-play size and every group layout, one with
// the special character, one with a start x of 256 or more.
std::vector<uint32_t> demo_seeds() {
  std::vector<uint32_t> seeds;
  std::set<int> reached;
  bool special = false, wide = false;
  for (uint32_t seed = 0; seed < 65536 && (reached.size() < 12 || !special || !wide); ++seed) {
    const Demo d = demo_from_seed(seed);
    const int kind = d.pmode == 1 ? d.pno : 10 + d.pgm;
    bool take = reached.insert(kind).second;
    if (!special && d.pmode == 2 && d.cha[0] == 11) take = special = true;
    for (int i = 0; i < 8 && !wide; ++i)
      if (d.pmode == 1 && d.mx[i] >= 256 && d.exist[i]) take = wide = true;
    if (take) seeds.push_back(seed);
  }
  return seeds;
}

TEST(IdleDemo, RecordsAndVersusScreensFollowTheSeed) {
  const std::vector<uint32_t> seeds = demo_seeds();
  ASSERT_GE(seeds.size(), 12u);
  std::set<int> kinds;
  for (uint32_t seed : seeds) {
    const Demo d = demo_from_seed(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", mode " << d.pmode << ", fighters " << d.pno << ", layout "
                                    << d.pgm);
    kinds.insert(d.pmode == 1 ? d.pno : 10 + d.pgm);
    ffprog::Program prog;
    const ffprog::RunResult r = prog.run(run_options(shared_pack(), seed, "212 snap versus\n"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    expect_versus(prog.snapshot("versus"), d);
    expect_record(r.state, d);
  }
  EXPECT_EQ(kinds.size(), 12u);
}

TEST(IdleDemo, SameSeedSameRecordByteForByte) {
  ffprog::Program a, b;
  const ffprog::RunResult ra = a.run(run_options(shared_pack(), 4242));
  const ffprog::RunResult rb = b.run(run_options(shared_pack(), 4242));
  ASSERT_EQ(ra.exit_code, 0) << ra.err;
  ASSERT_EQ(rb.exit_code, 0) << rb.err;
  EXPECT_EQ(ra.state, rb.state);
  expect_record(ra.state, demo_from_seed(4242));
}

}  // namespace
