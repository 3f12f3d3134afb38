// A program that loses one allocation on purpose: run the way the whole-game tests run the
// game, it shows whether LeakSanitizer checks those programs at their exit.
#include <cstdio>
#include <cstdlib>

int main() {
    void* volatile lost = std::malloc(48);
    std::printf("%p\n", lost);
    lost = nullptr;
    return 0;
}
