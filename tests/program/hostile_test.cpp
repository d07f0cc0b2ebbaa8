// The real programs against what another user, a shared script or a broken
// set-up can put in their way: planted files and links, targets that are no
// regular files, data files that are pipes, devices or far too big, closed
// or full standard outputs, signals. Each case builds its small fixture.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "program_fixture.h"
#include "sound_test_util.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file of `bytes` bytes that takes no room (a hole).
void sparse_file(const std::string& path, off_t bytes) {
  ffprog::write_file(path, std::string());
  ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
}

// Temporary files left in `dir` (the links a case plants are not).
std::vector<std::string> temporaries(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if ((has(name, ".fightfront-") || has(name, ".tmp")) && !e.is_symlink()) found.push_back(name);
  }
  return found;
}

bool is_fifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct Place {
  std::string pack;  // the data directory
  const ffprog::Program& prog;
};

// The run finds its data by the search, the pack being the user's own
// ($XDG_DATA_HOME/fightfront); stopped at tick 10.
void user_pack(const Place& p, ffprog::RunOptions& opt) {
  fs::create_directory(p.prog.path("xdg"));
  ASSERT_EQ(::symlink(p.pack.c_str(), p.prog.path("xdg/fightfront").c_str()), 0);
  opt.data_dir.clear();
  opt.env = {"FIGHTFRONT_DATA", "XDG_DATA_HOME=" + p.prog.path("xdg")};
  opt.max_ticks = 10;
}

struct Attack {
  const char* what;
  std::function<void(const Place&, ffprog::RunOptions&)> prepare;
  int exit_code;
  std::string message;  // a part of standard error
  std::function<void(const Place&, const ffprog::RunResult&)> check = nullptr;
  // What POSIX alone has (an XDG folder, permission bits for another user):
  // not for the Windows build, whose folders and access lists are Windows'.
  bool posix_only = false;
};

const std::string kNotRegular = "not a regular file (a directory, device, pipe or socket)";
const std::string kRosterNotRegular = "fightfront: data.dat: cannot open the roster: " + kNotRegular + " in ";
// Start, contest, ten players, the pick: a contest set-up to its end.
const std::string kContestScript = "5 s\n12 w\n19 s\n30 s\n45 s\n";

