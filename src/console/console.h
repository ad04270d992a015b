// The console: the two byte streams through which the user and the program
// talk. The program flow binds them to standard input and output; tests bind
// them to memory. Bytes pass through untouched, with no conversion between
// them and the streams: the character set of the console decides only which
// spelling of the program's own texts it is shown (texts.h).
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

// Where the console's window closes as soon as the program ends, the pause
// that holds it until a key is pressed there, so that the last text can be
// read.
using closing_window_pause = void (*)();

// The character set in which the console shows the program's texts: code
// page 932, as the catalogue stores them, or UTF-8, for a terminal that
// shows UTF-8. Answers are bytes in either, taken as they come.
enum class text_charset { cp932, utf8 };

struct console {
    std::streambuf* input;
    std::streambuf* output;
    // Null where the window stays or there is none.
    closing_window_pause pause_before_closing = nullptr;
    text_charset charset = text_charset::cp932;
    // Set once a read has met the end of the input: the user has left.
    bool input_ended = false;
};

// Writes bytes as they are. A failed write is dropped: a console that has gone
// away can't be told about it, and the list file doesn't depend on it.
void show_bytes(console& con, std::string_view bytes);

// Delivers everything written so far.
void flush_output(console& con);

constexpr int END_OF_INPUT = std::char_traits<char>::eof();

// The next input byte, not yet taken (0 to 255), or END_OF_INPUT, which also
// sets input_ended. When the byte has yet to arrive, the output is flushed
// first: the user must see the question before the program waits for the
// answer.
int peek_byte(console& con);

// Takes the byte that peek_byte showed.
void take_byte(console& con);
