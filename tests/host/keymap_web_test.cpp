// The page's key map: KeyboardEvent.code values to PC keys, by position.
#include "keymap_web.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "controls.h"
#include "pc_keys.h"

namespace {

// Checks the browser key map in both directions against the shared table of PC keys, and the
// page's own script against the window's roles. Fixed rows pin event codes to make codes, a sweep
// over generated names shows that each entry of the table can be reached, and a round trip shows
// that an entry's event code leads back to that entry. The roles test rebuilds the expected block
// of text from the role table and compares it with the script's source, so a role changed on one
// side only fails here.
struct CodeCase {
  const char* code;
  uint8_t make;
  bool extended;
};

TEST(WebKeymap, EventCodesToSet1ByPosition) {
  const CodeCase cases[] = {
      {"Escape", 0x01, false},
      {"Digit1", 0x02, false},
      {"Digit0", 0x0B, false},
      {"Minus", 0x0C, false},
      {"Equal", 0x0D, false},
      {"Backspace", 0x0E, false},
      {"Tab", 0x0F, false},
      {"KeyQ", 0x10, false},
      {"KeyW", 0x11, false},
      {"KeyI", 0x17, false},
      {"BracketLeft", 0x1A, false},
      {"Enter", 0x1C, false},
      {"ControlLeft", 0x1D, false},
      {"KeyA", 0x1E, false},
      {"KeyS", 0x1F, false},
      {"KeyD", 0x20, false},
      {"KeyJ", 0x24, false},
      {"KeyK", 0x25, false},
      {"KeyL", 0x26, false},
      {"Quote", 0x28, false},
      {"Backquote", 0x29, false},
      {"ShiftLeft", 0x2A, false},
      {"Backslash", 0x2B, false},
      {"KeyX", 0x2D, false},
      {"Comma", 0x33, false},
      {"Slash", 0x35, false},
      {"ShiftRight", 0x36, false},
      {"NumpadMultiply", 0x37, false},
      {"AltLeft", 0x38, false},
      {"Space", 0x39, false},
      {"CapsLock", 0x3A, false},
      {"F1", 0x3B, false},
      {"F8", 0x42, false},
      {"F10", 0x44, false},
      {"NumLock", 0x45, false},
      {"ScrollLock", 0x46, false},
      {"Numpad8", 0x48, false},
      {"Numpad4", 0x4B, false},
      {"Numpad5", 0x4C, false},
      {"Numpad6", 0x4D, false},
      {"Numpad2", 0x50, false},
      {"Numpad0", 0x52, false},
      {"NumpadDecimal", 0x53, false},
      {"NumpadSubtract", 0x4A, false},
      {"NumpadAdd", 0x4E, false},
      {"IntlBackslash", 0x56, false},
      {"F11", 0x57, false},
      {"F12", 0x58, false},
      // Grey keys: E0h, then the code of the key they stand beside.
      {"ArrowUp", 0x48, true},
      {"ArrowLeft", 0x4B, true},
      {"ArrowRight", 0x4D, true},
      {"ArrowDown", 0x50, true},
      {"Insert", 0x52, true},
      {"Delete", 0x53, true},
      {"Home", 0x47, true},
      {"End", 0x4F, true},
      {"PageUp", 0x49, true},
      {"PageDown", 0x51, true},
      {"NumpadEnter", 0x1C, true},
      {"NumpadDivide", 0x35, true},
      {"ControlRight", 0x1D, true},
      {"AltRight", 0x38, true},
  };
  for (const CodeCase& c : cases) {
    const common::PcKey* key = host::pc_key_for_event_code(c.code);
    // An assertion that ends the test, since the next lines read through the pointer.
    ASSERT_NE(key, nullptr) << c.code;
    EXPECT_EQ(key->make, c.make) << c.code;
    EXPECT_EQ(key->extended, c.extended) << c.code;
  }
}

TEST(WebKeymap, EveryPcKeyHasACodeAndOtherCodesNone) {
  // The page can type every key an input script can name.
  const char* prefixes[] = {"Key", "Digit", "Numpad", "Arrow", "F", ""};
  // Codes that the prefix and suffix loops below may not build; a name that both produce only
  // marks its entry twice.
  const char* rest[] = {"Escape",
                        "Minus",
                        "Equal",
                        "Backspace",
                        "Tab",
                        "BracketLeft",
                        "BracketRight",
                        "Enter",
                        "ControlLeft",
                        "Semicolon",
                        "Quote",
                        "Backquote",
                        "ShiftLeft",
                        "Backslash",
                        "Comma",
                        "Period",
                        "Slash",
                        "ShiftRight",
                        "AltLeft",
                        "Space",
                        "CapsLock",
                        "NumLock",
                        "ScrollLock",
                        "IntlBackslash",
                        "ControlRight",
                        "AltRight",
                        "Home",
                        "End",
                        "PageUp",
                        "PageDown",
                        "Insert",
                        "Delete",
                        "NumpadMultiply",
                        "NumpadSubtract",
                        "NumpadAdd",
                        "NumpadDecimal",
                        "NumpadEnter",
                        "NumpadDivide"};
  bool reached[sizeof common::kPcKeys / sizeof common::kPcKeys[0]] = {};
  // The index comes from pointer subtraction, which works because the map returns pointers into
  // kPcKeys itself, not to copies. Codes without a key give null and are passed over.
  auto mark = [&](const std::string& code) {
    if (const common::PcKey* k = host::pc_key_for_event_code(code)) reached[k - common::kPcKeys] = true;
  };
  // Tries each prefix with each suffix, so "Key" + "A", "F" + "10" and "Arrow" + "Up" hit real
  // codes, while combinations such as "DigitA" name no key and mark nothing.
  for (const char* p : prefixes)
    for (const char* s : {"A", "B", "C", "D", "E", "F", "G",  "H",  "I",  "J",  "K",    "L",    "M",    "N", "O",
                          "P", "Q", "R", "S", "T", "U", "V",  "W",  "X",  "Y",  "Z",    "0",    "1",    "2", "3",
                          "4", "5", "6", "7", "8", "9", "10", "11", "12", "Up", "Down", "Left", "Right"})
      mark(std::string(p) + s);
  for (const char* r : rest) mark(r);
  for (size_t i = 0; i < sizeof reached; ++i) EXPECT_TRUE(reached[i]) << common::kPcKeys[i].name;

  // Near misses show that a code must match exactly: a bare prefix, the wrong case and a trailing
  // blank all give no key.
  for (const char* none : {"", "MetaLeft", "ContextMenu", "F13", "Numpad", "keyw", "KeyW "})
    EXPECT_EQ(host::pc_key_for_event_code(none), nullptr) << '"' << none << '"';
}

// The page's table of roles (web/page/keys.js, between "// roles:" and
// "// end of roles") is the window's, by the codes of the page's key map:
// each role's settings name, its PC key's code and its twin's.
TEST(WebKeymap, PagesRolesAreTheWindows) {
  // The expected text must equal the script's block byte for byte, including this opening line,
  // the closing backquote and each newline.
  std::string want = "const roleLines = `\n";
  for (const host::Role& r : host::kRoles) {
    const common::PcKey* key = common::find_pc_key(r.pc_key);
    const common::PcKey* twin = r.twin != nullptr ? common::find_pc_key(r.twin) : nullptr;
    ASSERT_NE(key, nullptr) << r.pc_key;
    const char* code = host::event_code_for_pc_key(*key);
    ASSERT_NE(code, nullptr) << r.pc_key;
    // The dot is written only when the role has a table name; a role with an empty one starts
    // directly with its own name.
    want += std::string(r.table) + (*r.table != '\0' ? "." : "") + r.name + " " + code;
    if (twin != nullptr) {
      const char* twin_code = host::event_code_for_pc_key(*twin);
      ASSERT_NE(twin_code, nullptr) << r.twin;
      want += std::string(" ") + twin_code;
    }
    want += "\n";
  }
  want += "`;\n";
  // Binary mode keeps the line ends as they are in the file. If the file can't be opened, the page
  // is empty and the marker check below fails with its message.
  std::ifstream in(FIGHTFRONT_SOURCE_DIR "/web/page/keys.js", std::ios::binary);
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t begin = page.find("\n// roles:");
  // The search starts after the newline that begins the match, so it finds the end of the marker
  // line and the marker may have more text behind it. A failed search is handed on as npos, so the
  // single check on the last position covers all three.
  const size_t from = begin == std::string::npos ? begin : page.find('\n', begin + 1);
  const size_t to = from == std::string::npos ? from : page.find("\n// end of roles", from);
  ASSERT_NE(to, std::string::npos) << "web/page/keys.js has no \"// roles:\" ... \"// end of roles\" lines";
  // The length takes in the newline at the end position: with from = 10 and to = 30, the 20
  // characters 11 to 30 are compared, the last being the newline that also ends the expected text.
  EXPECT_EQ(page.substr(from + 1, to - from), want) << "web/page/keys.js: its roles should be:\n" << want;
}

TEST(WebKeymap, EventCodesOfPcKeysGoBack) {
  // The loop variable has to be a reference, because the address of the entry is compared below.
  // Comparing addresses is stricter than comparing make codes, which an extended key can share
  // with a plain one.
  for (const common::PcKey& key : common::kPcKeys) {
    const char* code = host::event_code_for_pc_key(key);
    ASSERT_NE(code, nullptr) << key.name;
    EXPECT_EQ(host::pc_key_for_event_code(code), &key) << key.name;
  }
}

}  // namespace