TEST(Hostile, EachAttackGetsItsAnswer) {
  const std::string victim_text = "notes of the victim\n";
  const Attack attacks[] = {
      // ---- Writes: a planted file must not redirect one.
      {"links planted at every PATH.tmp<pid> name of the record, the state and a snapshot",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ffprog::write_file(p.prog.path("victim"), victim_text);
         for (pid_t pid = ::getpid(); pid < ::getpid() + 400; ++pid) {
           const std::string tmp = ".tmp" + std::to_string(pid);
           for (const std::string& name : {p.prog.path("rec.txt"), p.prog.path("state.vga"), p.prog.path("shot.png")})
             ASSERT_EQ(::symlink(p.prog.path("victim").c_str(), (name + tmp).c_str()), 0);
         }
         opt.script = "5 s\n10 snap shot.png\n";
         opt.max_ticks = 30;
         opt.extra = {"--record", p.prog.path("rec.txt")};
       },
       6, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(ffprog::read_text(p.prog.path("victim")), victim_text);
         EXPECT_TRUE(ffprog::State{r.state}.valid());
         EXPECT_TRUE(has(ffprog::read_text(p.prog.path("rec.txt")), "\n5 +s -s\n"));
         EXPECT_GT(ffprog::read_bytes(p.prog.path("shot.png")).size(), 8u);
       }},
      {"--state names a link: the link is replaced, the file it points at kept",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ffprog::write_file(p.prog.path("victim"), victim_text);
         ASSERT_EQ(::symlink(p.prog.path("victim").c_str(), p.prog.path("link.vga").c_str()), 0);
         opt.extra = {"--state", p.prog.path("link.vga")};
       },
       0, "",
       [&](const Place& p, const ffprog::RunResult&) {
         EXPECT_EQ(ffprog::read_text(p.prog.path("victim")), victim_text);
         struct stat st {};
         ASSERT_EQ(::lstat(p.prog.path("link.vga").c_str(), &st), 0);
         EXPECT_TRUE(S_ISREG(st.st_mode));
         EXPECT_EQ(st.st_size, ffprog::kStateBytes);
       }},
      // ---- Result targets that cannot be written: found before the title,
      // not after a whole set-up (the script plays a contest to its end).
      {"--state names a FIFO",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ASSERT_EQ(::mkfifo(p.prog.path("fifo").c_str(), 0600), 0);
         opt.extra = {"--state", p.prog.path("fifo")};
         opt.script = kContestScript;
       },
       5, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "fightfront: cannot write the state file " + p.prog.path("fifo") + ": " + kNotRegular + "\n");
         EXPECT_TRUE(is_fifo(p.prog.path("fifo")));
         EXPECT_FALSE(ffprog::file_exists(p.prog.path("Contest.dat")));  // nothing started
       }},
      {"--state names a directory",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("dir"));
         opt.extra = {"--state", p.prog.path("dir")};
         opt.script = kContestScript;
       },
       5, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "fightfront: cannot write the state file " + p.prog.path("dir") + ": " + kNotRegular + "\n");
         EXPECT_TRUE(fs::is_directory(p.prog.path("dir")));
         EXPECT_FALSE(ffprog::file_exists(p.prog.path("Contest.dat")));
       }},
      {"--state in a folder that does not exist",
       [&](const Place& p, ffprog::RunOptions& opt) {
         opt.extra = {"--state", p.prog.path("missing/state.vga")};
         opt.script = kContestScript;
       },
       5, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "fightfront: cannot write the state file " + p.prog.path("missing/state.vga") +
                              ": No such file or directory\n");
         EXPECT_FALSE(fs::exists(p.prog.path("missing")));
         EXPECT_FALSE(ffprog::file_exists(p.prog.path("Contest.dat")));
       }},
      {"--state in a folder the user may not write",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("locked"));
         ASSERT_EQ(::chmod(p.prog.path("locked").c_str(), 0555), 0);
         opt.as_nobody = true;  // root writes anywhere
         opt.extra = {"--state", p.prog.path("locked/state.vga")};
         opt.script = kContestScript;
       },
       5, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "fightfront: cannot write the state file " + p.prog.path("locked/state.vga") +
                              ": Permission denied\n");
         EXPECT_TRUE(fs::is_empty(p.prog.path("locked")));
         EXPECT_FALSE(ffprog::file_exists(p.prog.path("Contest.dat")));
       },
       true},
      {"Contest.dat a FIFO",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ASSERT_EQ(::mkfifo(p.prog.path("Contest.dat").c_str(), 0600), 0);
         opt.script = kContestScript;
       },
       5, "/Contest.dat: cannot write the contest file: " + kNotRegular + "\n",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_TRUE(is_fifo(p.prog.path("Contest.dat")));
         EXPECT_TRUE(r.state.empty());  // refused before anything started
       }},
      {"Contest.dat a directory",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("Contest.dat"));
         opt.script = kContestScript;
       },
       5, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "fightfront: " + ffprog::shown_path(fs::canonical(p.prog.dir()).string()) +
                              "/Contest.dat: cannot write the contest file: " + kNotRegular + "\n");
         EXPECT_TRUE(fs::is_directory(p.prog.path("Contest.dat")));
         EXPECT_TRUE(r.state.empty());
       }},
      {"--record names a directory: refused before anything starts",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("dir"));
         opt.extra = {"--record", p.prog.path("dir")};
       },
       5, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err,
                   "fightfront: cannot create the record file " + p.prog.path("dir") + ": " + kNotRegular + "\n");
         EXPECT_TRUE(r.state.empty());
       }},
      // ---- Snapshots create their files, and never through a link.
      {"a snapshot onto a FIFO: refused before anything starts",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("shots"));
         ASSERT_EQ(::mkfifo(p.prog.path("shots/shot.png").c_str(), 0600), 0);
         opt.script = "5 snap shots/shot.png\n";
       },
       64, "input.txt:1: snap file \"shots/shot.png\" exists already (a snapshot never replaces a file)\n",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_TRUE(is_fifo(p.prog.path("shots/shot.png")));
         EXPECT_TRUE(r.state.empty());
       }},
      {"a snapshot onto the user's own file (as \"snap .bashrc\" from the home folder)",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ffprog::write_file(p.prog.path(".bashrc"), victim_text);
         opt.script = "1 s\n5 snap .bashrc\n";
       },
       64, "input.txt:2: snap file \".bashrc\" exists already (a snapshot never replaces a file)\n",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(ffprog::read_text(p.prog.path(".bashrc")), victim_text);
         EXPECT_TRUE(r.state.empty());
       }},
      {"a snapshot into a folder that is a link to another",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("elsewhere"));
         ASSERT_EQ(::symlink(p.prog.path("elsewhere").c_str(), p.prog.path("games").c_str()), 0);
         opt.script = "7 snap games/planted.vga\n";
       },
       64,
       "input.txt:1: snap file name \"games/planted.vga\" passes through the symbolic link \"games\" (a snapshot "
       "never follows links)\n",
       [&](const Place& p, const ffprog::RunResult&) {
         EXPECT_FALSE(ffprog::file_exists(p.prog.path("elsewhere/planted.vga")));
       }},
      {"a snapshot into a folder that does not exist: named, and the run goes on",
       [&](const Place&, ffprog::RunOptions& opt) { opt.script = "5 snap missing/shot.vga\n"; }, 0,
       "/missing/shot.vga: No such file or directory\n",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_FALSE(fs::exists(p.prog.path("missing")));  // snap makes no folder
         EXPECT_TRUE(ffprog::State{r.state}.valid());
       }},
      {"the same snapshot twice in one run: the run replaces its own",
       [&](const Place&, ffprog::RunOptions& opt) {
         opt.script = "5 snap first.vga snap twice.vga\n8 s\n30 snap twice.vga\n";
         opt.max_ticks = 40;
       },
       6, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "");
         EXPECT_EQ(ffprog::read_bytes(p.prog.path("twice.vga")).size(), static_cast<size_t>(ffprog::kStateBytes));
         // The second one shows the mode screen, not the title.
         EXPECT_NE(ffprog::read_bytes(p.prog.path("twice.vga")), ffprog::read_bytes(p.prog.path("first.vga")));
       }},
      // ---- Scripts write only below the current directory.
      {"a script's snapshot by absolute path",
       [&](const Place& p, ffprog::RunOptions& opt) { opt.script = "1 s\n5 snap " + p.prog.path("x.png") + "\n"; }, 64,
       "input.txt:2: snap file name \"/",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_TRUE(r.state.empty());  // nothing started
         EXPECT_FALSE(ffprog::file_exists(p.prog.path("x.png")));
       }},
      {"a script's snapshot up out of the current directory",
       [&](const Place&, ffprog::RunOptions& opt) { opt.script = "5 snap shots/../../x.vga\n"; }, 64,
       "input.txt:1: snap file name \"shots/../../x.vga\" is not a relative path below the current directory",
       [&](const Place&, const ffprog::RunResult& r) { EXPECT_TRUE(r.state.empty()); }},
      // ---- Data files that are no files, or far too big.
      {"data.dat a link to /dev/zero",
       [&](const Place& p, ffprog::RunOptions&) {
         fs::remove(p.pack + "/data.dat");
         ASSERT_EQ(::symlink("/dev/zero", (p.pack + "/data.dat").c_str()), 0);
       },
       4, kRosterNotRegular},
      {"data.dat a FIFO nobody writes",
       [&](const Place& p, ffprog::RunOptions&) {
         fs::remove(p.pack + "/data.dat");
         ASSERT_EQ(::mkfifo((p.pack + "/data.dat").c_str(), 0600), 0);
       },
       4, kRosterNotRegular},
      {"data.dat of 2 MiB", [&](const Place& p, ffprog::RunOptions&) { sparse_file(p.pack + "/data.dat", 2 << 20); }, 4,
       "fightfront: data.dat: the file is 2097152 bytes, more than the 1048576 a roster may have in "},
      {"pal a directory",
       [&](const Place& p, ffprog::RunOptions&) {
         fs::remove(p.pack + "/pal");
         fs::create_directory(p.pack + "/pal");
       },
       4, "fightfront: pal: cannot open the palette file: " + kNotRegular + " in "},
      {"pal one byte too long, in the folder FIGHTFRONT_DATA names",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ffprog::write_file(p.pack + "/pal", std::string(769, '\1'));
         opt.data_dir.clear();
         opt.env = {"FIGHTFRONT_DATA=" + p.pack};
       },
       4, "",
       [&](const Place& p, const ffprog::RunResult& r) {
         EXPECT_EQ(r.err, "fightfront: pal: file is 769 bytes, a palette has 768 in " + p.pack +
                              " (found through FIGHTFRONT_DATA)\n");
       }},
      // ---- A "pal" in the current directory that is no file does not make
      // it the data folder: the search goes on (to the user's pack here).
      {"a directory named pal in the current directory",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directory(p.prog.path("pal"));
         user_pack(p, opt);
       },
       6, "", [&](const Place&, const ffprog::RunResult& r) { EXPECT_EQ(r.err, ""); }},
      {"a dangling link named pal in the current directory",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ASSERT_EQ(::symlink(p.prog.path("nowhere").c_str(), p.prog.path("pal").c_str()), 0);
         user_pack(p, opt);
       },
       6, "", [&](const Place&, const ffprog::RunResult& r) { EXPECT_EQ(r.err, ""); }},
      {"FACE.GRH of 65,536 bytes: not read, as a missing picture",
       [&](const Place& p, ffprog::RunOptions&) {
         std::vector<uint8_t> face = ffprog::read_bytes(p.pack + "/FACE.GRH");
         face.resize(65536);
         ffprog::write_file(p.pack + "/FACE.GRH", face);
       },
       0, "fightfront: FACE.GRH: 65536 bytes, more than the 65535 a picture may have, not read\n",
       [&](const Place&, const ffprog::RunResult& r) { EXPECT_EQ(r.out, "FACE.GRH"); }},
      {"newfonts larger than its buffer",
       [&](const Place& p, ffprog::RunOptions&) {
         std::vector<uint8_t> font = ffprog::read_bytes(p.pack + "/newfonts");
         font.resize(14125);
         ffprog::write_file(p.pack + "/newfonts", font);
       },
       0, "fightfront: newfonts: 14125 bytes, more than the 14124 a font sheet may have, not read\n"},
      {"FACE.GRH a FIFO: refused without waiting",
       [&](const Place& p, ffprog::RunOptions&) {
         fs::remove(p.pack + "/FACE.GRH");
         ASSERT_EQ(::mkfifo((p.pack + "/FACE.GRH").c_str(), 0600), 0);
       },
       0, "fightfront: FACE.GRH: " + kNotRegular + "\n"},
      {"FACE.GRH shorter than its header announces: drawn, and named with both sizes",
       [&](const Place& p, ffprog::RunOptions&) {
         std::vector<uint8_t> face = ffprog::read_bytes(p.pack + "/FACE.GRH");
         face.resize(20000);
         ffprog::write_file(p.pack + "/FACE.GRH", face);
       },
       0,
       "fightfront: FACE.GRH: the file holds 20000 bytes, its header announces 30000; the rest of the picture is "
       "left as it was\n"},
      // ---- Files the run reads besides the data: pipes never hold it up.
      {"--input a FIFO nobody writes",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ASSERT_EQ(::mkfifo(p.prog.path("in.fifo").c_str(), 0600), 0);
         opt.extra = {"--input", p.prog.path("in.fifo")};
       },
       64, "in.fifo: cannot read input script: " + kNotRegular + "\n",
       [&](const Place&, const ffprog::RunResult& r) { EXPECT_TRUE(r.state.empty()); }},
      {"--config a FIFO nobody writes",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ASSERT_EQ(::mkfifo(p.prog.path("conf.fifo").c_str(), 0600), 0);
         opt.extra = {"--config", p.prog.path("conf.fifo")};
       },
       64, "conf.fifo: cannot read the settings file: " + kNotRegular + "\n"},
      {"a FIFO at the user's settings path",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::create_directories(p.prog.path("config/fightfront"));
         ASSERT_EQ(::mkfifo(p.prog.path("config/fightfront/fightfront.conf").c_str(), 0600), 0);
         opt.env = {"XDG_CONFIG_HOME=" + p.prog.path("config")};
       },
       64, "fightfront.conf: cannot read the settings file: " + kNotRegular + "\n", nullptr, true},
      {"a settings file of 20,000 dotted levels",
       [&](const Place& p, ffprog::RunOptions& opt) {
         std::string deep = "k";
         for (int i = 0; i < 20000; ++i) deep += ".a";
         ffprog::write_file(p.prog.path("deep.conf"), deep + " = 1\n");
         opt.extra = {"--config", p.prog.path("deep.conf")};
       },
       64, "deep.conf:1: more than 8 levels of tables, dotted keys and nested values\n"},
      {"a settings file of two bytes, U+00A1",
       [&](const Place& p, ffprog::RunOptions& opt) {
         ffprog::write_file(p.prog.path("odd.conf"), std::string("\xC2\xA1"));
         opt.extra = {"--config", p.prog.path("odd.conf")};
       },
       64, "odd.conf:1: the character U+00A1 may stand only in strings and comments\n"},
      // ---- Closed outputs.
      {"standard output closed: console text stays out of the recording",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::remove(p.pack + "/ACT1.GRH");  // its name goes to the console
         opt.stdout_to = "-";
         opt.script = "5 s\n";
         opt.max_ticks = 30;
         opt.extra = {"--record", p.prog.path("rec.txt")};
       },
       6, "fightfront: ACT1.GRH: No such file or directory\n",
       [&](const Place& p, const ffprog::RunResult&) {
         const std::string rec = ffprog::read_text(p.prog.path("rec.txt"));
         EXPECT_FALSE(has(rec, "ACT1")) << rec;
         EXPECT_EQ(rec.rfind("seed 3\n# fightfront ", 0), 0u) << rec;
         EXPECT_TRUE(has(rec, "\n5 +s -s\n")) << rec;
       }},
      {"standard output a pipe nobody reads: the run ends as usual",
       [&](const Place& p, ffprog::RunOptions& opt) {
         fs::remove(p.pack + "/ACT1.GRH");
         opt.stdout_to = "|";
       },
       0, "fightfront: ACT1.GRH: No such file or directory\n",
       [&](const Place&, const ffprog::RunResult& r) { EXPECT_TRUE(ffprog::State{r.state}.valid()); }},
  };
  for (const Attack& a : attacks) {
    if (a.posix_only && ffprog::other_build()) continue;
    SCOPED_TRACE(a.what);
    ffprog::TempDir pack;
    ffprog::write_fixture_pack(pack.path());
    ffprog::Program prog;
    const Place place{pack.path(), prog};
    ffprog::RunOptions opt = run_options(pack.path(), 3);
    opt.fresh_snapshots = false;  // the attacks plant files there
    opt.timeout_ms = 10000;       // a run that blocks on a pipe or spins is killed: exit code 137
    a.prepare(place, opt);
    const ffprog::RunResult r = prog.run(opt);
    EXPECT_EQ(r.exit_code, a.exit_code) << r.err;
    EXPECT_TRUE(has(r.err, a.message)) << r.err;
    if (a.check) a.check(place, r);
    EXPECT_EQ(temporaries(prog.dir()), std::vector<std::string>{});
    EXPECT_EQ(temporaries(pack.path()), std::vector<std::string>{});
  }
}

