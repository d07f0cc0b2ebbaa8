/*
 * One pass over the text builds the current word in `word`: quoted and unquoted pieces that touch
 * join up, so a'b c'd is the single word ab cd. A blank or the end of the text moves it to
 * `words`. After a refusal `words` still holds the words finished so far, so use it only on true.
 */
#include "command_words.h"

namespace play {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool split_command(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool in_word = false;  // a word has begun (also an empty one: '')
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (blank(c)) {
      // Tests the flag, not the length: '' gives an empty word, a run of blanks none.
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      ++i;
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) {
        error = "a single quote is not closed";
        return false;
      }
      word.append(text.substr(i + 1, end - i - 1));
      in_word = true;
      i = end + 1;
    } else if (c == '"') {
      in_word = true;
      for (++i;; ++i) {
        if (i >= text.size()) {
          error = "a double quote is not closed";
          return false;
        }
        const char d = text[i];
        if (d == '"') break;
        if (d == '$' || d == '`') {
          error = std::string("'") + d + "' in double quotes would be expanded by a shell, and is not here; write \\" +
                  d + " for the character itself";
          return false;
        }
        if (d == '\\' && i + 1 < text.size()) {
          const char next = text[i + 1];
          if (next == '"' || next == '\\' || next == '$' || next == '`') {
            word += next;
            // Steps onto the escaped character; the loop's own ++i then passes it.
            ++i;
            continue;
          }
          if (next == '\n') {
            ++i;
            continue;
          }
        }
        // A backslash before any other character stays: "a\b" keeps all three.
        word += d;
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= text.size()) {
        error = "it ends in a backslash";
        return false;
      }
      // An escaped newline leaves `in_word` alone, so between blanks it makes no empty word.
      if (text[i + 1] != '\n') {
        word += text[i + 1];
        in_word = true;
      }
      i += 2;
    } else if (std::string_view("|&;<>()$`").find(c) != std::string_view::npos) {
      error = std::string("'") + c +
              "' is shell syntax, which the command is not run through; quote it to mean the "
              "character itself";
      return false;
    } else {
      word += c;
      in_word = true;
      ++i;
    }
  }
  if (in_word) words.push_back(word);
  return true;
}

}  // namespace play
