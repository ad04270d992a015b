// Built into GoogleTest where the Windows compiler's C++ library has no
// std::mutex, as MinGW-w64's win32 thread model before GCC 13 has none (the
// configure check in CMakeLists.txt beside this decides): GoogleTest is then
// built as not thread-safe (the tests run on one thread), and that leaves
// out the owner of a handle that its death tests still use on Windows. This
// is that owner, as GoogleTest's own threading support gives it.
#pragma once

#include <windows.h>

namespace testing::internal {

class AutoHandle {
public:
    using Handle = void*;
    AutoHandle() = default;
    explicit AutoHandle(Handle handle) : handle_(handle) {}
    ~AutoHandle() { Reset(); }
    AutoHandle(const AutoHandle&) = delete;
    AutoHandle& operator=(const AutoHandle&) = delete;

    Handle Get() const { return handle_; }
    void Reset() { Reset(INVALID_HANDLE_VALUE); }
    void Reset(Handle handle) {
        if (handle_ != handle && handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    Handle handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace testing::internal
