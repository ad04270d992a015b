/*
 * Builds the Windows side of the test fixtures. Code page 932 text goes to UTF-16 and then to
 * UTF-8 through the system converters. The full-device link and the file size limit are not
 * offered here, so their tests skip.
 */
#include "platform_fixtures.h"

#include <windows.h>

namespace {

constexpr UINT CODE_PAGE_932 = 932;

}  // namespace

std::optional<std::string> utf8_from_cp932(std::string_view bytes) {
    // A zero length counts as an error for MultiByteToWideChar, so empty input is answered before
    // the call.
    if (bytes.empty()) {
        return std::string{};
    }
    const int size = static_cast<int>(bytes.size());
    // Each input byte yields at most one UTF-16 unit, so the byte count bounds the wide buffer.
    std::wstring wide(bytes.size(), L'\0');
    const int wide_size = MultiByteToWideChar(CODE_PAGE_932, MB_ERR_INVALID_CHARS, bytes.data(),
                                              size, wide.data(), size);
    if (wide_size == 0) {
        return std::nullopt;
    }
    std::string utf8(bytes.size() * 3, '\0');
    const int utf8_size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(),
                                              static_cast<int>(utf8.size()), nullptr, nullptr);
    // On failure WideCharToMultiByte returns 0, which leaves an empty string.
    utf8.resize(static_cast<std::size_t>(utf8_size));
    return utf8;
}

bool list_file_on_full_device() {
    return false;
}

file_size_limit::file_size_limit(std::uintmax_t) {}

file_size_limit::~file_size_limit() = default;
