// The words of a fight command, split as a shell splits a simple command,
// without anything a shell would expand or redirect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace play {

// Blanks (space, tab, newline, carriage return: a command written on Windows
// may end in one) separate words. 'single quotes' keep what they hold as it
// is; "double quotes" too, except that a backslash before " \ $ or ` stands
// for that character and a backslash before a newline for nothing. Outside
// quotes a backslash stands for the character after it (before a newline:
// for nothing). Nothing is expanded: any other shell
// syntax unquoted (| & ; < > ( ) $ `), and $ or ` in double quotes, is
// refused rather than taken literally, so that nothing runs differently from
// what a shell would run. False with `error` set on a refused character, an
// open quote or a final backslash.
bool split_command(std::string_view text, std::vector<std::string>& words, std::string& error);

}  // namespace play
