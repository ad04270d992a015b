// The catalogue of the program's fixed texts. Every text is a byte string in
// code page 932 (Shift_JIS) and reaches a console in that character set
// exactly as stored; a console in UTF-8 is shown the same words in UTF-8,
// converted from the catalogue when the program is compiled. A text either
// ends its line with CR LF or is a prompt that the answer follows on the same
// line.
#pragma once

#include <string_view>

#include "console/console.h"

enum text_id {
    TEXT_INTRO,
    TEXT_CHOOSE_FORMAT,
    TEXT_FORMAT_1,
    TEXT_FORMAT_2,
    TEXT_FORMAT_3,
    TEXT_MENU_PROMPT,
    TEXT_OPEN_FAILED,
    ASK_PART,
    ASK_PART_1,
    ASK_PART_2,
    ASK_PART_3,
    ASK_START,
    ASK_END,
    ASK_START_1,
    ASK_END_1,
    ASK_START_2,
    ASK_END_2,
    ASK_EXTENSION,
    ERR_TOO_LONG,
    ERR_DIGITS,
    ERR_ORDER,
    ERR_RANGE,
    ERR_DIGITS_1,
    ERR_DIGITS_2,
    ERR_ORDER_1,
    ERR_ORDER_2,
    ERR_RANGE_1,
    ERR_RANGE_2,
    TEXT_FIRST_URL,
    TEXT_LAST_URL,
    ASK_CONFIRM,
    TEXT_DONE,
    TEXT_WRITE_FAILED,
    TEXT_PRESS_KEY,
    TEXT_COUNT
};

struct text_entry {
    text_id id;
    std::string_view text;
    // Follows the inserted URL; only the URL texts have one.
    std::string_view after_url;
    bool line_break;
};

const text_entry& catalogue_entry(text_id id, text_charset charset = text_charset::cp932);

// Writes the text in the console's character set; a URL text carries `url`,
// as it is, in its place. Nothing is flushed here: the console flushes when
// the program waits for an answer.
void show_text(console& con, text_id id, std::string_view url = {});
