// --record: a recording read back as an input script gives the same seed,
// and the same bytes at the same ticks.
#include "record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "script.h"
#include "temp_dir.h"

namespace {

class Record : public ::testing::Test {
 protected:
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
    return names;
  }
  std::string path(const char* name) const { return dir_.file(name); }

  fftest::TempDir dir_;
};

TEST_F(Record, ReplaysTheSameBytesAtTheSameTicks) {
  std::vector<std::pair<int32_t, uint8_t>> bytes = {{0, 0x1F}, {0, 0x9F},  {3, 0xE0},  {3, 0x48},      {3, 0xE0},
                                                    {3, 0xC8}, {40, 0x00}, {41, 0xFF}, {1000000, 0x2A}};
  for (int i = 0; i < 600; ++i) bytes.push_back({2000000, static_cast<uint8_t>(i)});  // a crowded tick

  const std::string file = path("run.txt");
  ASSERT_TRUE(app::record_open(file, 65535));
  for (const auto& [tick, byte] : bytes) app::record_byte(tick, byte);
  std::FILE* early = std::fopen(file.c_str(), "rb");
  EXPECT_EQ(early, nullptr) << "the recording must appear only when closed";
  if (early) std::fclose(early);
  ASSERT_TRUE(app::record_close());
  EXPECT_EQ(files(), std::vector<std::string>{"run.txt"});  // no temporary left

  emu::InputSchedule script;
  std::string error;
  app::ScriptSeed seed;
  ASSERT_TRUE(app::load_script(file, script, error, &seed)) << error;
  EXPECT_TRUE(seed.given);
  EXPECT_EQ(seed.value, 65535u);
  EXPECT_TRUE(script.snapshots.empty());
  std::vector<std::pair<int32_t, uint8_t>> read;
  size_t at = 0;
  for (const emu::InputSchedule::Event& e : script.events)
    for (uint32_t i = 0; i < e.count && at < script.bytes.size(); ++i) read.push_back({e.tick, script.bytes[at++]});
  EXPECT_EQ(read, bytes);
}

TEST_F(Record, OneLinePerTickWithKeyNames) {
  const std::string file = path("r.txt");
  ASSERT_TRUE(app::record_open(file, 4711));
  app::record_byte(5, 0x1F);
  app::record_byte(5, 0x9F);
  app::record_byte(9, 0xE0);
  app::record_byte(7, 0x50);  // a tick that went back stays on the last one
  app::record_byte(9, 0xE0);
  app::record_byte(9, 0x2A);  // E0h before a key without a grey twin: as it came
  app::record_byte(9, 0x00);  // no key's code
  app::record_byte(9, 0xE0);  // a prefix left at the end of its tick
  app::record_byte(12, 0xE0);
  app::record_byte(12, 0xE0);
  app::record_byte(12, 0xD3);  // grey Del released
  ASSERT_TRUE(app::record_close());
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[4096];
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  std::string text(buf, n);
  ASSERT_EQ(text.rfind("seed 4711\n# ", 0), 0u) << text;
  const std::string body = text.substr(text.find("\n5 "));
  EXPECT_EQ(body, "\n5 +s -s\n9 +down 0xE0 +lshift 0x00 0xE0\n12 0xE0 -delete\n");
}

TEST_F(Record, EmptyRunGivesAValidScript) {
  const std::string file = path("e.txt");
  ASSERT_TRUE(app::record_open(file, 0));
  ASSERT_TRUE(app::record_close());
  emu::InputSchedule script;
  std::string error;
  app::ScriptSeed seed;
  EXPECT_TRUE(app::load_script(file, script, error, &seed)) << error;
  EXPECT_TRUE(script.events.empty());
  EXPECT_TRUE(seed.given);
  EXPECT_EQ(seed.value, 0u);
}

TEST_F(Record, UnwritablePlaceFails) {
  EXPECT_FALSE(app::record_open(path("no/such/dir/r.txt"), 1));
  app::record_byte(1, 0x1F);  // harmless when not open
  EXPECT_TRUE(app::record_close());
}

}  // namespace
