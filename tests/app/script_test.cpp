// Input scripts: what each kind of line delivers, and where bad ones fail.
#include "script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc_keys.h"
#include "temp_dir.h"

namespace {

using emu::InputSchedule;

// Items as text: "T:HH" for bytes, "T:snap NAME" for snapshots.
std::string describe(const InputSchedule& script) {
  // Events hold only a tick and a count; the data itself lies in script.bytes and
  // script.snapshots, in script order. So two cursors run on across all events, each moved only by
  // its own kind. For "7 s snap a.vga k" byte stands at 2 after "7:1F 7:9F", the snapshot takes
  // name 0, and the k goes on from byte 2 with 25 and A5. How the parser groups bytes of one tick
  // into events does not show in the text.
  std::string out;
  size_t byte = 0, snapshot = 0;
  for (const InputSchedule::Event& e : script.events) {
    char buf[32];
    // kSnapshot is a mark in the count field, not a number of bytes, so it must be tested before
    // the byte loop below could take it for one.
    if (e.count == InputSchedule::kSnapshot) {
      if (!out.empty()) out += ' ';
      std::snprintf(buf, sizeof buf, "%d:snap ", e.tick);
      // Only the tick goes through buf; the name is appended as a string, so its length is not
      // bound by the 32 characters. An event without a name in the list shows as "?" and fails the
      // comparison instead of reading past the end.
      out += buf + (snapshot < script.snapshots.size() ? script.snapshots[snapshot++] : "?");
      continue;
    }
    for (uint32_t i = 0; i < e.count; ++i) {
      if (!out.empty()) out += ' ';
      // 0x100 is no value a byte can have: a count that runs past the bytes prints "100", three
      // digits, which no expected text holds.
      std::snprintf(buf, sizeof buf, "%d:%02X", e.tick, byte < script.bytes.size() ? script.bytes[byte++] : 0x100);
      out += buf;
    }
  }
  return out;
}

// text is a plain C string, so a script here ends at its first NUL; BadCase uses std::string to
// get round that.
struct GoodCase {
  const char* text;
  const char* items;
};

TEST(Script, LinesDeliverTheirBytes) {
  // A bare key name is a tap: the make code, then the same code with the top bit set, so s gives
  // 1F and 9F. With + only the first is sent, with - only the second. An extended key puts E0
  // before each of the two, so up gives four bytes. Hex bytes go through as written. A # starts a
  // comment even inside a word: "a#b c" is only a.
  const GoodCase cases[] = {
      {"20 s", "20:1F 20:9F"},
      {"20  s   # tap", "20:1F 20:9F"},
      {"60 +f8\n90 -f8", "60:42 90:C2"},
      {"100 0x1F 0x9F", "100:1F 100:9F"},
      {"100 0xe0 0X4b 0x0", "100:E0 100:4B 100:00"},
      {"130 snap menu.png", "130:snap menu.png"},
      {"5 up", "5:E0 5:48 5:E0 5:C8"},
      {"5 +down -down", "5:E0 5:50 5:E0 5:D0"},
      {"5 left right", "5:E0 5:4B 5:E0 5:CB 5:E0 5:4D 5:E0 5:CD"},
      {"0 esc 1 0 minus equals backspace tab", "0:01 0:81 0:02 0:82 0:0B 0:8B 0:0C 0:8C 0:0D 0:8D 0:0E 0:8E 0:0F 0:8F"},
      {"0 +q +p +lbracket +rbracket +enter +ctrl", "0:10 0:19 0:1A 0:1B 0:1C 0:1D"},
      {"0 +a +l +semicolon +apostrophe +grave +lshift +backslash", "0:1E 0:26 0:27 0:28 0:29 0:2A 0:2B"},
      {"0 +z +m +comma +period +slash +rshift +kpstar +alt +space", "0:2C 0:32 0:33 0:34 0:35 0:36 0:37 0:38 0:39"},
      {"0 +capslock +f1 +f10 +numlock +scrolllock +f11 +f12", "0:3A 0:3B 0:44 0:45 0:46 0:57 0:58"},
      {"0 +kp7 +kp8 +kp9 +kpminus +kp4 +kp5 +kp6 +kpplus", "0:47 0:48 0:49 0:4A 0:4B 0:4C 0:4D 0:4E"},
      {"0 +kp1 +kp2 +kp3 +kp0 +kpdel", "0:4F 0:50 0:51 0:52 0:53"},
      {"7 s snap a.vga k", "7:1F 7:9F 7:snap a.vga 7:25 7:A5"},
      {"1 snap shots/./a..b.png", "1:snap shots/./a..b.png"},  // below the current directory
      {"# only a comment\n\n   \n3 x\n", "3:2D 3:AD"},
      {"3 x\r\n4 y\r\n", "3:2D 3:AD 4:15 4:95"},
      {"3\n4 0x01", "4:01"},                // a tick alone carries nothing
      {"4 a\n4 b", "4:1E 4:9E 4:30 4:B0"},  // the same tick again is not going back
      {"2147483647 0xFF", "2147483647:FF"},
      {"\t9\ta#b c", "9:1E 9:9E"},
  };
  for (const GoodCase& c : cases) {
    InputSchedule items;
    std::string error;
    // ASSERT ends the whole test at the first script refused, as the items of a failed parse say
    // nothing about the bytes.
    ASSERT_TRUE(app::parse_script(c.text, "t.txt", items, error)) << c.text << ": " << error;
    EXPECT_EQ(describe(items), c.items) << c.text;
  }
}

// text is a std::string because one case holds a NUL inside: "1 a\0b" needs its length, 5, given,
// or it would end after the a. Another case is built at run time from 5000 letters.
struct BadCase {
  std::string text;
  const char* error;  // expected start of the message
};

TEST(Script, BadLinesNameFileAndLine) {
  const BadCase cases[] = {
      {"20 s\n30 foo", "in.txt:2: unknown key name \"foo\""},
      {"20 S", "in.txt:1: unknown key name \"S\" (key names are lower case)"},
      {"20 +", "in.txt:1: unknown key name \"\""},
      {"20 -0x1F", "in.txt:1: unknown key name \"0x1F\""},
      {"1 0x100", "in.txt:1: bad byte \"0x100\""},
      {"1 0xG1", "in.txt:1: bad byte \"0xG1\""},
      {"1 0x", "in.txt:1: bad byte \"0x\""},
      {"30 s\n\n20 s", "in.txt:3: tick 20 goes back before tick 30"},
      {"s 20", "in.txt:1: tick \"s\" is not a number"},
      {"-1 s", "in.txt:1: tick \"-1\" is not a number"},
      {"2147483648 s", "in.txt:1: tick \"2147483648\" is not a number"},
      {"+5 s", "in.txt:1: tick \"+5\" is not a number"},
      {"# c\n5 snap", "in.txt:2: snap needs a file name"},
      {"5 snap # a.png", "in.txt:1: snap needs a file name"},
      {"1 a\n2 " + std::string(5000, 'a'), "in.txt:2: line too long"},
      {"1 snap a\x01.png", "in.txt:1: snap file name \"a\\x01.png\" has a control character"},
      // A shared script writes only below the current directory.
      {"1 snap /tmp/a.png", "in.txt:1: snap file name \"/tmp/a.png\" is not a relative path below the current"},
      {"1 snap ../a.png", "in.txt:1: snap file name \"../a.png\" is not a relative path"},
      {"1 snap shots/../../a", "in.txt:1: snap file name \"shots/../../a\" is not a relative path"},
      {"1 snap a/..", "in.txt:1: snap file name \"a/..\" is not a relative path"},
      {std::string("1 a\xff\x01"), "in.txt:1: unknown key name \"a\\xFF\\x01\""},
      {std::string("1 a\0b", 5), "in.txt:1: unknown key name \"a\\x00b\""},
      {"5 s\nseed 3", "in.txt:2: a seed line must come before the first event line"},
      {"3\nseed 3", "in.txt:2: a seed line must come before the first event line"},
      {"seed 3\n# again\nseed 3", "in.txt:3: a second seed line"},
      {"seed 65536", "in.txt:1: seed \"65536\" is not a number from 0 to 65535"},
      {"seed 99999999999999999999", "in.txt:1: seed \"99999999999999999999\" is not a number"},
      {"seed -1", "in.txt:1: seed \"-1\" is not a number from 0 to 65535"},
      {"seed x", "in.txt:1: seed \"x\" is not a number"},
      {"seed", "in.txt:1: a seed line is \"seed N\", N from 0 to 65535"},
      {"seed 1 2", "in.txt:1: a seed line is \"seed N\""},
      {"seed 1 s", "in.txt:1: a seed line is \"seed N\""},
  };
  for (const BadCase& c : cases) {
    InputSchedule items;
    std::string error;
    EXPECT_FALSE(app::parse_script(c.text, "in.txt", items, error)) << c.text;
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test; the table may leave off the end of a message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nwant: " << c.error;
    // A failed parse leaves no events, not even those of good lines before the bad one: "20 s\n30
    // foo" must not deliver the s.
    EXPECT_TRUE(items.events.empty());
  }
}

TEST(Script, SeedLineBeforeTheFirstEventGivesTheSeed) {
  // given tells a seed of 0 from no seed at all, as value is 0 in both cases.
  struct SeedCase {
    const char* text;
    bool given;
    uint32_t value;
    const char* items;
  };
  const SeedCase cases[] = {
      {"seed 1234\n5 s", true, 1234, "5:1F 5:9F"},
      {"# recorded\n\n  seed\t0   # comment\n", true, 0, ""},
      {"seed 65535\r\n1 0x01", true, 65535, "1:01"},
      {"seed 007\n", true, 7, ""},
      {"5 s", false, 0, "5:1F 5:9F"},
  };
  for (const SeedCase& c : cases) {
    InputSchedule items;
    std::string error;
    app::ScriptSeed seed;
    // No case expects 99, so the "5 s" case passes only if the parser resets value even when the
    // script has no seed line.
    seed.value = 99;  // overwritten
    ASSERT_TRUE(app::parse_script(c.text, "t.txt", items, error, &seed)) << c.text << ": " << error;
    EXPECT_EQ(seed.given, c.given) << c.text;
    EXPECT_EQ(seed.value, c.value) << c.text;
    EXPECT_EQ(describe(items), c.items) << c.text;
  }
  // Without a place for it, the seed line is still checked and then left out.
  InputSchedule items;
  std::string error;
  EXPECT_TRUE(app::parse_script("seed 3\n4 a", "t.txt", items, error)) << error;
  EXPECT_EQ(describe(items), "4:1E 4:9E");
}

TEST(Script, LongLineWithinLimitIsRead) {
  // Each " 0x1F" adds five characters to the one of the tick. The loop stops at 1 + 800 * 5 = 4001
  // characters, and (4001 - 1) / 5 gives the 800 bytes expected below. The line of over 5000
  // characters among the bad cases marks the other side of the limit.
  std::string line = "1";
  while (line.size() < 4000) line += " 0x1F";
  InputSchedule items;
  std::string error;
  EXPECT_TRUE(app::parse_script(line, "f", items, error)) << error;
  EXPECT_EQ(items.bytes.size(), (line.size() - 1) / 5);
}

TEST(Script, FileReadInPiecesGivesWhatTheTextGives) {
  // Lines across the reader's 64 KiB pieces, and a line too long that
  // starts in one piece and ends in the next.
  std::string text;
  // 200000 characters fill more than three pieces of 65536. The lines grow with the digits of the
  // tick, and each has a tap, an extended key, a raw byte and a snapshot, so a piece lost or read
  // twice shows in the items.
  for (int t = 0; text.size() < 200000; ++t) text += std::to_string(t) + " a up 0x7F snap s" + std::to_string(t) + "\n";
  fftest::TempDir dir;
  const std::string path = dir.file("s.txt");
  struct Case {
    const char* what;
    std::string text;
  };
  std::string too_long = text;
  // The blanks take positions 65436 to 70435 and so lie across the end of the first piece at
  // 65536. They make one line longer than the limit without changing its words.
  too_long.insert(65536 - 100, std::string(5000, ' '));
  // Tick 9999999 is far above the last tick of text, so the added line does not go back in time
  // and only its missing line end is on trial.
  const Case cases[] = {{"good", text}, {"no end of line", text + "9999999 b"}, {"too long", too_long}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::fclose(f);
    InputSchedule from_file, from_text;
    std::string file_error, text_error;
    const bool file_ok = app::load_script(path, from_file, file_error);
    // The parser working on the whole text is the measure here; the other tests hold it to fixed
    // results. It gets the path as its name so that the two error messages can be equal to the
    // letter.
    EXPECT_EQ(file_ok, app::parse_script(c.text, path, from_text, text_error));
    EXPECT_EQ(file_error, text_error);
    EXPECT_EQ(describe(from_file), describe(from_text));
  }
}

// up and kp8 share the make code 48h and differ only in extended, which decides whether E0 is sent
// first. Losing that flag would turn one key into the other.
TEST(Script, KeyNamesStandForMakeCodes) {
  const common::PcKey* up = common::find_pc_key("up");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->make, 0x48);
  EXPECT_TRUE(up->extended);
  const common::PcKey* kp8 = common::find_pc_key("kp8");
  ASSERT_NE(kp8, nullptr);
  EXPECT_EQ(kp8->make, 0x48);
  EXPECT_FALSE(kp8->extended);
  // snap is a word of the script language, so no key may have that name.
  EXPECT_EQ(common::find_pc_key("snap"), nullptr);
  EXPECT_EQ(common::find_pc_key(""), nullptr);
  EXPECT_EQ(common::find_pc_key("F1"), nullptr);
  // Every letter and function key is there.
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_NE(common::find_pc_key(std::string(1, c)), nullptr) << c;
  for (int f = 1; f <= 12; ++f) EXPECT_NE(common::find_pc_key("f" + std::to_string(f)), nullptr) << f;
}

TEST(Script, LoadReadsFileOrSaysWhyNot) {
  fftest::TempDir scratch;
  const std::string& dir = scratch.path();
  const std::string path = scratch.write("run.txt", "10 s\n20 bogus\n");

  InputSchedule items;
  std::string error;
  EXPECT_FALSE(app::load_script(path, items, error));
  // The file name in the message is the path as passed in, followed by the line within the file.
  EXPECT_EQ(error, path + ":2: unknown key name \"bogus\"");

  EXPECT_FALSE(app::load_script(std::string(dir) + "/missing.txt", items, error));
  // error still holds the message of the call before; finding the new one at position 0 shows that
  // it was replaced, not added to.
  EXPECT_EQ(error.rfind(std::string(dir) + "/missing.txt: cannot read input script: ", 0), 0u) << error;

  // On Linux a directory can be opened for reading and fails only when it is read, so this is
  // another way to fail than the missing file above.
  EXPECT_FALSE(app::load_script(dir, items, error));  // a directory
  EXPECT_EQ(error.rfind(std::string(dir) + ": cannot read input script", 0), 0u) << error;
}

}  // namespace
