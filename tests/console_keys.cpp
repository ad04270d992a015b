// Presses keys at the console of a running renban.exe, for the console test
// of the Windows build: attaches to renban's own console and writes key
// events into its input, as the keyboard would. Each argument is one event:
//   release   a key let go (X, then Enter), with no key pressed
//   modifiers Shift, Ctrl, Alt and the Japanese keyboard's 漢字 key, each
//             pressed and let go
//   key       X pressed
//
// Usage: console_keys.exe EVENT...
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The process id of the one running renban.exe; 0 when there is none.
DWORD renban_process() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, "renban.exe") == 0) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

INPUT_RECORD key_event(WORD key, bool down, wchar_t character) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key;
    record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(key, 0));
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    return record;
}

void add_events(const char* event, std::vector<INPUT_RECORD>& records) {
    if (std::strcmp(event, "release") == 0) {
        records.push_back(key_event('X', false, L'x'));
        records.push_back(key_event(VK_RETURN, false, L'\r'));
    } else if (std::strcmp(event, "modifiers") == 0) {
        for (const WORD key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_KANJI}) {
            records.push_back(key_event(key, true, 0));
            records.push_back(key_event(key, false, 0));
        }
    } else if (std::strcmp(event, "key") == 0) {
        records.push_back(key_event('X', true, L'x'));
    } else {
        std::fprintf(stderr, "console_keys.exe: no such event: %s\n", event);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<INPUT_RECORD> records;
    for (int at = 1; at < argc; ++at) {
        add_events(argv[at], records);
    }
    const DWORD renban = renban_process();
    FreeConsole();
    if (renban == 0 || !AttachConsole(renban)) {
        return 2;
    }
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    const bool all_written =
        input != INVALID_HANDLE_VALUE &&
        WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
        written == records.size();
    return all_written ? 0 : 2;
}
