// The platform on Windows: standard streams read and written with ReadFile
// and WriteFile, the console's code pages for the run, whole characters and
// Ctrl+Z at the console, and the wait for a key in a console window of the
// program's own.
#include "app/platform.h"

#include <windows.h>

#include <algorithm>

#include "console/system_streams.h"
#include "console/windows_console_streams.h"
#include "urllist/held_stops.h"

namespace {

constexpr UINT CODE_PAGE_932 = 932;

// The code pages that the console had before the run; 0 where none was
// changed. The thread that the system starts for a console event reads them
// too: the lock keeps it from putting a code page back between the moment
// it is noted and the moment it is switched, when the switch would follow
// and stay. A slim reader/writer lock, as taking it can't fail or throw.
SRWLOCK code_pages_lock = SRWLOCK_INIT;
UINT output_code_page_before = 0;
UINT input_code_page_before = 0;

class code_pages_locked {
public:
    code_pages_locked() { AcquireSRWLockExclusive(&code_pages_lock); }
    ~code_pages_locked() { ReleaseSRWLockExclusive(&code_pages_lock); }
    code_pages_locked(const code_pages_locked&) = delete;
    code_pages_locked& operator=(const code_pages_locked&) = delete;
};

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

void put_code_pages_back() {
    const code_pages_locked lock;
    if (output_code_page_before != 0) {
        SetConsoleOutputCP(output_code_page_before);
        output_code_page_before = 0;
    }
    if (input_code_page_before != 0) {
        SetConsoleCP(input_code_page_before);
        input_code_page_before = 0;
    }
}

// Ctrl+C, Ctrl+Break, the console window closed: the system ends the process
// once this returns, and the console is to be left as it was found, the list
// ending with a whole line. The code pages go back first: a closed window
// gives the handler a few seconds only.
BOOL WINAPI on_console_event(DWORD) {
    put_code_pages_back();
    stop_after_held_write();
    return FALSE;
}

// Notes the code page that the console has, then switches it to 932: at no
// moment is a code page changed and not noted. GetConsoleOutputCP and
// GetConsoleCP give 0 when they fail: nothing is changed then, so nothing is
// ever "put back" to 0.
void use_code_page_932(UINT(WINAPI* get)(), BOOL(WINAPI* set)(UINT), UINT& before) {
    const code_pages_locked lock;
    const UINT current = get();
    if (current == 0 || current == CODE_PAGE_932) {
        return;
    }
    before = current;
    if (!set(CODE_PAGE_932)) {
        before = 0;
    }
}

// A pipe in non-blocking mode (PIPE_NOWAIT) neither waits for its writer
// to write nor for its reader to read: it answers at once that nothing
// moved. The program waits, briefly, and tries again, as often as a person
// would notice no delay and seldom enough to cost no work worth the name.
constexpr DWORD PIPE_RETRY_MILLISECONDS = 10;

// Reads what the console or the pipe or file behind standard input gives.
// ReadFile fails on a handle that is closed or broken, and on a pipe whose
// writer has gone: each is the end of the input. A message longer than the
// room (a message-mode pipe) is no failure: ReadFile delivers what fits and
// says ERROR_MORE_DATA, and the rest comes with the next read. A pipe in
// non-blocking mode that holds nothing yet says ERROR_NO_DATA: its writer is
// still there. (Only a pipe gives that error, so no other input is tried
// again.)
std::size_t read_standard_input(char* bytes, std::size_t room) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        DWORD arrived = 0;
        if (ReadFile(input, bytes, static_cast<DWORD>(room), &arrived, nullptr) ||
            GetLastError() == ERROR_MORE_DATA) {
            return arrived;
        }
        if (GetLastError() != ERROR_NO_DATA) {
            return 0;
        }
        Sleep(PIPE_RETRY_MILLISECONDS);
    }
}