// The CRC of a PNG chunk (its type and data).
uint32_t png_crc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string be32(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

std::string png_chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(png_crc(type + data));
}

// The signature and the header of an indexed PNG of w x h pixels, with a
// palette of two colours.
std::string png_start(uint32_t w, uint32_t h) {
  return "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x03\x00\x00\x00", 5)) +
         png_chunk("PLTE", std::string(6, '\0'));
}

// A PNG of 2 x 2 pixels whose text chunk claims 2 GiB: 122 bytes.
std::string png_claiming_2_gib() {
  return png_start(2, 2) + be32(0x7FFFFFFF) + "tEXtComment" + std::string(1, '\0') + std::string(55, 'x');
}

// A PNG whose header claims 4096 x 4096 pixels (16 MiB decoded) over a few
// bytes of picture data.
std::string png_claiming_16_mib() {
  return png_start(4096, 4096) + png_chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) +
         png_chunk("IEND", "");
}

TEST(Hostile, ToolsFailWhenTheirResultCannotBeWritten) {
  // A state file with a hand-off for the record reader.
  ffprog::Program prog;
  ASSERT_EQ(prog.run(run_options(shared_pack(), 7)).exit_code, 0);
  ffprog::write_file(prog.path("claim.png"), png_claiming_2_gib());
  ASSERT_EQ(ffprog::read_bytes(prog.path("claim.png")).size(), 122u);
  struct Case {
    std::vector<std::string> args;
    const char* stdout_to;
    int code;
    std::string message;
  };
  const std::string full = ": cannot write to standard output: No space left on device\n";
  const Case cases[] = {
      {{ffprog::fightfront_binary(), "--help"}, "/dev/full", 5, "fightfront" + full},
      {{ffprog::fightfront_binary(), "--version"}, "/dev/full", 5, "fightfront" + full},
      {{ffprog::fightfront_binary(), "--print-config"}, "/dev/full", 5, "fightfront" + full},
      {{FIGHTFRONT_RECORD, prog.path("state.vga")}, "/dev/full", 5, "fightfront-record" + full},
      {{FIGHTFRONT_GRHTOOL, "info", shared_pack() + "/FACE.GRH"}, "/dev/full", 1, "grhtool" + full},
      {{FIGHTFRONT_GRHTOOL, "--help"}, "/dev/full", 1, "grhtool" + full},
      // Refused at the claim, before anything that size is made.
      {{FIGHTFRONT_GRHTOOL, "frompng", prog.path("claim.png"), prog.path("claim.grh")},
       "",
       1,
       "grhtool: " + prog.path("claim.png") + ": tEXt: chunk data is too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ffprog::SpawnOptions sp;
    sp.stdout_to = c.stdout_to;
    const ffprog::RunResult r = ffprog::Program::spawn(c.args, sp);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.message);
    EXPECT_LT(r.usage.ru_maxrss, 256 * 1024) << "KiB";  // far below the 2 GiB claimed
  }
  EXPECT_FALSE(ffprog::file_exists(prog.path("claim.grh")));
}

