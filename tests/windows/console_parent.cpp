// Stands in for cmd.exe in the console test of the Windows build: runs a
// program on its own console and shows the console's code pages before and
// after, as `cmd /c "chcp & program & chcp"` does. Like cmd.exe on Windows,
// and unlike wine's, it outlives a Ctrl+C that ends the program, so that what
// the program leaves behind can be seen.
//
// Usage: console_parent.exe PROGRAM
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL WINAPI outlive_console_events(DWORD) {
    return TRUE;
}

void show_code_pages(const char* when) {
    std::printf("%s: output %u, input %u\n", when, GetConsoleOutputCP(), GetConsoleCP());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: console_parent.exe PROGRAM\n");
        return 2;
    }
    SetConsoleCtrlHandler(outlive_console_events, TRUE);
    show_code_pages("before");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = argv[1];  // CreateProcessA may write into it
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("cannot start %s\n", argv[1]);
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    show_code_pages("after");
    std::printf("exit status %lu\n", status);
    return 0;
}
