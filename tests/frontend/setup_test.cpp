// The match set-up's writers: the two hand-offs through the display and
// "Contest.dat".

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "handoff_record.h"

namespace {

using ffprog::fixture::hand_off_pixel;

class HandOffTest : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    // The interface sheet's hand-off caption: colour 255 on a pattern.
    cword = static_cast<uint8_t*>(emu::farmalloc(64300));
    picture = static_cast<uint8_t*>(emu::farmalloc(64300));
    cword[0] = 320 >> 8;
    cword[1] = 320 & 0xFF;
    cword[3] = 200;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 80; ++x) cword[300 + (70 + y) * 320 + 80 + x] = hand_off_pixel(x, y) ? 255 : 0;
    for (int i = 0; i < 64000; ++i) emu::vga_memory[i] = 77;  // what the last screen left
    for (int c = 0; c < 256; ++c) palette(static_cast<uint8_t>(c), 10, 20, 30);
  }
  static int pixel(int px, int py) { return emu::vga_memory[py * 320 + px]; }
  static void expect_blackened_palette() {
    const uint8_t* dac = emu::dac();
    for (int c = 0; c < 255; ++c) {
      ASSERT_EQ(dac[3 * c] | dac[3 * c + 1] | dac[3 * c + 2], 0) << "entry " << c;
    }
    EXPECT_EQ(dac[765], 10);
    EXPECT_EQ(dac[766], 20);
    EXPECT_EQ(dac[767], 30);
  }
  static void expect_caption() {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 80; ++x) ASSERT_EQ(pixel(120 + x, 93 + y), hand_off_pixel(x, y) ? 255 : 77) << x << "," << y;
  }
};

TEST_F(HandOffTest, MatchRecordIsWrittenPixelByPixel) {
  choi = 1;
  pmode = 1;
  lev = 5;
  const int16_t ex[8] = {1, 1, 1, 1, 1, 0, 0, 0};
  const int16_t ct[8] = {0, 2, 5, 5, 5, 5, 5, 5};
  const int16_t ch[8] = {3, 11, 1, 2, 4, 5, 6, 7};
  const int16_t xs[8] = {0, 255, 256, 300, 319, 12, 40, 216};
  const int16_t ys[8] = {60, 139, 70, 90, 110, 130, 61, 62};
  for (int i = 0; i < 8; ++i) {
    exist[i] = ex[i];
    control[i] = ct[i];
    cha[i] = ch[i];
    g8[i] = static_cast<int16_t>(i + 1);
    mx[i] = xs[i];
    my[i] = ys[i];
  }
  MatchHandOff();

  EXPECT_EQ(pixel(0, 0), 1);
  EXPECT_EQ(pixel(1, 0), 1);
  EXPECT_EQ(pixel(2, 0), 77);  // not written
  EXPECT_EQ(pixel(3, 0), 1);
  EXPECT_EQ(pixel(4, 0), 77);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pixel(i, 1), ex[i]);
    EXPECT_EQ(pixel(i, 2), ct[i]);
    EXPECT_EQ(pixel(i, 3), ch[i]);
    EXPECT_EQ(pixel(i, 4), i + 1);
    EXPECT_EQ(pixel(i, 5), xs[i] & 0xFF);  // 256 -> 0, 300 -> 44, 319 -> 63
    EXPECT_EQ(pixel(i, 6), ys[i]);
    EXPECT_EQ(pixel(i + 3, 7), ct[i] + 1);
  }
  EXPECT_EQ(pixel(8, 1), 77);
  EXPECT_EQ(pixel(0, 7), 5);
  EXPECT_EQ(pixel(1, 7), 77);  // the quit mark only on the quit path
  EXPECT_EQ(pixel(2, 7), 77);
  EXPECT_EQ(pixel(11, 7), 77);
  expect_blackened_palette();
  expect_caption();
}

TEST_F(HandOffTest, GroupAndContestRecordsFlagPlayModeOnly) {
  pmode = 2;
  MatchHandOff();
  EXPECT_EQ(pixel(1, 0), 2);
  EXPECT_EQ(pixel(3, 0), 0);
  pmode = 3;
  MatchHandOff();
  EXPECT_EQ(pixel(1, 0), 3);
  EXPECT_EQ(pixel(3, 0), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pixel(i + 3, 7), 6);
}

