// What the program needs of the system it runs on, kept in one place so that
// the rest of it deals in bytes and streams only.
#pragma once

#include <cstddef>
#include <streambuf>

// Makes standard input and output plain byte streams that can always be used.
// On Windows both are switched to binary mode, so that the CR LF the program
// writes reach the console as written. Where a standard stream was closed by
// whoever started the program, it is opened on the null device: otherwise the
// list file would take its place and text meant for the screen would land in
// the list. A reader of standard output that goes away never ends the run:
// writes to it fail and are dropped, as on Windows. Nor does a file size
// limit: the write of the list fails, and is reported.
//
// A Windows console shows the program's texts, and delivers what is typed, in
// its code page: for the run it is set to 932, for output where standard
// output is a console and for input where standard input is one. Pipes and
// files are left as they are.
void prepare_standard_streams();

// Puts the console's code pages back as they were found, once the last text
// has been delivered. Ctrl+C, Ctrl+Break and closing the console window put
// them back too, before the system ends the process. A code page that could
// not be read is left alone.
void restore_standard_streams();

// Standard input as the program reads it. At a Windows console, Ctrl+Z then
// Enter ends the input there, as Ctrl+D does at a Linux terminal; from a file
// or a pipe every byte is read as it is.
std::streambuf* standard_input();

// At a console window that closes as soon as the program ends, the wait for
// one key that keeps the last text on the screen; null where nothing closes.
// On Windows the window closes with the program when its console holds no
// other process (renban.exe started from Explorer, a shortcut, anything that
// gives it a console of its own) and standard input and output are both that
// console. The wait reads the key from the console itself: keys typed before,
// answers typed ahead with their Enter among them, don't count, and Ctrl+C,
// Ctrl+Break and closing the window end it as they end any question. A
// console shared with the shell that started the program, a file or a pipe,
// and every other system give null.
using key_wait = void (*)();
key_wait key_wait_at_closing_window();

// Standard output as the program writes it. A Windows console gets its text
// in writes that end on whole characters; elsewhere the bytes go out as they
// come.
std::streambuf* standard_output();

// The bytes of `source` up to the first Ctrl+Z (0x1A), which reads as the end
// of input; nothing behind it is taken from the source.
class ctrl_z_ends_input : public std::streambuf {
public:
    explicit ctrl_z_ends_input(std::streambuf* source) : source_(source) {}

protected:
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize showmanyc() override;

private:
    std::streambuf* source_;
};

// Passes bytes on to `destination`, one sputn for each piece, and ends every
// piece on a whole character of code page 932. A console converts each write
// on its own, so a double-byte character split between two writes would show
// as two wrong ones. Pieces end where the buffer fills (a lead byte at its end
// waits for the next piece) and where the output is flushed.
class whole_characters_out : public std::streambuf {
public:
    static constexpr std::size_t BUFFER_SIZE = 512;

    explicit whole_characters_out(std::streambuf* destination);

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    // Passes on the first `count` bytes of the buffer and keeps the rest.
    void pass_on(std::ptrdiff_t count);

    std::streambuf* destination_;
    char buffer_[BUFFER_SIZE];
};
