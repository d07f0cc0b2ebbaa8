// fightfront-record FILE: reads a state file left by fightfront (the display
// that outlives the program: screen memory, DAC, video mode) and prints the
// match set-up record it carries as JSON, for whoever writes the fight
// program.
//
// Exit codes: 0 record printed; 1 the file cannot be read or is no state
// file; 2 a state file without a hand-off (the run ended before it); 5 the
// JSON could not be written; 64 bad command line.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "replace_file.h"

namespace {

constexpr int kScreenBytes = emu::kScreenBytes;  // 64,000
constexpr int kStateBytes = emu::kStateBytes;    // 64,769
constexpr int kDacOffset = kScreenBytes;
constexpr int kModeOffset = kScreenBytes + 768;

const char* g_name = "";

[[noreturn]] void fail(int code, const std::string& what) {
  std::fprintf(stderr, "fightfront-record: %s: %s\n", g_name, what.c_str());
  std::exit(code);
}

struct Record {
  int choi, pmode, single, lev, quit_mark;
  int exist[8], control[8], cha[8], g8[8], mx[8], my[8], control1[8];
};

Record decode(const std::vector<uint8_t>& s) {
  auto px = [&](int x, int y) { return static_cast<int>(s[static_cast<size_t>(y * 320 + x)]); };
  Record r{};
  r.choi = px(0, 0);
  r.pmode = px(1, 0);
  r.single = px(3, 0);
  for (int i = 0; i < 8; ++i) {
    r.exist[i] = px(i, 1);
    r.control[i] = px(i, 2);
    r.cha[i] = px(i, 3);
    r.g8[i] = px(i, 4);
    r.mx[i] = px(i, 5);
    r.my[i] = px(i, 6);
    r.control1[i] = px(i + 3, 7);
  }
  r.lev = px(0, 7);
  r.quit_mark = px(1, 7);
  return r;
}

// Empty when the rows hold a match set-up record as the front end writes
// it; else what does not fit.
std::string check_match(const Record& r) {
  char what[160];
  if (r.choi != 1 && r.choi != 4) return std::snprintf(what, sizeof what, "pixel (0, 0) holds %d, not 1 or 4", r.choi), what;
  if (r.pmode < 1 || r.pmode > 3) return std::snprintf(what, sizeof what, "pixel (1, 0) holds play mode %d, not 1 to 3", r.pmode), what;
  if (r.single != (r.pmode == 1 ? 1 : 0)) return std::snprintf(what, sizeof what, "pixel (3, 0) holds %d for play mode %d", r.single, r.pmode), what;
  if (r.lev != 0 && r.lev != 5) return std::snprintf(what, sizeof what, "pixel (0, 7) holds level %d, not 0 or 5", r.lev), what;
  for (int i = 0; i < 8; ++i) {
    const int c = r.control[i];
    if (r.exist[i] > 1) return std::snprintf(what, sizeof what, "slot %d: taking part is %d", i, r.exist[i]), what;
    if (c != 0 && c != 1 && c != 2 && c != 5) return std::snprintf(what, sizeof what, "slot %d: controller %d", i, c), what;
    if (r.control1[i] != c + 1) return std::snprintf(what, sizeof what, "slot %d: pixel (%d, 7) holds %d, not controller + 1", i, i + 3, r.control1[i]), what;
    if (r.cha[i] < 1 || r.cha[i] > 11) return std::snprintf(what, sizeof what, "slot %d: character %d", i, r.cha[i]), what;
    if (r.g8[i] > 8) return std::snprintf(what, sizeof what, "slot %d: group %d", i, r.g8[i]), what;
  }
  return {};
}

const char* mode_name(int pmode) {
  switch (pmode) {
    case 1: return "single";
    case 2: return "group";
    default: return "contest";
  }
}

// Bytes of the well-formed UTF-8 sequence at `p` (1 to 4), or 0 when none
// starts there: no overlong form, no surrogate, nothing beyond U+10FFFF.
int utf8_sequence(const unsigned char* p) {
  const unsigned char c = p[0];
  auto follows = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return p[i] >= low && p[i] <= high;
  };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
  if (c == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if (c == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (c >= 0xE1 && c <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
  if (c == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (c == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

// A JSON string, valid UTF-8 whatever bytes `text` holds: a byte that
// starts no well-formed UTF-8 sequence becomes U+FFFD.
void print_string(const char* text) {
  std::putchar('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0') {
    const int n = utf8_sequence(p);  // a NUL ends any sequence early, so no read goes past the text
    if (n == 0) {
      std::fputs("\\ufffd", stdout);
      ++p;
    } else if (*p == '"' || *p == '\\') {
      std::printf("\\%c", *p++);
    } else if (*p < 32 || *p == 0x7F) {
      std::printf("\\u%04x", *p++);
    } else {
      std::fwrite(p, 1, static_cast<size_t>(n), stdout);
      p += n;
    }
  }
  std::putchar('"');
}

// The JSON is the result: one that could not be written is a failure.
int finish_output() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "fightfront-record: cannot write to standard output: %s\n", std::strerror(errno));
  return 5;
}

void print_match(const Record& r) {
  std::printf("{\n  \"file\": ");
  print_string(g_name);
  std::printf(",\n  \"hand_off\": \"match\",\n  \"quit\": false,\n");
  std::printf("  \"mode\": %d,\n  \"mode_name\": \"%s\",\n  \"level\": %d,\n", r.pmode, mode_name(r.pmode), r.lev);
  std::printf("  \"demo\": %s,\n  \"players\": [", r.choi == 4 ? "true" : "false");
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    if (r.control[i] > 2) continue;
    std::printf("%s%d", first ? "" : ", ", r.control[i] + 1);
    first = false;
  }
  std::printf("],\n  \"slots\": [\n");
  for (int i = 0; i < 8; ++i) {
    const int c = r.control[i];
    char controller[32];
    if (c < 3) std::snprintf(controller, sizeof controller, "player %d", c + 1);
    else std::snprintf(controller, sizeof controller, "computer");
    // Only the low 8 bits of a start x reach the display: in single play
    // an x of 256..319 arrives as x - 256.
    char xs[40];
    if (r.pmode == 1 && r.mx[i] + 256 <= 319) std::snprintf(xs, sizeof xs, "[%d, %d]", r.mx[i], r.mx[i] + 256);
    else std::snprintf(xs, sizeof xs, "[%d]", r.mx[i]);
    std::printf("    {\"slot\": %d, \"taking_part\": %s, \"controller\": \"%s\", \"control\": %d, "
                "\"character\": %d, \"group\": %d, \"x\": %d, \"x_candidates\": %s, \"y\": %d}%s\n",
                i, r.exist[i] ? "true" : "false", controller, c, r.cha[i], r.g8[i], r.mx[i], xs, r.my[i],
                i < 7 ? "," : "");
  }
  std::printf("  ]\n}\n");
}

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: fightfront-record FILE\n"
               "Prints the match set-up carried by a fightfront state file (64,769 bytes:\n"
               "screen memory, DAC, video mode) as JSON.\n"
               "Exit codes: 0 printed, 1 not a readable state file, 2 no hand-off in it,\n"
               "5 the JSON could not be written, 64 bad command line.\n");
}

}  // namespace

