// Shows the console's output and input code pages, and what it is given, for
// the sweep at wine's console: `cmd /c "probe >before.txt & renban & probe
// >after.txt"` must show the same pages twice (wine's chcp shows only the
// input's). Written to a file, they are still the pages of the console.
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
