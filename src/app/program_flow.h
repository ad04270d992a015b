// The program from start to end: the greeting and the menu, the choice of a
// URL format, the list file, and the dialogue of the chosen format. One run is
// one choice and at most one list; nothing leads back to the menu.
#pragma once

#include "console/console.h"

// Runs the program on the given console and returns the exit status, which
// is 1 on every path: whatever the user needs to know is in the texts shown.
// Where the console's window closes with the program, a run whose input has
// not ended ends by waiting for a key, so that its last text can be read.
int run_on_console(console& con);

// The entry's run: prepares standard input and output (platform.h), runs the
// program on a console over them as above, its texts in the character set
// that the platform tells, puts them back as they were found, and returns 1,
// even where the system runs out of memory or the input can't be read.
int run_on_standard_streams();