// The tools read state files, contest files, palettes and pictures as the
// program reads its data: only regular files, without waiting on a pipe;
// and a PNG too large for its purpose is refused from its header.
TEST(Hostile, ToolsRefuseWhatIsNoRegularFileAndHugePictures) {
  ffprog::Program prog;
  ASSERT_EQ(prog.run(run_options(shared_pack(), 7)).exit_code, 0);
  ASSERT_EQ(::mkfifo(prog.path("fifo").c_str(), 0600), 0);
  ffprog::write_file(prog.path("big.png"), png_claiming_16_mib());
  const std::string fifo = prog.path("fifo");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{FIGHTFRONT_RECORD, fifo}, 1, fifo + ": cannot open: " + kNotRegular},
      {{FIGHTFRONT_RECORD, "--contest", fifo, prog.path("state.vga")}, 3, kNotRegular},
      {{FIGHTFRONT_GRHTOOL, "info", fifo}, 1, fifo + ": cannot open: " + kNotRegular},
      {{FIGHTFRONT_GRHTOOL, "pal", fifo, prog.path("o.png")}, 1, fifo + ": cannot open: " + kNotRegular},
      {{FIGHTFRONT_GRHTOOL, "topng", shared_pack() + "/FACE.GRH", prog.path("o.png"), "--pal", fifo},
       1,
       fifo + ": cannot open: " + kNotRegular},
      {{FIGHTFRONT_GRHTOOL, "frompng", prog.path("big.png"), prog.path("o.grh")},
       1,
       "4096 x 4096 is too large for a GRH picture (300 + width x height must stay below 65,536"},
  };
  // The peak memory of a run that reads nothing, as the yardstick (a child's
  // peak counts the test process it was forked from, larger under the
  // sanitizers): the big picture decoded would add 16 MiB to it.
  const long floor_kib = ffprog::Program::spawn({FIGHTFRONT_GRHTOOL, "--version"}).usage.ru_maxrss;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ffprog::SpawnOptions sp;
    sp.timeout_ms = 10000;
    const ffprog::RunResult r = ffprog::Program::spawn(c.args, sp);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << r.err;
    EXPECT_LT(r.usage.ru_maxrss - floor_kib, 8 * 1024) << r.usage.ru_maxrss << " KiB, " << floor_kib << " KiB at rest";
  }
  EXPECT_FALSE(ffprog::file_exists(prog.path("o.grh")));
}

