// Linked into a fault build of renban.exe (Windows) through ld's --wrap: each
// call of the kinds that wrapped_calls.def lists passes through here, and
// the one chosen fails, as the system fails it. The program's own
// objects are linked unchanged; only the links between them and the system
// pass through here.
//
// Calls are counted kind by kind from `main` on: what the runtime does before
// the program starts is not the program's. The environment chooses:
//
//   RENBAN_FAILING_CALLS  KIND:NUMBER[:ANSWER], comma-separated: the call of
//                         KIND numbered NUMBER fails with the kind's error,
//                         or, with ANSWER, answers oddly but truly:
//                         ReadFile:N:more_data reads, then reports
//                         ERROR_MORE_DATA with the bytes delivered;
//                         ReadFile:N:no_data reads nothing and reports
//                         ERROR_NO_DATA, as a pipe in non-blocking mode
//                         whose writer has yet to write;
//                         WriteFile:N:past_size writes, then reports more
//                         bytes written than were asked for;
//                         WriteFile:N:nothing_written writes nothing and
//                         succeeds, as such a pipe whose reader is behind;
//                         fwrite:N:ctrl_c, fwrite:N:ctrl_break and
//                         fwrite:N:close write half, then deliver that
//                         console event as the system does (the program's
//                         handler on a thread of its own, and the process
//                         ended once it returns), then the rest.
//   RENBAN_CALL_COUNTS    a file that takes, once main returns, a line
//                         "KIND COUNT" for each kind called and a line
//                         "struck KIND NUMBER" for each injection that struck.
//   RENBAN_READS          a file that takes "b" as each read of the program's
//                         input begins (ReadFile, ReadConsoleInputW), and "e"
//                         as it returns, having taken what it came for (not
//                         a read that finds nothing yet, nor one that leaves
//                         the rest of a message): a test that types at the
//                         console sees there that the program waits for its
//                         input, whatever its screen shows.
#include <windows.h>

#include <io.h>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

// Each kind of call that the sweep can fail, as wrapped_calls.def lists them.
enum class kind {
#define FAILING_IMPORT(name, stand_in, failure) name,
#define FAILING_FUNCTION(name, failure) name,
#include "wrapped_calls.def"
};

constexpr const char* KIND_NAMES[] = {
#define FAILING_IMPORT(name, stand_in, failure) #name,
#define FAILING_FUNCTION(name, failure) #name,
#include "wrapped_calls.def"
};

constexpr int KINDS = static_cast<int>(std::size(KIND_NAMES));

// What the chosen call does in place of the real one.
enum class answer {
    none,
    fail,
    more_data,
    no_data,
    past_size,
    nothing_written,
    ctrl_c,
    ctrl_break,
    close
};

constexpr struct {
    const char* name;
    answer how;
} ODD_ANSWERS[] = {{"more_data", answer::more_data}, {"no_data", answer::no_data},
                   {"past_size", answer::past_size}, {"nothing_written", answer::nothing_written},
                   {"ctrl_c", answer::ctrl_c},       {"ctrl_break", answer::ctrl_break},
                   {"close", answer::close}};

struct injection {
    int what;  // a kind, as its index; KINDS for none
    unsigned long number;
    answer how;
};

constexpr int MAX_INJECTIONS = 4;

// Plain data, set up on the first call from main on: the environment is read
// through calls that are not counted, and nothing here allocates.
struct sweep_state {
    bool counting = false;
    unsigned long counted[KINDS] = {};
    injection injections[MAX_INJECTIONS] = {};
    int injection_count = 0;
    unsigned long struck[KINDS] = {};
    // The handler of console events that the program set last.
    PHANDLER_ROUTINE handler = nullptr;
} state;

int kind_named(std::string_view name) {
    for (int k = 0; k < KINDS; ++k) {
        if (name == KIND_NAMES[k]) {
            return k;
        }
    }
    return KINDS;
}

