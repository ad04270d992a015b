#include "console/locale_charset.h"

#include <initializer_list>

namespace {

// The codeset of a locale's name: between its dot and its modifier, or the
// whole name before the modifier where there is no dot.
std::string_view codeset_of(std::string_view name) {
    name = name.substr(0, name.find('@'));
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Compares as the C library does: letters in either case, anything but
// letters and digits left out.
bool names_utf8(std::string_view codeset) {
    constexpr std::string_view utf8 = "utf8";
    std::size_t matched = 0;
    for (const char c : codeset) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const bool letter_or_digit =
            (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
        if (!letter_or_digit) {
            continue;
        }
        if (matched == utf8.size() || lower != utf8[matched]) {
            return false;
        }
        ++matched;
    }
    return matched == utf8.size();
}

}  // namespace

text_charset charset_of_locale(std::string_view name) {
    return names_utf8(codeset_of(name)) ? text_charset::utf8 : text_charset::cp932;
}

text_charset charset_of_locale_variables(const char* lc_all, const char* lc_ctype,
                                         const char* lang) {
    for (const char* name : {lc_all, lc_ctype, lang}) {
        if (name != nullptr && *name != '\0') {
            return charset_of_locale(name);
        }
    }
    return text_charset::cp932;
}