// Well-formed UTF-8 throughout.
bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

TEST(Hostile, RecordReaderJsonIsUtf8WhateverTheFileName) {
  ffprog::Program prog;
  ASSERT_EQ(prog.run(run_options(shared_pack(), 7)).exit_code, 0);
  // Stray continuation bytes, an overlong form, a surrogate, a cut sequence;
  // and real UTF-8, which stays as it is.
  const std::string name = prog.path("\xff\x80\xc0\xaf\xed\xa0\x80-\xc3\xa9t\xc3\xa9-\xe2\x82.vga");
  std::filesystem::copy_file(prog.path("state.vga"), name);
  const ffprog::RunResult r = ffprog::Program::spawn({FIGHTFRONT_RECORD, name});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(valid_utf8(r.out)) << r.out;
  EXPECT_TRUE(has(r.out, "\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd-\xc3\xa9t\xc3\xa9-\\ufffd\\ufffd.vga\""))
      << r.out;
}

TEST(Hostile, SighupEndsTheRunAsAQuitWithItsRecordingWhole) {
  // The real clock keeps the menu up; SIGHUP (the terminal closed) comes
  // while the recording is open.
  ffprog::Program prog;
  ffprog::RunOptions opt = run_options(shared_pack(), 2);
  opt.virtual_clock = false;
  opt.extra = {"--clock", "real", "--record", prog.path("rec.txt")};
  opt.signal = SIGHUP;
  opt.signal_after_ms = 400;
  const ffprog::RunResult r = prog.run(opt);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const ffprog::State s{r.state};
  ASSERT_TRUE(s.valid());
  EXPECT_EQ(s.pixel(1, 7), 1);  // the quit mark
  const std::string rec = ffprog::read_text(prog.path("rec.txt"));
  EXPECT_EQ(rec.rfind("seed 2\n# fightfront ", 0), 0u) << rec;
  EXPECT_EQ(temporaries(prog.dir()), std::vector<std::string>{});
}

