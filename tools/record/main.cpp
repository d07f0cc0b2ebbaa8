// fightfront-record: prints the match set-up that a state file carries.
#include "record_program.h"
#include "streams.h"

int main(int argc, char** argv) {
  platform::utf8_arguments(argc, argv);
  return record::Main(argc, argv);
}
