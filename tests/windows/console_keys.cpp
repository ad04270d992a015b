// Presses keys at the console of a running renban.exe, for the console test
// of the Windows build: attaches to that renban's own console and writes key
// events into its input, as the keyboard would. The renban is the one
// started from RENBAN_EXE, its full path, as other tests may run other
// copies at the same time. Each further argument is one event:
//   release   a key let go (X, then Enter), with no key pressed
//   modifiers Shift, Ctrl, Alt and the Japanese keyboard's 漢字 key, each
//             pressed and let go
//   key       X pressed
//   seen      the window gaining the focus, which is no key; then a wait
//             until the console's input is empty: renban has read every
//             event written so far, or dropped it with keys typed ahead.
//             Status 3 where renban ends first, or has already ended.
//
// Usage: console_keys.exe RENBAN_EXE EVENT...
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstring>
#include <vector>

namespace {

bool started_from(DWORD process_id, const char* path) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process == nullptr) {
        return false;
    }
    char image[MAX_PATH];
    DWORD size = MAX_PATH;
    const bool same =
        QueryFullProcessImageNameA(process, 0, image, &size) && _stricmp(image, path) == 0;
    CloseHandle(process);
    return same;
}

// The process id of the renban.exe started from `path`; 0 when there is none.
DWORD renban_process(const char* path) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, "renban.exe") == 0 &&
            started_from(entry.th32ProcessID, path)) {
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

// False for an event of no such name.
bool add_events(const char* event, std::vector<INPUT_RECORD>& records) {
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
    } else if (std::strcmp(event, "seen") == 0) {
        INPUT_RECORD focus{};
        focus.EventType = FOCUS_EVENT;
        focus.Event.FocusEvent.bSetFocus = TRUE;
        records.push_back(focus);
    } else {
        return false;
    }
    return true;
}

bool written(HANDLE input, const std::vector<INPUT_RECORD>& records) {
    DWORD count = 0;
    return records.empty() ||
           (WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count) &&
            count == records.size());
}

// False where `renban` ends before its console's input is empty.
bool taken(HANDLE input, HANDLE renban) {
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
        if (WaitForSingleObject(renban, 10) == WAIT_OBJECT_0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const DWORD renban = renban_process(argv[1]);
    if (renban == 0) {
        return 3;
    }
    FreeConsole();
    if (!AttachConsole(renban)) {
        return 2;
    }
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, renban);
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (process == nullptr || input == INVALID_HANDLE_VALUE) {
        return 2;
    }
    // The events up to each "seen" are written together, then taken.
    std::vector<INPUT_RECORD> records;
    for (int at = 2; at < argc; ++at) {
        if (!add_events(argv[at], records)) {
            return 2;
        }
        if (std::strcmp(argv[at], "seen") == 0) {
            if (!written(input, records)) {
                return 2;
            }
            records.clear();
            if (!taken(input, process)) {
                return 3;
            }
        }
    }
    return written(input, records) ? 0 : 2;
}