void read_injections() {
    char chosen[256] = {};
    const DWORD length = GetEnvironmentVariableA("RENBAN_FAILING_CALLS", chosen, sizeof chosen);
    if (length == 0 || length >= sizeof chosen) {
        return;
    }
    std::string_view rest(chosen, length);
    while (!rest.empty() && state.injection_count < MAX_INJECTIONS) {
        const std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        injection& next = state.injections[state.injection_count];
        next.what = kind_named(item.substr(0, colon));
        std::string_view number = item.substr(colon + 1);
        const std::size_t second = number.find(':');
        next.how = answer::fail;
        if (second != std::string_view::npos) {
            const std::string_view how = number.substr(second + 1);
            next.how = answer::none;
            for (const auto& odd : ODD_ANSWERS) {
                if (how == odd.name) {
                    next.how = odd.how;
                }
            }
            number = number.substr(0, second);
        }
        std::from_chars(number.data(), number.data() + number.size(), next.number);
        if (next.what != KINDS && next.how != answer::none) {
            ++state.injection_count;
        }
    }
}

// Counts a call of the kind `called`; tells how it is to be answered.
answer counted(kind called) {
    if (!state.counting) {
        return answer::none;
    }
    const int what = static_cast<int>(called);
    const unsigned long number = ++state.counted[what];
    for (int i = 0; i < state.injection_count; ++i) {
        const injection& chosen = state.injections[i];
        if (chosen.what == what && chosen.number == number) {
            state.struck[what] = number;
            return chosen.how;
        }
    }
    return answer::none;
}

void write_counts() {
    state.counting = false;  // what is called from here on is not the program's
    char path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("RENBAN_CALL_COUNTS", path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        return;
    }
    std::FILE* const file = std::fopen(path, "w");
    if (file == nullptr) {
        return;
    }
    for (int k = 0; k < KINDS; ++k) {
        if (state.counted[k] != 0) {
            std::fprintf(file, "%s %lu\n", KIND_NAMES[k], state.counted[k]);
        }
        if (state.struck[k] != 0) {
            std::fprintf(file, "struck %s %lu\n", KIND_NAMES[k], state.struck[k]);
        }
    }
    std::fclose(file);
}

}  // namespace

// The stand-ins of the imports, each of the type of the import it stands in
// for.
namespace {
#define FAILING_IMPORT(name, stand_in, failure) decltype(name) stand_in;
#include "wrapped_calls.def"
}  // namespace

// Each import's pointer, which the program's calls go through, points at its
// stand-in, which calls the real import through __real___imp_NAME.
extern "C" {
#define FAILING_IMPORT(name, stand_in, failure) \
    extern decltype(&name) __real___imp_##name; \
    decltype(&name) __wrap___imp_##name = stand_in;
#include "wrapped_calls.def"
}

