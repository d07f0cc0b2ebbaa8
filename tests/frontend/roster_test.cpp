// LoadData on good and bad rosters.

#include <string>
#include <vector>

#include "frontend_fixture.h"

namespace {

using ffprog::roster_text;

// The tokens of one record, in the order of data.dat.
struct Rec {
  // Tokens are kept as text so that a case can put a word, a lone sign or an oversized number
  // where a number belongs. The defaults form a valid record.
  std::string label = "Fighter", name = "Name", head = "1", facex = "1", facey = "2";
  std::string colours[6] = {"11", "12", "13", "14", "15", "16"};
  // One character for each of the three specials, in file order.
  std::string forms = "ABC";
};

// Lays a record out as label and name, head, face, three lines of two colours, a label, then three
// specials. A special is its form and six numbers: five acts and the use power.
std::string text_of(const Rec& r) {
  std::string t = r.label + " " + r.name + "\nHead " + r.head + "\nFace " + r.facex + " " + r.facey + "\n";
  for (int p = 0; p < 3; ++p) t += "Colours " + r.colours[2 * p] + " " + r.colours[2 * p + 1] + "\n";
  t += "Specials\n";
  for (int i = 0; i < 3; ++i) t += std::string(1, r.forms[static_cast<size_t>(i)]) + " 1 2 3 4 5 6\n";
  return t;
}

std::string record(const std::string& name, int headv) {
  Rec r;
  r.name = name;
  r.head = std::to_string(headv);
  return text_of(r);
}

// Each number has a blank before it, so the result can follow a word such as "End" directly. The
// values count up from 100, so hairs(55) ends with 154 and a shifted read would show.
std::string hairs(int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += " " + std::to_string(100 + i);
  return t + "\n";
}

std::string records(int n) {
  std::string t;
  // The remainder keeps the head within 1 to 55: k = 30 gives 31, and k = 55 would start again at
  // 1.
  for (int k = 0; k < n; ++k) t += record("R" + std::to_string(k), 1 + k % 55);
  return t;
}

class RosterTest : public StartTest {
 protected:
  // The fixture makes its temporary directory the current one, so LoadData finds the file written
  // here by its bare name.
  void load(const std::string& text) {
    ffprog::write_file(file("data.dat"), text);
    LoadData();
  }
};

TEST_F(RosterTest, FixtureRosterFillsEveryField) {
  load(roster_text(11));
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_STREQ(man[k].name, ("F" + std::to_string(k)).c_str());
    EXPECT_EQ(man[k].head, ffprog::fixture::record_head(k));
    EXPECT_EQ(man[k].facex, 10 + k);
    EXPECT_EQ(man[k].facey, 20 + k);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(man[k].color[j], ffprog::fixture::record_colour(k, j));
    // The six colours above differ by record; entries 6 to 8 are expected to be the same for every
    // record.
    EXPECT_EQ(man[k].color[6], 15);
    EXPECT_EQ(man[k].color[7], 31);
    EXPECT_EQ(man[k].color[8], 10);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(man[k].sp[s].form, 'A' + (k + s) % 26);
      // Acts and use power are consecutive numbers, so a skipped token would show: for k = 2 and s
      // = 1 the acts are 23 to 27 and the use power is 28.
      for (int a = 0; a < 5; ++a) EXPECT_EQ(man[k].sp[s].act[a], k * 10 + s * 3 + a);
      EXPECT_EQ(man[k].sp[s].usepower, k * 10 + s * 3 + 5);
    }
  }
  for (int i = 0; i < 55; ++i) EXPECT_EQ(hair[i], ffprog::fixture::hair_colour(i));
}

TEST_F(RosterTest, ThirtyOneRecordsAreReadAndKept) {
  // 31 is the most a roster may hold; bad_rosters has the case of 32, which is refused.
  load(records(31) + "End\n" + hairs(55));
  EXPECT_STREQ(man[30].name, "R30");
  EXPECT_EQ(man[30].head, 31);
  EXPECT_EQ(hair[54], 154);
}

