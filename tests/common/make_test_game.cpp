// make_test_game DIR: writes the small test game (tests/common/test_game.h) into DIR, for
// the tests that start the real program from a shell script.
#include <cstdio>
#include <exception>

#include "test_game.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_game DIR\n");
        return 2;
    }
    try {
        test_game::WriteTestGame(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_test_game: %s\n", error.what());
        return 1;
    }
    return 0;
}
