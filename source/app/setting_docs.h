// The pages' parts that come from the table of settings and options
// (setting_table.h): the man page's OPTIONS entries and SETTINGS tables,
// the README's command-line and settings tables. docs/man/fightfront.6 and
// README.md hold them as these functions write them, between marker lines;
// tests/app/docs_test.cpp fails, printing the text to paste, when they part.
#pragma once

#include <string>

namespace app {

std::string man_options();      // roff: a .TP entry per option
std::string man_settings();     // roff: a .SS per table of the settings file
std::string readme_options();   // Markdown: the command-line table
std::string readme_settings();  // Markdown: the settings table and the default keys

}  // namespace app