TEST_F(RosterTest, HairNumbersNoRecordUsesMayHoldAnything) {
  // Eleven records use hair numbers 1 to 11; the rest are never looked at.
  load(records(11) + "End\n" + hairs(11) + " 0 -5" + hairs(42));
  // Head h uses hair[h - 1], so heads 1 to 11 stop at hair[10]. The 0 and -5 are numbers 12 and
  // 13, and 11 + 2 + 42 makes the 55 needed.
  EXPECT_EQ(hair[11], 0);
  EXPECT_EQ(hair[12], -5);
}

TEST_F(RosterTest, OnlyACapitalEInTheFirstLabelEndsTheRecords) {
  // "Entry" ends the roster; a record whose first label is "entry" is a record,
  // and an "E..." word elsewhere in a record is just a label.
  std::string text = records(11);
  text +=
      "entry Twelve\nEnd 5\nFace 1 2\nColours 11 12\nColours 13 14\nColours 15 16\nEx\n"
      "A 1 2 3 4 5 6\nB 1 2 3 4 5 6\nC 1 2 3 4 5 6\n";
  text += "Entry\n" + hairs(55);
  load(text);
  // records(11) fills indexes 0 to 10, so the "entry" record lands at 11. That hair[0] is 100
  // shows the hair numbers start right after the word "Entry".
  EXPECT_STREQ(man[11].name, "Twelve");
  EXPECT_EQ(man[11].head, 5);
  EXPECT_EQ(hair[0], 100);
}

TEST_F(RosterTest, FormIsTheNextNonBlankCharacterAndSignsAreAllowed) {
  // The form may be a digit and may run straight into the first number
  // ("A12": form 'A', then 12); "+5" reads 5, "-3" reads -3; tabs and CR LF
  // are white space like blanks.
  std::string text =
      "Fighter\tFirst\r\nHead +5\r\nFace -3 +0\r\nC 11 12\tC 13 14\nC 15 16\nS\n"
      "7 1 2 3 4 5 6\n  A12 -1 -2 -3 -4 -5\nZ -32768 32767 0 0 0 0\n";
  // Ten more records bring the total to the minimum of 11. R0 must then land at index 1, which
  // proves that the oddly spaced record ended at the right token.
  text += records(10) + "End" + hairs(55);
  load(text);
  EXPECT_STREQ(man[0].name, "First");
  EXPECT_EQ(man[0].head, 5);
  EXPECT_EQ(man[0].facex, -3);
  EXPECT_EQ(man[0].facey, 0);
  EXPECT_EQ(man[0].sp[0].form, '7');
  EXPECT_EQ(man[0].sp[0].act[0], 1);
  EXPECT_EQ(man[0].sp[1].form, 'A');
  // The first number after the form is 12, so -1 to -4 fill the other acts and -5 is the use
  // power.
  EXPECT_EQ(man[0].sp[1].act[0], 12);
  EXPECT_EQ(man[0].sp[1].usepower, -5);
  // Both ends of the 16-bit range are accepted; bad_rosters has 40000 as a refused value.
  EXPECT_EQ(man[0].sp[2].act[0], -32768);
  EXPECT_EQ(man[0].sp[2].act[1], 32767);
  EXPECT_STREQ(man[1].name, "R0");
}

TEST_F(RosterTest, NineCharacterNameAndLongestLabelFit) {
  std::string text = records(11);
  // The first "R0" in the text is the name in the first record. Nine characters is the longest
  // name allowed.
  text.replace(text.find("R0"), 2, "ABCDEFGHI");
  // The text begins with the first record's label, hence position 0. A label of 199 characters is
  // the limit, and bad_rosters tries 200.
  text.replace(0, std::string("Fighter").size(), std::string(199, 'L'));
  load(text + "End\n" + hairs(55));
  EXPECT_STREQ(man[0].name, "ABCDEFGHI");
}

struct BadRoster {
  const char* what;
  std::string text;
  // It need only match part of the output, so most cases give just the end of the message. Dots
  // and parentheses meant literally are escaped.
  const char* message;  // regular expression matched against stderr
};

