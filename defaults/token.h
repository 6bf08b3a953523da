// defaults/token.h — the tokenizer of the defaults file. One file at a time is
// tokenized (one instance per program).
//
// Tokens: a word (starts with a letter, digit, '-', '.', '/' or '\' and runs to
// '=', ';', ',', tab or the end of the line; inner blanks kept, trailing blanks
// dropped), a text between double quotes (quotes dropped) or between brackets
// (brackets kept), or a lone ','. Lines starting with ';' or '#' are comments.
// A token ended by a tab is dropped. Tokens never span lines: a quote left open
// ends at the end of its line, and the end of the file ends the last line.
#pragma once

extern "C" {
// mode -1: opens path and reads its first line: 0, or -1 when it cannot be opened.
// mode -2: closes the file: 0, or -1 when none is open or the close fails.
// mode -3: back to the start of the file: 0 (-1 when none is open).
// mode 0 (any other): the next token into upper (letters upper-cased) and
//   written (as written), both 256 bytes and NUL-terminated; length; value (the
//   decimal conversion of an unquoted token, else 0); position {line, column},
//   both from 1. Result 1 ended at '=', 2 at ';' or the end of a line, 3 at ','
//   (or a lone comma); -999 at the end of the file, with an empty token.
// path is used by mode -1 only. Tokens longer than 255 characters are cut.
int kvdtrdv_next_token(const char* path, int position[2], char* upper, char* written, int* length,
                       int mode, double* value);
}

// Whether the token delivered last stood between double quotes (a text
// between brackets does not count).
bool kvdtrdv_token_Quoted();

// Closes any file the tokenizer still holds (tests).
void kvdtrdv_token_Reset();