// Writes all of the bytes to standard output. A pipe in non-blocking mode
// whose reader is behind takes nothing, and says so by a write that
// succeeds with 0 bytes written: where `nothing_taken_waits`, the write is
// tried again after a wait. Anything else that takes nothing has failed:
// waiting for it could last for ever. A reader that has gone fails the write.
bool write_standard_output(const char* bytes, std::size_t size, bool nothing_taken_waits) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(output, bytes, static_cast<DWORD>(size), &written, nullptr)) {
            return false;
        }
        if (written == 0) {
            if (!nothing_taken_waits) {
                return false;
            }
            Sleep(PIPE_RETRY_MILLISECONDS);
            continue;
        }
        // A console host has reported more than it was given (twice the
        // count, after a write held up by a selection): all of it arrived.
        const std::size_t taken = std::min<std::size_t>(written, size);
        bytes += taken;
        size -= taken;
    }
    return true;
}

bool write_to_console(const char* bytes, std::size_t size) {
    return write_standard_output(bytes, size, false);
}

// Anything but a console: a file, a pipe, the null device. Whether it is a
// pipe is asked once, at the first write.
bool write_to_file_or_pipe(const char* bytes, std::size_t size) {
    static const bool pipe = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
    return write_standard_output(bytes, size, pipe);
}

// The console's screen, as a stream: each piece it is given goes to the
// console in a write of its own, as whole_characters_out cuts them.
class console_screen : public std::streambuf {
protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        return write_to_console(bytes, static_cast<std::size_t>(count)) ? count : 0;
    }
    int_type overflow(int_type byte) override {
        const char b = traits_type::to_char_type(byte);
        return xsputn(&b, 1) == 1 ? traits_type::not_eof(byte) : traits_type::eof();
    }
};

// Keys that only change what another key means, or how the keyboard types:
// the Japanese keyboard's 半角/全角, 英数, カタカナ/ひらがな and the input
// method's own among them.
bool is_modifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_KANA:
        case VK_KANJI:
        case VK_PROCESSKEY:
        case VK_OEM_ATTN:
        case VK_OEM_COPY:
        case VK_OEM_AUTO:
        case VK_OEM_ENLW:
            return true;
        default:
            return false;
    }
}

// Keys typed before the wait, answers typed ahead with their Enter among
// them, are dropped from the console's input; the key is then read from the
// console itself, past whatever the input stream holds.
void wait_for_key_press() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record{};
    DWORD count = 0;
    while (ReadConsoleInputW(input, &record, 1, &count) && count == 1) {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (record.EventType == KEY_EVENT && key.bKeyDown && !is_modifier(key.wVirtualKeyCode)) {
            return;
        }
    }
}

}  // namespace

void prepare_standard_streams() {
    // In place before anything changes, so that no moment of the run can end
    // with the console left at another code page; and whatever the standard
    // streams are, as Ctrl+C reaches a program of the console whose streams
    // are a file and a pipe too, where the list must end with a whole line.
    SetConsoleCtrlHandler(on_console_event, TRUE);
    const bool console_output = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool console_input = is_console(GetStdHandle(STD_INPUT_HANDLE));
    if (console_output) {
        use_code_page_932(GetConsoleOutputCP, SetConsoleOutputCP, output_code_page_before);
    }
    if (console_input) {
        use_code_page_932(GetConsoleCP, SetConsoleCP, input_code_page_before);
    }
}

void restore_standard_streams() {
    put_code_pages_back();
}

closing_window_pause pause_for_closing_window() {
    DWORD processes[2];
    const bool own_console = is_console(GetStdHandle(STD_INPUT_HANDLE)) &&
                             is_console(GetStdHandle(STD_OUTPUT_HANDLE)) &&
                             GetConsoleProcessList(processes, 2) == 1;
    return own_console ? wait_for_key_press : nullptr;
}

text_charset charset_for_texts() {
    return text_charset::cp932;
}

std::streambuf* standard_input() {
    static system_input input(read_standard_input);
    if (!is_console(GetStdHandle(STD_INPUT_HANDLE))) {
        return &input;  // a file or a pipe, the null device among them
    }
    static ctrl_z_ends_input console_input(&input);
    return &console_input;
}

std::streambuf* standard_output() {
    if (!is_console(GetStdHandle(STD_OUTPUT_HANDLE))) {
        static system_output output(write_to_file_or_pipe);
        return &output;
    }
    static console_screen screen;
    static whole_characters_out console_output(&screen);
    return &console_output;
}