std::vector<BadRoster> bad_rosters() {
  // Eleven records and the hair numbers around a changed fourth record.
  auto fourth = [](void (*change)(Rec&)) {
    // Three records, the changed one and seven more make 11, the minimum, so the change is the
    // only thing wrong. Messages count records from 1, so this one is record 4.
    Rec r;
    r.name = "Four";
    change(r);
    return records(3) + text_of(r) + records(7) + "End\n" + hairs(55);
  };
  // Each case has one fault and is otherwise complete. In the cut-off roster, dropping 10
  // characters leaves "C 1 " of the last line, so act 1 of special 3 is read and act 2 is missing.
  // A bad hair number replaces one of the 55: 20 good ones, then 70000, then 34 more make it
  // number 21.
  return {
      {"name too long", fourth([](Rec& r) { r.name = "ABCDEFGHIJK"; }),
       "fightfront: data\\.dat: record 4: name \"ABCDEFGHIJK\" is longer than 9 characters"},
      {"label too long", fourth([](Rec& r) { r.label = std::string(200, 'L'); }),
       "record 4: label \"L+\\.\\.\\.\" is longer than 199 characters"},
      {"too few records", records(10) + "End\n" + hairs(55), "only 10 records before the end label; at least 11"},
      {"too many records", records(32) + "End\n" + hairs(55), "more than 31 records"},
      {"no end label", records(12), "the file ends after 12 records without the end label"},
      {"empty file", "", "the file ends after 0 records without the end label"},
      {"few hair numbers", records(11) + "End\n" + hairs(54), "the file ends after 54 hair numbers; 55 are needed"},
      {"number with trailing letters", fourth([](Rec& r) { r.head = "12abc"; }),
       "record 4: \"12abc\" where a number belongs \\(head\\)"},
      {"word for a colour", fourth([](Rec& r) { r.colours[0] = "red"; }),
       "record 4: \"red\" where a number belongs \\(colour 0\\)"},
      {"lone sign", fourth([](Rec& r) { r.facey = "-"; }), "record 4: \"-\" where a number belongs \\(facey\\)"},
      {"head out of range", fourth([](Rec& r) { r.head = "56"; }), "record 4: head 56 is outside 1 to 55"},
      {"head 0", fourth([](Rec& r) { r.head = "0"; }), "record 4: head 0 is outside 1 to 55"},
      {"colour out of range", fourth([](Rec& r) { r.colours[4] = "256"; }),
       "record 4: colour 4 256 is outside 1 to 255"},
      {"number beyond 16 bits", fourth([](Rec& r) { r.facex = "40000"; }),
       "record 4: facex 40000 does not fit in 16 bits"},
      {"huge number", fourth([](Rec& r) { r.facex = std::string(60, '9'); }),
       "record 4: facex 9+\\.\\.\\. does not fit in 16 bits"},
      {"file ends in a record", records(11).substr(0, records(11).size() - 10),
       "record 11: the file ends where the special 3 act 2 belongs"},
      {"hair word", records(11) + "End\n" + hairs(3) + " x" + hairs(51), "hair number 4: \"x\" where a number belongs"},
      {"hair colour 0", records(11) + "End\n 0" + hairs(54),
       "hair number 1: colour 0 is outside 1 to 255 \\(the hair of record 1\\)"},
      {"hair beyond 16 bits", records(11) + "End\n" + hairs(20) + " 70000" + hairs(34),
       "hair number 21: 70000 does not fit in 16 bits"},
  };
}

TEST_F(RosterTest, MalformedRostersEndWithExitCode4AndSayWhatIsWrong) {
  for (const BadRoster& bad : bad_rosters()) {
    SCOPED_TRACE(bad.what);
    ffprog::write_file(file("data.dat"), bad.text);
    // EXPECT_EXIT runs LoadData in a child process, so its exit does not end the loop and the next
    // roster can be tried.
    EXPECT_EXIT(LoadData(), ::testing::ExitedWithCode(4), bad.message);
  }
}

TEST_F(RosterTest, MissingRosterEndsWithExitCode4) {
  // The temporary directory is new for each test and nothing has written a roster to it.
  EXPECT_EXIT(LoadData(), ::testing::ExitedWithCode(4), "fightfront: data\\.dat: cannot open the roster: No such file");
}

TEST_F(RosterTest, RosterNameIsMatchedWithoutRegardToCase) {
  ffprog::write_file(file("DATA.DAT"), roster_text(11));
  // Called directly because load() would write a lower-case data.dat, and the match would no
  // longer depend on ignoring case.
  LoadData();
  EXPECT_STREQ(man[10].name, "F10");
}

}  // namespace