int main(int argc, char** argv) {
  common::open_standard_streams();
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return finish_output();
  }
  if (argc != 2) {
    usage(stderr);
    return 64;
  }
  g_name = argv[1];

  std::FILE* f = std::fopen(g_name, "rb");
  if (f == nullptr) fail(1, std::string("cannot open: ") + std::strerror(errno));
  std::vector<uint8_t> bytes(kStateBytes + 1);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  const bool error = std::ferror(f) != 0;
  std::fclose(f);
  if (error) fail(1, "cannot read the file");
  if (got > static_cast<size_t>(kStateBytes)) fail(1, "not a state file: more than 64,769 bytes");
  if (got < static_cast<size_t>(kStateBytes)) {
    fail(1, "not a state file: " + std::to_string(got) + " bytes; a state file has 64,769");
  }
  bytes.resize(kStateBytes);
  for (int k = 0; k < 768; ++k) {
    if (bytes[static_cast<size_t>(kDacOffset + k)] > 63) {
      fail(1, "not a state file: DAC entry " + std::to_string(k / 3) + " holds a component above 63");
    }
  }
  const int mode = bytes[kModeOffset];
  if (mode != 0x13 && mode != 0x03) fail(1, "not a state file: video mode " + std::to_string(mode));
  if (mode == 0x03) fail(2, "no hand-off: the display is in text mode (the run ended on an error)");
  for (int e = 0; e <= 254; ++e) {
    const uint8_t* c = &bytes[static_cast<size_t>(kDacOffset + 3 * e)];
    if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
      fail(2, "no hand-off: palette entry " + std::to_string(e) +
                  " is not black (the run stopped before its hand-off)");
    }
  }

  const Record r = decode(bytes);
  const std::string mismatch = check_match(r);
  if (!mismatch.empty() && r.quit_mark == 1) {
    std::printf("{\n  \"file\": ");
    print_string(g_name);
    std::printf(",\n  \"hand_off\": \"quit\",\n  \"quit\": true\n}\n");
    return finish_output();
  }
  if (!mismatch.empty()) fail(2, "no match set-up record: " + mismatch);
  print_match(r);
  return finish_output();
}
