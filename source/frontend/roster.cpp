// The character roster: "data.dat" read into man and hair, and the picture
// cells of each character in HEAD2.GRH and FACE.GRH.
//
// "data.dat" is words and decimal numbers separated by white space. The
// original read it with formatted input and trusted it; here every word is
// read through one bounded tokenizer with the same meaning ("%s" a word,
// "%d" a number, "%c" the next non-blank character), and a file that does
// not hold a well-formed roster ends the run with a message naming the
// record and what is wrong (exit code 4). A number is a whole word: an
// optional sign and decimal digits that fit in 16 bits ("+5" is 5, "-3" is
// -3, "12abc" is refused).

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend.h"

using namespace frontend::roster;

namespace {

constexpr int kMinRecords = 11;
constexpr int kMaxRecords = 31;
constexpr int kHairs = 55;
constexpr size_t kScratchBytes = 200;  // label words: at most 199 characters
constexpr size_t kNameChars = sizeof(Character::name) - 1;
// Largest roster read: a full one is a few kilobytes, so this is generous.
constexpr uint64_t kMaxFileBytes = 1u << 20;

constexpr bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct Reader {
  std::FILE* file = nullptr;
  int record = 0;  // 1-based record being read; 0 while reading the hair numbers
  int hair = 0;    // 1-based hair number being read
  char scratch[kScratchBytes] = {};
  size_t length = 0;  // length of the last word, also when it did not fit
  uint64_t read = 0;  // characters read so far
};

Reader reader;

[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...) {
  char what[320];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  if (reader.file != nullptr) {
    std::fclose(reader.file);
    reader.file = nullptr;
  }
  screen(3);
  const std::string place = dos::data_place();
  if (reader.record > 0) {
    std::fprintf(stderr, "fightfront: data.dat: record %d: %s%s\n", reader.record, what, place.c_str());
  } else if (reader.hair > 0) {
    std::fprintf(stderr, "fightfront: data.dat: hair number %d: %s%s\n", reader.hair, what, place.c_str());
  } else {
    std::fprintf(stderr, "fightfront: data.dat: %s%s\n", what, place.c_str());
  }
  dos::exit(4);
}

// The last word for a message: at most 40 characters, unprintable bytes
// shown as '?', "..." when cut.
const char* shown_word() {
  static char out[48];
  size_t n = 0;
  for (; n < 40 && n < reader.length && n < kScratchBytes - 1; ++n) {
    const unsigned char c = static_cast<unsigned char>(reader.scratch[n]);
    out[n] = (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  if (n < reader.length) {
    std::memcpy(out + n, "...", 3);
    n += 3;
  }
  out[n] = '\0';
  return out;
}

int next_char() {
  const int c = std::fgetc(reader.file);
  if (c == EOF && std::ferror(reader.file)) fail("cannot read the file: %s", std::strerror(errno));
  // A file that grows while it is read ends at the cap all the same.
  if (c != EOF && ++reader.read > kMaxFileBytes)
    fail("the file is longer than %llu bytes", static_cast<unsigned long long>(kMaxFileBytes));
  return c;
}

// Skips white space; returns the first other character, or EOF.
int skip_blanks() {
  int c;
  do c = next_char();
  while (c != EOF && is_blank(c));
  return c;
}

// One word into the scratch buffer, cut at its capacity while `length`
// counts it whole. False at the end of the file.
bool read_word() {
  int c = skip_blanks();
  reader.length = 0;
  if (c == EOF) {
    reader.scratch[0] = '\0';
    return false;
  }
  while (c != EOF && !is_blank(c)) {
    if (reader.length < kScratchBytes - 1) reader.scratch[reader.length] = static_cast<char>(c);
    ++reader.length;
    c = next_char();
  }
  reader.scratch[reader.length < kScratchBytes ? reader.length : kScratchBytes - 1] = '\0';
  return true;
}

void need_word(const char* what) {
  if (!read_word()) fail("the file ends where the %s belongs", what);
}

void read_label(const char* what) {
  need_word(what);
  if (reader.length > kScratchBytes - 1) {
    fail("label \"%s\" is longer than %zu characters", shown_word(), kScratchBytes - 1);
  }
}

// The last word as a number: an optional sign and decimal digits, nothing
// else. Values far beyond 16 bits come back as -100000 or 100000.
int32_t word_value(const char* what) {
  const char* p = reader.scratch;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int32_t value = 0;
  bool digits = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    digits = true;
    value = value * 10 + (*p - '0');
    if (value > 100000) value = 100000;  // saturate: out of every range anyway
  }
  if (!digits || *p != '\0' || reader.length > kScratchBytes - 1) {
    if (what[0] != '\0') fail("\"%s\" where a number belongs (%s)", shown_word(), what);
    fail("\"%s\" where a number belongs", shown_word());
  }
  if (negative) value = -value;
  return value;
}

int16_t read_number(const char* what) {
  need_word(what);
  const int32_t value = word_value(what);
  if (value < -32768 || value > 32767) fail("%s %s does not fit in 16 bits", what, shown_word());
  return static_cast<int16_t>(value);
}

int16_t read_in_range(const char* what, int16_t low, int16_t high) {
  const int16_t v = read_number(what);
  if (v < low || v > high) fail("%s %d is outside %d to %d", what, v, low, high);
  return v;
}

char read_form(const char* what) {
  const int c = skip_blanks();
  if (c == EOF) fail("the file ends where the %s belongs", what);
  return static_cast<char>(c);
}

void read_record(Character& ch) {
  need_word("name");
  if (reader.length > kNameChars) {
    fail("name \"%s\" is longer than %zu characters", shown_word(), kNameChars);
  }
  std::memset(ch.name, 0, sizeof ch.name);
  std::memcpy(ch.name, reader.scratch, reader.length);

  read_label("head label");
  ch.head = read_in_range("head", 1, kHairs);
  read_label("face label");
  ch.facex = read_number("facex");
  ch.facey = read_number("facey");
  static constexpr const char* kColourNames[6] = {"colour 0", "colour 1", "colour 2",
                                                  "colour 3", "colour 4", "colour 5"};
  for (int pair = 0; pair < 3; ++pair) {
    read_label("colour label");
    for (int k = 2 * pair; k < 2 * pair + 2; ++k) ch.color[k] = read_in_range(kColourNames[k], 1, 255);
  }
  ch.color[6] = 15;
  ch.color[7] = 31;
  ch.color[8] = 10;
  ch.color[9] = 0;
  read_label("special label");
  for (int sp = 0; sp < 3; ++sp) {
    char what[40];
    std::snprintf(what, sizeof what, "special %d form", sp + 1);
    ch.sp[sp].form = read_form(what);
    for (int k = 0; k < 5; ++k) {
      std::snprintf(what, sizeof what, "special %d act %d", sp + 1, k + 1);
      ch.sp[sp].act[k] = read_number(what);
    }
    std::snprintf(what, sizeof what, "special %d usepower", sp + 1);
    ch.sp[sp].usepower = read_number(what);
  }
}

}  // namespace

void LoadData() {
  reader = Reader{};
  reader.file = dos::fopen("data.dat", "r");
  if (reader.file == nullptr) fail("cannot open the roster: %s", dos::file_error(errno));
  const uint64_t file_bytes = dos::filelength(reader.file);
  if (file_bytes > kMaxFileBytes)
    fail("the file is %llu bytes, more than the %llu a roster may have", static_cast<unsigned long long>(file_bytes),
         static_cast<unsigned long long>(kMaxFileBytes));

  int count = 0;
  for (;;) {
    reader.record = count + 1;
    if (!read_word()) {
      reader.record = 0;
      fail("the file ends after %d records without the end label (a label beginning with \"E\")", count);
    }
    if (reader.length > kScratchBytes - 1) {
      fail("label \"%s\" is longer than %zu characters", shown_word(), kScratchBytes - 1);
    }
    if (reader.scratch[0] == 'E') break;
    if (count == kMaxRecords) fail("more than %d records (no end label after record %d)", kMaxRecords, kMaxRecords);
    read_record(man[count]);
    ++count;
  }
  reader.record = 0;
  if (count < kMinRecords) fail("only %d records before the end label; at least %d are needed", count, kMinRecords);

  for (int i = 0; i < kHairs; ++i) {
    reader.hair = i + 1;
    if (!read_word()) fail("the file ends after %d hair numbers; %d are needed after the end label", i, kHairs);
    const int32_t value = word_value("");
    if (value < -32768 || value > 32767) fail("%s does not fit in 16 bits", shown_word());
    hair[i] = static_cast<int16_t>(value);
  }
  // A hair number must name a palette entry only where a record uses it:
  // the DOS program never looked at the others.
  for (int k = 0; k < count; ++k) {
    const int h = man[k].head;
    if (hair[h - 1] < 1 || hair[h - 1] > 255) {
      reader.hair = h;
      fail("colour %d is outside 1 to 255 (the hair of record %d)", hair[h - 1], k + 1);
    }
  }
  std::fclose(reader.file);
  reader.file = nullptr;
}
