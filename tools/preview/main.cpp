// fightfront-preview: shows the match set-up that a state file carries.
#include "preview.h"

int main(int argc, char** argv) { return preview::Main(argc, argv); }
