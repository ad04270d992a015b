// Shows the console's output and input code pages, and what it is given, for
// the sweep at wine's console: `cmd /c "probe & renban & probe"` must show
// the same pages twice (wine's chcp shows only the input's).
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    std::printf("code pages: output %u, input %u;", GetConsoleOutputCP(), GetConsoleCP());
    for (int i = 1; i < argc; ++i) {
        std::printf(" %s", argv[i]);
    }
    std::printf("\n");
    return 0;
}