TEST(Hostile, NewFilesFollowTheUmaskReplacedOnesKeepTheirBits) {
  ffprog::Program prog;
  // The recording is the user's explicit target: replaced, keeping its bits.
  ffprog::write_file(prog.path("kept.txt"), "old");
  ASSERT_EQ(::chmod(prog.path("kept.txt").c_str(), 0604), 0);
  ffprog::RunOptions opt = run_options(shared_pack(), 2);
  opt.script = "6 snap new.png\n";
  opt.extra = {"--record", prog.path("kept.txt")};
  const mode_t old_mask = ::umask(027);
  const ffprog::RunResult r = prog.run(opt);
  ::umask(old_mask);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  EXPECT_EQ(mode(prog.path("kept.txt")), 0604u);
  EXPECT_NE(ffprog::read_text(prog.path("kept.txt")), "old");
  EXPECT_EQ(mode(prog.path("new.png")), 0640u);
  EXPECT_EQ(mode(prog.path("state.vga")), 0640u);
}

TEST(Hostile, ScriptMemoryStaysWithinASmallMultipleOfItsSize) {
  // 4 MiB of keys for a tick the run never reaches (--max-ticks ends it at
  // once): what the program holds is the script's schedule, under a byte
  // for every byte of text. Before, every key byte took a queue entry of
  // some 50 bytes, and the whole text was held as well.
  std::string line = "1000000";
  while (line.size() < 4000) line += " a up";  // 2 + 4 bytes scheduled per 8 characters
  line += "\n";
  std::string script;
  while (script.size() < (4u << 20)) script += line;
  ffprog::Program prog;
  ffprog::RunOptions small = run_options(shared_pack(), 2, "1000000 a\n");
  small.max_ticks = 2;
  const ffprog::RunResult base = prog.run(small);
  ASSERT_EQ(base.exit_code, 6) << base.err;
  ffprog::RunOptions big = small;
  big.script = script;
  const ffprog::RunResult r = prog.run(big);
  ASSERT_EQ(r.exit_code, 6) << r.err;
  const long grown_kib = r.usage.ru_maxrss - base.usage.ru_maxrss;
  EXPECT_LT(grown_kib, 4 * static_cast<long>(script.size() / 1024)) << "KiB for a script of " << script.size();
}

