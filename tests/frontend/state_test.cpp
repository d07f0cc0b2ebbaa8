// ResetFrontEnd and the library's ResetLibrary after whole runs of the front
// end in this process: every start value comes back, and a second run
// repeats the first tick for tick.

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend_fixture.h"
#include "pc_keys.h"
#include "sbkit.h"
#include "sound_test_util.h"

namespace {

template <typename T, size_t N, typename V>
bool all_are(const T (&table)[N], V value) {
  for (const T& e : table)
    if (e != static_cast<T>(value)) return false;
  return true;
}

bool empty(const Character& c) {
  if (c.facex != 0 || c.facey != 0 || c.head != 0 || !all_are(c.name, 0) || !all_are(c.color, 0)) return false;
  for (const Special& sp : c.sp)
    if (sp.form != 0 || !all_are(sp.act, 0) || sp.usepower != 0) return false;
  return true;
}

// The start values, one entry per piece of state (or per group of pieces
// that change together).
struct StartValue {
  const char* name;
  bool (*holds)();
};

const StartValue kStartValues[] = {
    {"man",
     [] {
       for (const Character& c : man)
         if (!empty(c)) return false;
       return true;
     }},
    {"hair", [] { return all_are(hair, 0); }},
    {"pmode", [] { return pmode == 1; }},
    {"pno", [] { return pno == 2; }},
    {"pgm", [] { return pgm == 1; }},
    {"pgn", [] { return pgn == 2; }},
    {"pcm", [] { return pcm == 1; }},
    {"lev", [] { return lev == 5; }},
    {"choi", [] { return choi == 1; }},
    {"QUIT", [] { return QUIT == 0; }},
    {"choom", [] { return choom == 10; }},
    {"player", [] { return all_are(player, 0); }},
    {"mans", [] { return all_are(mans, 0); }},
    {"group", [] { return all_are(group, 1); }},
    {"exist", [] { return all_are(exist, 0); }},
    {"control", [] { return all_are(control, 5); }},
    {"cha", [] { return all_are(cha, 0); }},
    {"g8", [] { return all_are(g8, 0); }},
    {"mx", [] { return all_are(mx, 0); }},
    {"my", [] { return all_are(my, 0); }},
    {"mancon", [] { return all_are(mancon, 0); }},
    {"concon", [] { return all_are(concon, 0); }},
    {"picture buffers",
     [] {
       return virscn == nullptr && picture == nullptr && backgrd == nullptr && cword == nullptr && act1 == nullptr &&
              head == nullptr && face == nullptr;
     }},
    {"past, now", [] { return past == 0 && now == 0; }},
    {"dig", [] { return dig == 0; }},
    {"pc, pr, pg, pb", [] { return pc == 1 && pr == 60 && pg == 0 && pb == 0; }},
    {"pex", [] { return pex == 0; }},
    {"pc2, ex, ex2, ex3", [] { return pc2 == 0 && ex == 0 && ex2 == 0 && ex3 == 0; }},
    {"dcn, dcb", [] { return dcn == 0 && dcb == 0; }},
    {"step", [] { return step == 1; }},
    {"canjoy", [] { return std::string_view(canjoy, sizeof canjoy) == std::string_view("NTTTT", 6); }},
    {"groupman", [] { return all_are(groupman, 0); }},
    {"cmn", [] { return cmn == 1; }},
    {"cman", [] { return all_are(cman, 0); }},
    {"NumSou", [] { return NumSou == 3; }},
    {"sounds", [] { return all_are(sounds, nullptr); }},
    {"length", [] { return all_are(length, 0); }},
    {"id", [] { return id == 0; }},
    {"progress", [] { return progress == Progress{}; }},
    // The library's globals, which ResetLibrary puts back (Videosegment,
    // addput and invput never differ from theirs at a tick).
    {"pal, new_words", [] { return pal == nullptr && new_words == nullptr; }},
    {"ymode", [] { return all_are(ymode, 0); }},
    {"raw_key", [] { return raw_key == 0; }},
    {"key_pressed", [] { return all_are(key_pressed, 0); }},
    {"inkey, ikp", [] { return all_are(inkey, 0) && ikp == 0; }},
    {"schit", [] { return all_are(schit, 0); }},
    {"Old_Key_Isr", [] { return Old_Key_Isr == nullptr; }},
};

// One whole run: the keys typed, 4 ticks apart from tick 4 on ("+k" holds k
// down, "-k" lets it go, "W20" waits 20 ticks more), with or without a
// sound card, and its exit code.
struct Session {
  const char* name;
  const char* keys;
  bool sound;
  int exit_code;
};

const Session kSessions[] = {
    // Menu: level toggled to 0, start. Mode: 3 fighters, contest variant 2,
    // layout 4 (three groups of two). Selection with F8 held: both players
    // join, player 2 goes left to character 11; both take group 2 (now full).
    {"group play with sound", "x s w s  d w a w w s  +f8 s k j s x s k comma k -f8  W60 enter enter enter", true, 0},
    {"contest without a sound card", "s  w s  d s  s s", false, 2},
    {"quit", "w s", false, 0},
};

void schedule(int32_t tick, const common::PcKey& key, bool release) {
  if (key.extended) emu::schedule_key_byte(tick, common::kExtendedPrefix);
  emu::schedule_key_byte(tick, release ? static_cast<uint8_t>(key.make | common::kBreakBit) : key.make);
}

void type_keys(const std::string& keys) {
  std::istringstream in(keys);
  std::string word;
  int32_t tick = 4;
  while (in >> word) {
    if (word[0] == 'W') {
      tick += std::stoi(word.substr(1));
      continue;
    }
    const bool hold = word[0] == '+';
    const bool let_go = word[0] == '-';
    const common::PcKey* key = common::find_pc_key(hold || let_go ? word.substr(1) : word);
    ASSERT_NE(key, nullptr) << word;
    if (!let_go) schedule(tick, *key, false);
    if (!hold) schedule(tick, *key, true);
    tick += 4;
  }
}

// What the tick hook does besides keeping the sound in step: set by a test.
std::function<void()> on_tick;

void tick_hook(int32_t /*tick*/) {
  SBAdvanceTicks(1);
  if (on_tick) on_tick();
}

class StateTest : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    ffprog::write_fixture_pack(dir_.path());
    soundtest::WaveFields wave;
    wave.samples.assign(400, 200);
    for (const char* name : {"b1.wav", "b2.wav", "b3.wav"}) ffprog::write_file(file(name), soundtest::MakeWave(wave));
    soundtest::UseAudioDriver("dummy");
  }
  void TearDown() override {
    on_tick = nullptr;
    SBConfigure(true, false);
    StartTest::TearDown();
  }

  // The machine powered on afresh and the library as at program load, the
  // run's keys scheduled, then the front end run to its end. A run gone
  // astray stops at tick 3000 (the test program then ends with exit code 6).
  static void run(const Session& r) {
    emu::reset_for_tests();
    ResetLibrary();
    type_keys(r.keys);
    SBConfigure(r.sound, true);
    emu::set_tick_hook(tick_hook);
    emu::set_startup_seed(true, 1995);
    emu::MachineConfig config;
    config.virtual_clock = true;
    config.have_max_ticks = true;
    config.max_ticks = 3000;
    emu::boot(config);
    EXPECT_EQ(FrontEnd(), r.exit_code);
    emu::set_tick_hook(nullptr);
  }
};

