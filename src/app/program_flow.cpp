#include "app/program_flow.h"

#include <cstdint>
#include <new>
#include <optional>

#include "app/platform.h"
#include "console/answers.h"
#include "console/byte_order_mark.h"
#include "console/texts.h"
#include "urllist/dialogues.h"
#include "urllist/list_file.h"
#include "urllist/url_pattern.h"

namespace {

constexpr int EXIT_STATUS = 1;

void show_menu(console& con) {
    for (const text_id id : {TEXT_INTRO, TEXT_CHOOSE_FORMAT, TEXT_FORMAT_1, TEXT_FORMAT_2,
                             TEXT_FORMAT_3, TEXT_MENU_PROMPT}) {
        show_text(con, id);
    }
}

// The menu numbers the formats from 1; any other answer chooses none.
std::optional<url_format> chosen_format(std::optional<std::int32_t> choice) {
    switch (choice.value_or(0)) {
        case 1:
            return url_format::single_counter;
        case 2:
            return url_format::single_counter_and_part;
        case 3:
            return url_format::two_counters;
        default:
            return std::nullopt;
    }
}

void run_dialogue(console& con, list_file& file, url_format format) {
    if (has_second_counter(format)) {
        run_two_counter_dialogue(con, file);
    } else {
        run_single_counter_dialogue(con, file, format);
    }
}

void run_menu_and_dialogue(console& con) {
    show_menu(con);
    // An answer too long to be taken is no choice either.
    const std::optional<url_format> format = chosen_format(read_number(con).value);
    // Any other answer asks nothing more and leaves the list file untouched.
    if (!format) {
        return;
    }
    // Opened before the first question, so that a list left by an earlier run
    // is gone even when this one writes none.
    if (std::optional<list_file> file = open_list_file()) {
        run_dialogue(con, *file, *format);
        close_list_file(*file);
    } else {
        show_text(con, TEXT_OPEN_FAILED);
    }
}

// A window that closes with the program would take the last text with it: it
// stays until a key is pressed, after a choice outside the menu too, which is
// far more often a slip (a full-width digit typed with the input method on)
// than a wish to leave. Ending the input is the user's way to leave: then the
// run ends at once.
void keep_last_text_readable(console& con) {
    if (con.pause_before_closing != nullptr && !con.input_ended) {
        show_text(con, TEXT_PRESS_KEY);
        flush_output(con);
        con.pause_before_closing();
    }
}

}  // namespace

int run_on_console(console& con) {
    run_menu_and_dialogue(con);
    keep_last_text_readable(con);
    flush_output(con);
    return EXIT_STATUS;
}

int run_on_standard_streams() {
    prepare_standard_streams();
    // Answers have a limit, so no input asks for much memory, and a list once
    // begun needs none; should the system run short all the same, the run
    // ends here like any other, the list file closed on the way and the
    // console left as it was found, rather than aborting. This is the one
    // place that catches; the program itself throws nothing.
    try {
        // An answers file saved with a byte order mark reads as one without.
        byte_order_mark_skipped input(standard_input());
        console con{&input, standard_output(), pause_for_closing_window(), charset_for_texts()};
        run_on_console(con);
    } catch (const std::bad_alloc&) {
        standard_output()->pubsync();  // what was shown, shown whole
    }
    restore_standard_streams();
    return EXIT_STATUS;
}
