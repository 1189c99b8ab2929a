// ovalune: the game's executable. Subcommands and options are described in the README.
#include "app/Cli.h"

int main(int argc, char** argv) { return ovalune::runCli(argc, argv); }
