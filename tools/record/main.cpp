// fightfront-record: prints the match set-up that a state file carries.
#include "record_program.h"

int main(int argc, char** argv) { return record::Main(argc, argv); }
