// The dialogues of the three URL formats. Each asks all its questions, tests
// the serial numbers, shows the first and the last URL, asks for confirmation
// and, on confirmation, writes the list into the open list file and closes it
// before it tells whether the list is complete. A dialogue ends by returning,
// whatever happened; a file it did not close, the program flow closes.
// When the input ends before an answer, it returns at once without a further
// text and without writing; an answer longer than ANSWER_LIMIT is refused with
// ERR_TOO_LONG, and the dialogue returns as well.
#pragma once

#include "console/console.h"
#include "urllist/list_file.h"
#include "urllist/url_pattern.h"

// A format with one serial number: `format` has no second counter.
void run_single_counter_dialogue(console& con, list_file& file, url_format format);

// The format with two serial numbers, which advance together.
void run_two_counter_dialogue(console& con, list_file& file);
