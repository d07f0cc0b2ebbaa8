// Every program of the package, and the pack's generator, takes --help and
// --version: exit code 0, the usage or "NAME VERSION" on standard output,
// nothing on standard error.
#include <gtest/gtest.h>

#include <string>

#include "program.h"
#include "version.h"

namespace {

TEST(HelpAndVersion, EveryProgramTakesBoth) {
  const struct {
    std::string path, name;
  } programs[] = {
      {ffprog::fightfront_binary(), "fightfront"}, {FIGHTFRONT_PLAY, "fightfront-play"},
      {FIGHTFRONT_RECORD, "fightfront-record"},    {FIGHTFRONT_GRHTOOL, "grhtool"},
      {FIGHTFRONT_DATAPACK, "datapack"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    const ffprog::RunResult help = ffprog::Program::spawn({p.path, "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("sage: " + p.name), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << "--help does not list --version";
    EXPECT_EQ(help.err, "");
    const ffprog::RunResult version = ffprog::Program::spawn({p.path, "--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, p.name + " " + FIGHTFRONT_VERSION + "\n");
    EXPECT_EQ(version.err, "");
  }
}

}  // namespace