TEST_F(StateTest, ResetPutsBackEveryStartValueARunChanged) {
  std::set<std::string> changed;
  const auto note_changes = [&changed] {
    for (const StartValue& v : kStartValues)
      if (!v.holds()) changed.insert(v.name);
  };
  for (const Session& r : kSessions) {
    SCOPED_TRACE(r.name);
    on_tick = note_changes;
    run(r);
    on_tick = nullptr;
    note_changes();
    ResetFrontEnd();
    ResetLibrary();
    for (const StartValue& v : kStartValues) EXPECT_TRUE(v.holds()) << v.name;
  }
  // No entry is checked in vain: the runs changed every one of them.
  for (const StartValue& v : kStartValues) EXPECT_EQ(changed.count(v.name), 1u) << v.name << " was never changed";
}

TEST_F(StateTest, ASecondRunInTheSameProcessRepeatsTheFirstTickForTick) {
  // Start-up's reset is all that stands between the two runs.
  std::vector<size_t>* frames = nullptr;
  on_tick = [&frames] {
    uint8_t state[emu::kStateBytes];
    emu::state_bytes(state);
    frames->push_back(
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(state), sizeof state)));
  };
  for (const Session& r : kSessions) {
    SCOPED_TRACE(r.name);
    std::vector<size_t> first, second;
    std::string contest[2];  // "Contest.dat" after each run, empty when none was written
    for (int k = 0; k < 2; ++k) {
      std::remove(file("Contest.dat").c_str());
      frames = k == 0 ? &first : &second;
      run(r);
      contest[k] = ffprog::read_text(file("Contest.dat"));
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(contest[0], contest[1]);
  }
  on_tick = nullptr;
}

}  // namespace