namespace {

BOOL failed_with(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Adds `mark` to the file that RENBAN_READS names, if any, by calls that are
// not the program's, and that leave its last error as it was.
void mark_read(char mark) {
    const DWORD error = GetLastError();
    const bool counting = state.counting;
    state.counting = false;
    char path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("RENBAN_READS", path, sizeof path);
    if (length != 0 && length < sizeof path) {
        const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            __real___imp_WriteFile(file, &mark, 1, &written, nullptr);
            CloseHandle(file);
        }
    }
    state.counting = counting;
    SetLastError(error);
}

BOOL WINAPI answered_read(HANDLE handle, LPVOID bytes, DWORD room, LPDWORD arrived,
                          LPOVERLAPPED overlapped) {
    switch (counted(kind::ReadFile)) {
        case answer::fail:
            *arrived = 0;
            return failed_with(ERROR_BROKEN_PIPE);
        case answer::more_data:
            // A message longer than the room: what fits is delivered, and the
            // rest waits for the next read.
            if (__real___imp_ReadFile(handle, bytes, room, arrived, overlapped) && *arrived > 0) {
                return failed_with(ERROR_MORE_DATA);
            }
            return *arrived > 0;
        case answer::no_data:
            *arrived = 0;
            return failed_with(ERROR_NO_DATA);
        default:
            return __real___imp_ReadFile(handle, bytes, room, arrived, overlapped);
    }
}

BOOL WINAPI read_file(HANDLE handle, LPVOID bytes, DWORD room, LPDWORD arrived,
                      LPOVERLAPPED overlapped) {
    mark_read('b');
    const BOOL read = answered_read(handle, bytes, room, arrived, overlapped);
    // A read that finds nothing yet, or leaves the rest of a message for the
    // next, has taken no whole answer: the program reads again at once.
    const DWORD error = GetLastError();
    if (read || (error != ERROR_NO_DATA && error != ERROR_MORE_DATA)) {
        mark_read('e');
    }
    return read;
}

BOOL WINAPI write_file(HANDLE handle, LPCVOID bytes, DWORD size, LPDWORD written,
                       LPOVERLAPPED overlapped) {
    switch (counted(kind::WriteFile)) {
        case answer::fail:
            *written = 0;
            return failed_with(ERROR_NO_DATA);
        case answer::past_size:
            // Everything is written, and twice the count is reported.
            if (__real___imp_WriteFile(handle, bytes, size, written, overlapped)) {
                *written += size;
                return TRUE;
            }
            return FALSE;
        case answer::nothing_written:
            *written = 0;
            return TRUE;
        default:
            return __real___imp_WriteFile(handle, bytes, size, written, overlapped);
    }
}

HANDLE WINAPI get_std_handle(DWORD which) {
    if (counted(kind::GetStdHandle) == answer::fail) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    return __real___imp_GetStdHandle(which);
}

DWORD WINAPI get_file_type(HANDLE handle) {
    if (counted(kind::GetFileType) == answer::fail) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    return __real___imp_GetFileType(handle);
}

BOOL WINAPI get_console_mode(HANDLE handle, LPDWORD mode) {
    if (counted(kind::GetConsoleMode) == answer::fail) {
        return failed_with(ERROR_INVALID_HANDLE);
    }
    return __real___imp_GetConsoleMode(handle, mode);
}

UINT WINAPI get_console_cp() {
    if (counted(kind::GetConsoleCP) == answer::fail) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return __real___imp_GetConsoleCP();
}

BOOL WINAPI set_console_cp(UINT page) {
    if (counted(kind::SetConsoleCP) == answer::fail) {
        return failed_with(ERROR_INVALID_PARAMETER);
    }
    return __real___imp_SetConsoleCP(page);
}

UINT WINAPI get_console_output_cp() {
    if (counted(kind::GetConsoleOutputCP) == answer::fail) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return __real___imp_GetConsoleOutputCP();
}

BOOL WINAPI set_console_output_cp(UINT page) {
    if (counted(kind::SetConsoleOutputCP) == answer::fail) {
        return failed_with(ERROR_INVALID_PARAMETER);
    }
    return __real___imp_SetConsoleOutputCP(page);
}

BOOL WINAPI set_console_ctrl_handler(PHANDLER_ROUTINE handler, BOOL add) {
    if (counted(kind::SetConsoleCtrlHandler) == answer::fail) {
        return failed_with(ERROR_NOT_ENOUGH_MEMORY);
    }
    const BOOL set = __real___imp_SetConsoleCtrlHandler(handler, add);
    if (set && add && handler != nullptr) {
        state.handler = handler;
    }
    return set;
}

// Can't fail: it returns nothing. What it can do oddly is return at once.
void WINAPI sleep(DWORD milliseconds) {
    if (counted(kind::Sleep) != answer::fail) {
        __real___imp_Sleep(milliseconds);
    }
}

// The system's thread for a console event: the program's handler, and the
// process ended as the system ends it once the handler returns FALSE.
DWORD WINAPI deliver_console_event(LPVOID event) {
    const auto code = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(event));
    if (state.handler == nullptr || !state.handler(code)) {
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    return 0;
}

// How long the program's thread waits for the event's thread to end the
// process: where the handler doesn't wait for the write, the process ends
// well within it, behind half the write.
constexpr DWORD HANDLER_GRACE_MILLISECONDS = 1000;

DWORD WINAPI get_console_process_list(LPDWORD processes, DWORD room) {
    if (counted(kind::GetConsoleProcessList) == answer::fail) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return __real___imp_GetConsoleProcessList(processes, room);
}

BOOL WINAPI flush_console_input_buffer(HANDLE handle) {
    if (counted(kind::FlushConsoleInputBuffer) == answer::fail) {
        return failed_with(ERROR_INVALID_HANDLE);
    }
    return __real___imp_FlushConsoleInputBuffer(handle);
}

BOOL WINAPI read_console_input_w(HANDLE handle, PINPUT_RECORD records, DWORD room, LPDWORD count) {
    if (counted(kind::ReadConsoleInputW) == answer::fail) {
        *count = 0;
        return failed_with(ERROR_INVALID_HANDLE);
    }
    mark_read('b');
    const BOOL read = __real___imp_ReadConsoleInputW(handle, records, room, count);
    mark_read('e');
    return read;
}

int __cdecl chsize_s(int descriptor, __int64 size) {
    if (counted(kind::_chsize_s) == answer::fail) {
        errno = ENOSPC;
        return ENOSPC;
    }
    return __real___imp__chsize_s(descriptor, size);
}

__int64 __cdecl filelengthi64(int descriptor) {
    if (counted(kind::_filelengthi64) == answer::fail) {
        errno = EBADF;
        return -1;
    }
    return __real___imp__filelengthi64(descriptor);
}

}  // namespace