// The reader of the record (common/handoff_record, fightfront-record, the
// closing line) keeps its own table of the five group layouts: each layout
// as the front end's own placement sets it up and hands it off must be the
// one the reader names, for a players' match and for the idle demo.
TEST_F(HandOffTest, ReaderRecognisesEveryGroupLayoutTheFrontEndHandsOff) {
  struct Case {
    void (*place)();
    int16_t pgn;
    int fighters;
  };
  const Case kCases[5] = {{G22, 2, 4}, {G33, 2, 6}, {G2, 2, 8}, {G3, 3, 6}, {G4, 4, 8}};
  for (int16_t layout = 1; layout <= 5; ++layout) {
    for (const int16_t demo : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << (demo ? ", idle demo" : ", players' match"));
      reset_state();
      screen(19);
      const Case& c = kCases[layout - 1];
      choi = demo ? 4 : 1;
      lev = demo ? 0 : 5;
      pmode = 2;
      pgm = layout;
      pgn = c.pgn;
      if (!demo) {  // player 1 in group 2
        player[0] = 3;
        mans[0] = 4;
        group[0] = 2;
      }
      emu::srand(static_cast<uint32_t>(7 * layout + demo));
      c.place();
      RandomFill();
      SpecialCharacter();
      MatchHandOff();
      uint8_t state[emu::kStateBytes];
      emu::state_bytes(state);
      const common::StateReading reading = common::read_state(state, sizeof state);
      ASSERT_EQ(reading.verdict, common::StateVerdict::Match) << reading.problem;
      EXPECT_EQ(common::match_problem(reading.record), "");
      EXPECT_EQ(common::group_layout(reading.record), layout);
      EXPECT_EQ(common::groups(reading.record), c.pgn);
      EXPECT_EQ(common::fighters(reading.record), c.fighters);
      const std::string name = common::group_layout_name(layout);
      EXPECT_EQ(name, std::to_string(c.pgn) + " groups of " + std::to_string(c.fighters / c.pgn));
    }
  }
}

TEST_F(HandOffTest, QuitWritesOnlyTheQuitMarkAndTheCaption) {
  QuitHandOff();
  for (int y = 0; y < 8; ++y) {
    for (int px = 0; px < 320; ++px) {
      if (px == 1 && y == 7) continue;
      ASSERT_EQ(pixel(px, y), 77) << px << "," << y;
    }
  }
  EXPECT_EQ(pixel(1, 7), 1);
  expect_blackened_palette();
  expect_caption();
}

class ContestFileTest : public StartTest {
 protected:
  // Files in the directory other than the ones named.
  std::vector<std::string> others(const std::vector<std::string>& known) const {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      const std::string n = e.path().filename().string();
      bool listed = false;
      for (const auto& k : known) listed = listed || k == n;
      if (!listed) found.push_back(n);
    }
    return found;
  }
};

TEST_F(ContestFileTest, TenSlotContestIsWrittenByteForByte) {
  pcm = 1;
  lev = 0;
  const int16_t board[10] = {3, 1, 11, 4, 5, 6, 7, 8, 9, 10};
  const int16_t owners[10] = {0, 1, 0, 2, 0, 10, 0, 0, 0, 0};
  for (int k = 0; k < 10; ++k) {
    mancon[k] = board[k];
    concon[k] = owners[k];
  }
  ffprog::write_file(file("Contest.dat"), std::string(5000, 'x'));  // replaced whole
  WriteContest();
  EXPECT_EQ(ffprog::read_text(file("Contest.dat")),
            "1 0 \r\n"
            " 3 1 11 4 5 6 7 8 9 10 0 0 0 0 0 0 0 0 0\r\n"
            " 0 1 0 2 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
            " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
            "1");
  EXPECT_TRUE(others({"Contest.dat"}).empty());
}

TEST_F(ContestFileTest, NineSlotContestHasThirteenNumbersALine) {
  pcm = 2;
  lev = 5;
  for (int k = 0; k < 9; ++k) {
    mancon[k] = static_cast<int16_t>(k + 2);
    concon[k] = static_cast<int16_t>(k % 3);
  }
  mancon[13] = 99;  // beyond the thirteen: not written
  WriteContest();
  EXPECT_EQ(ffprog::read_text(file("Contest.dat")),
            "2 5 \r\n"
            " 2 3 4 5 6 7 8 9 10 0 0 0 0\r\n"
            " 0 1 2 0 1 2 0 1 2 0 0 0 0\r\n"
            " 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
            "1");
}

// The failure path runs in a child: a directory it may not write (run as
// nobody when the tests run as root, since root writes anywhere).
void drop_root() {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(99);
}

TEST_F(ContestFileTest, UnwritableDirectoryKeepsTheOldFileAndExits5) {
  const std::string old = "old contest\r\n1";
  ffprog::write_file(file("Contest.dat"), old);
  ::chmod(file("Contest.dat").c_str(), 0644);
  ::chmod(dir_.path().c_str(), 0555);
  EXPECT_EXIT(
      {
        drop_root();
        WriteContest();
      },
      ::testing::ExitedWithCode(5),
      "fightfront: /[^ ]*/Contest\\.dat: cannot write the contest file: Permission denied");
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(ffprog::read_text(file("Contest.dat")), old);
  EXPECT_TRUE(others({"Contest.dat"}).empty());
}

void limit_file_size(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(ContestFileTest, FailedWriteLeavesNoPartialFile) {
  // A file size limit of 100 bytes: the write of the 127-byte file fails part
  // way (the limit leaves room for the message, which the test reads from a
  // file too).
  const std::string old = "old contest\r\n1";
  ffprog::write_file(file("Contest.dat"), old);
  EXPECT_EXIT(
      {
        limit_file_size(100);
        WriteContest();
      },
      ::testing::ExitedWithCode(5), "fightfront: /[^ ]*/Contest\\.dat: cannot write the contest file: File too large");
  EXPECT_EQ(ffprog::read_text(file("Contest.dat")), old);
  EXPECT_TRUE(others({"Contest.dat"}).empty());
}

}  // namespace
