// The character set in which a terminal expects the program's texts, told by
// the locale that the user set, from the locale's name alone: a static
// program finds no locale files, and a locale that was never generated on the
// machine is one all the same to the terminal that asked for it.
#pragma once

#include <string_view>

#include "console/console.h"

// UTF-8 where the name's codeset (language_territory.codeset@modifier, or a
// bare codeset, as macOS's Terminal sets LC_CTYPE) is UTF-8 in any spelling:
// UTF-8, utf8, UTF8. Code page 932 for any other name: C, POSIX, a Shift_JIS
// or EUC-JP locale, a language with no codeset.
text_charset charset_of_locale(std::string_view name);

// The locale that decides, as POSIX orders the variables: LC_ALL, then
// LC_CTYPE, then LANG, the first that is set and not empty. Each is null
// where it is not set; with none, code page 932.
text_charset charset_of_locale_variables(const char* lc_all, const char* lc_ctype,
                                         const char* lang);
