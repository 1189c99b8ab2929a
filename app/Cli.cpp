#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace ovalune {

int runCli(int argc, char** argv) {
    CLI::App app{"ovalune: a game about the daily life of an expecting mother and her family"};
    CLI11_PARSE(app, argc, argv);
    std::cout << "nothing to run yet\n";
    return 0;
}

}  // namespace ovalune