TEST(Hostile, SoundFilesAreCappedAndTheirSamplesCountAgainstTheMemoryLimit) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", pack.file("out.raw").c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  // b1.wav claims 4 GiB of samples and is as long (a hole): refused by its
  // size before anything is read. b2.wav holds 7 MiB of samples.
  soundtest::WaveFields claim;
  claim.data_length = 0xFFFFFFF0;
  ffprog::write_file(pack.file("b1.wav"), soundtest::MakeWave(claim));
  ASSERT_EQ(::truncate(pack.file("b1.wav").c_str(), off_t{0xFFFFFFF0} + 44), 0);
  soundtest::WaveFields big;
  big.samples.assign(7u << 20, 128);
  ffprog::write_file(pack.file("b2.wav"), soundtest::MakeWave(big));
  ffprog::Program prog;
  ffprog::RunOptions opt = run_options(pack.path(), 2);
  opt.sound = true;
  opt.max_ticks = 20;
  const ffprog::RunResult whole = prog.run(opt);
  EXPECT_EQ(whole.exit_code, 6);
  EXPECT_TRUE(has(whole.err,
                  "fightfront: b1.wav: 4294967324 bytes, more than the 8388608 a sound effect may have; "
                  "no sound from it\n"))
      << whole.err;
  // The front end's own buffers take some 300 KiB: with a limit of 1 MiB
  // the 7 MiB of samples are not loaded at all.
  opt.extra = {"--memory", "1024"};
  const ffprog::RunResult limited = prog.run(opt);
  EXPECT_EQ(limited.exit_code, 6);
  EXPECT_TRUE(has(limited.err, "fightfront: b1.wav: 4294967324 bytes")) << limited.err;
#ifndef __SANITIZE_ADDRESS__
  // (A child's peak memory counts the test process it was forked from,
  // which the sanitizer makes larger than the whole run.)
  EXPECT_GT(whole.usage.ru_maxrss - limited.usage.ru_maxrss, 6 * 1024)
      << whole.usage.ru_maxrss << " and " << limited.usage.ru_maxrss << " KiB";
#endif
}

}  // namespace
