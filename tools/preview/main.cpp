// fightfront-preview: shows the match set-up that a state file carries.
#include "preview.h"
#include "streams.h"

int main(int argc, char** argv) {
  platform::utf8_arguments(argc, argv);
  return preview::Main(argc, argv);
}
