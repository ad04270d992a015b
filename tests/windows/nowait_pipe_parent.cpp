// Runs a program with a standard stream on a pipe in non-blocking mode
// (PIPE_NOWAIT), for the test of the Windows build: such a pipe answers at
// once that nothing moved, where another pipe waits.
//
//   input   the program's input pipe is non-blocking, and the answers (this
//           program's own standard input) reach it only a while after it
//           started: its first read finds the pipe empty, its writer there;
//   output  its output pipe is non-blocking, and full when it starts: the
//           answers wait in its input from the start, and what it shows is
//           read only a while after it started, so its first write finds
//           no room.
//
// What the program shows comes out on this program's standard output, and
// it ends with the program's status.
//
// Usage: nowait_pipe_parent.exe input|output PROGRAM
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Long enough for the program to start and meet the pipe as it is.
constexpr DWORD WHILE_MILLISECONDS = 1500;

std::string read_all(HANDLE from) {
    std::string bytes;
    char buffer[4096];
    DWORD arrived = 0;
    while (ReadFile(from, buffer, sizeof buffer, &arrived, nullptr) && arrived > 0) {
        bytes.append(buffer, arrived);
    }
    return bytes;
}

bool write_all(HANDLE to, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool make_non_blocking(HANDLE pipe) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    return SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr) != 0;
}

// Fills the pipe through its non-blocking end until it takes nothing more;
// gives how many bytes it took.
std::size_t fill(HANDLE pipe) {
    const char filler[16] = {};
    std::size_t filled = 0;
    DWORD written = 0;
    while (WriteFile(pipe, filler, sizeof filler, &written, nullptr) && written > 0) {
        filled += written;
    }
    return filled;
}

}  // namespace

int main(int argc, char** argv) {
    const bool input = argc == 3 && std::strcmp(argv[1], "input") == 0;
    const bool output = argc == 3 && std::strcmp(argv[1], "output") == 0;
    if (!input && !output) {
        return 2;
    }
    const std::string answers = read_all(GetStdHandle(STD_INPUT_HANDLE));
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE input_read, input_write, output_read, output_write;
    if (!CreatePipe(&input_read, &input_write, &inherited, 0) ||
        !CreatePipe(&output_read, &output_write, &inherited, 0) ||
        !SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0) ||
        !SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0)) {
        return 2;
    }
    std::size_t filled = 0;
    if (input && !make_non_blocking(input_read)) {
        return 2;
    }
    if (output) {
        if (!make_non_blocking(output_write) || (filled = fill(output_write)) == 0 ||
            !write_all(input_write, answers)) {
            return 2;
        }
        CloseHandle(input_write);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read;
    startup.hStdOutput = output_write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::string command = argv[2];  // CreateProcessA may write into it
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 2;
    }
    CloseHandle(input_read);
    CloseHandle(output_write);
    Sleep(WHILE_MILLISECONDS);
    if (input) {
        write_all(input_write, answers);  // fails where the program has ended before
        CloseHandle(input_write);
    }
    const std::string shown = read_all(output_read);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    if (shown.size() < filled ||
        !write_all(GetStdHandle(STD_OUTPUT_HANDLE), shown.substr(filled))) {
        return 2;
    }
    return static_cast<int>(status);
}