// The C runtime's functions that the program and the C++ runtime name
// plainly.
extern "C" {

// Each function's stand-in, __wrap_NAME, calls the real one through
// __real_NAME; both are of the type of the function.
#define FAILING_FUNCTION(name, failure) decltype(::name) __real_##name, __wrap_##name;
#include "wrapped_calls.def"

// The program's own start, from which the calls are counted.
int __real_main(int argc, char** argv, char** envp);

std::FILE* __wrap_fopen(const char* name, const char* mode) {
    if (counted(kind::fopen) == answer::fail) {
        errno = EACCES;
        return nullptr;
    }
    return __real_fopen(name, mode);
}

// A disk that fills: the first half arrives, the rest does not. Or a
// console event comes once the first half has arrived.
std::size_t __wrap_fwrite(const void* bytes, std::size_t size, std::size_t count,
                          std::FILE* stream) {
    const answer how = counted(kind::fwrite);
    if (how == answer::fail) {
        const std::size_t arrived = size == 0 ? 0 : __real_fwrite(bytes, size, count / 2, stream);
        errno = ENOSPC;
        return arrived;
    }
    if (how == answer::ctrl_c || how == answer::ctrl_break || how == answer::close) {
        const DWORD event = how == answer::ctrl_c       ? CTRL_C_EVENT
                            : how == answer::ctrl_break ? CTRL_BREAK_EVENT
                                                        : CTRL_CLOSE_EVENT;
        const std::size_t first = __real_fwrite(bytes, size, count / 2, stream);
        __real_fflush(stream);
        const HANDLE thread =
            CreateThread(nullptr, 0, deliver_console_event,
                         reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(event)), 0, nullptr);
        if (thread != nullptr) {
            WaitForSingleObject(thread, HANDLER_GRACE_MILLISECONDS);
            CloseHandle(thread);
        }
        return first + __real_fwrite(static_cast<const char*>(bytes) + first * size, size,
                                     count - count / 2, stream);
    }
    return __real_fwrite(bytes, size, count, stream);
}

// The stream is closed whatever the outcome; what failed is the last write
// of what it held.
int __wrap_fclose(std::FILE* stream) {
    if (counted(kind::fclose) == answer::fail) {
        __real_fclose(stream);
        errno = EIO;
        return EOF;
    }
    return __real_fclose(stream);
}

// A flush that fails, as on a full disk.
int __wrap_fflush(std::FILE* stream) {
    if (counted(kind::fflush) == answer::fail) {
        errno = ENOSPC;
        return EOF;
    }
    return __real_fflush(stream);
}

int __wrap_setvbuf(std::FILE* stream, char* buffer, int mode, std::size_t size) {
    if (counted(kind::setvbuf) == answer::fail) {
        errno = EINVAL;
        return -1;
    }
    return __real_setvbuf(stream, buffer, mode, size);
}

int __wrap_atexit(void (*function)()) {
    if (counted(kind::atexit) == answer::fail) {
        return -1;
    }
    return __real_atexit(function);
}

void* __wrap_malloc(std::size_t size) {
    if (counted(kind::malloc) == answer::fail) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    if (counted(kind::calloc) == answer::fail) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* memory, std::size_t size) {
    if (counted(kind::realloc) == answer::fail) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_realloc(memory, size);
}

int __wrap_main(int argc, char** argv, char** envp) {
    read_injections();
    state.counting = true;
    const int status = __real_main(argc, argv, envp);
    write_counts();
    return status;
}

}  // extern "C"
