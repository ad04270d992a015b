#include "app/platform.h"

#include <cstring>
#include <iostream>

namespace {

constexpr int CTRL_Z = 0x1a;

// Code page 932 gives a double-byte character a lead byte from these ranges;
// every other byte is a character of its own.
bool is_lead_byte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (0x81 <= b && b <= 0x9f) || (0xe0 <= b && b <= 0xfc);
}

// How many of the first `size` bytes form whole characters.
std::ptrdiff_t whole_characters(const char* bytes, std::ptrdiff_t size) {
    std::ptrdiff_t at = 0;
    while (at < size) {
        const std::ptrdiff_t width = is_lead_byte(bytes[at]) ? 2 : 1;
        if (at + width > size) {
            break;
        }
        at += width;
    }
    return at;
}

}  // namespace

std::streambuf::int_type ctrl_z_ends_input::underflow() {
    const int_type byte = source_->sgetc();
    return byte == CTRL_Z ? traits_type::eof() : byte;
}

std::streambuf::int_type ctrl_z_ends_input::uflow() {
    const int_type byte = underflow();
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        source_->sbumpc();
    }
    return byte;
}

std::streamsize ctrl_z_ends_input::showmanyc() {
    // A Ctrl+Z waiting counts as the known end of input.
    const std::streamsize available = source_->in_avail();
    return available > 0 && source_->sgetc() == CTRL_Z ? -1 : available;
}

whole_characters_out::whole_characters_out(std::streambuf* destination)
    : destination_(destination) {
    setp(buffer_, buffer_ + BUFFER_SIZE);
}

std::streambuf::int_type whole_characters_out::overflow(int_type byte) {
    pass_on(whole_characters(pbase(), pptr() - pbase()));
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int whole_characters_out::sync() {
    // The program flushes behind whole texts only: everything goes.
    pass_on(pptr() - pbase());
    return destination_->pubsync();
}

void whole_characters_out::pass_on(std::ptrdiff_t count) {
    const std::ptrdiff_t kept = pptr() - pbase() - count;
    if (count > 0) {
        // A failed write is dropped, as every screen write is.
        destination_->sputn(pbase(), count);
    }
    std::memmove(buffer_, pbase() + count, static_cast<std::size_t>(kept));
    setp(buffer_, buffer_ + BUFFER_SIZE);
    pbump(static_cast<int>(kept));
}

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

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
// once this returns, and the console is to be left as it was found.
BOOL WINAPI on_console_event(DWORD) {
    put_code_pages_back();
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

// Writes straight to the handle, one WriteFile for each piece it is given.
class handle_out : public std::streambuf {
public:
    explicit handle_out(HANDLE handle) : handle_(handle) {}

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        DWORD written = 0;
        return WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr) ? written
                                                                                       : 0;
    }
    int_type overflow(int_type byte) override {
        const char b = traits_type::to_char_type(byte);
        return xsputn(&b, 1) == 1 ? traits_type::not_eof(byte) : traits_type::eof();
    }

private:
    HANDLE handle_;
};

// Keys that only change what another key means.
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
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const bool console_output = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool console_input = is_console(GetStdHandle(STD_INPUT_HANDLE));
    if (!console_output && !console_input) {
        return;
    }
    // In place before anything changes, so that no moment of the run can end
    // with the console left at another code page.
    SetConsoleCtrlHandler(on_console_event, TRUE);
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

key_wait key_wait_at_closing_window() {
    DWORD processes[2];
    const bool own_console = is_console(GetStdHandle(STD_INPUT_HANDLE)) &&
                             is_console(GetStdHandle(STD_OUTPUT_HANDLE)) &&
                             GetConsoleProcessList(processes, 2) == 1;
    return own_console ? wait_for_key_press : nullptr;
}

std::streambuf* standard_input() {
    if (!_isatty(_fileno(stdin))) {
        return std::cin.rdbuf();
    }
    static ctrl_z_ends_input console_input(std::cin.rdbuf());
    return &console_input;
}

std::streambuf* standard_output() {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_console(handle)) {
        return std::cout.rdbuf();
    }
    static handle_out console(handle);
    static whole_characters_out console_output(&console);
    return &console_output;
}

#else

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

void prepare_standard_streams() {
    // A screen whose reader has gone away (`renban | head`) fails the write,
    // which is dropped, and a file size limit fails the write of the list,
    // which is reported: neither ends the run by a signal, losing the list.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // A new descriptor takes the lowest free number, which is fd.
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

void restore_standard_streams() {}

key_wait key_wait_at_closing_window() {
    return nullptr;  // a terminal's window outlives the programs it runs
}

std::streambuf* standard_input() {
    return std::cin.rdbuf();
}

std::streambuf* standard_output() {
    return std::cout.rdbuf();
}

#endif
