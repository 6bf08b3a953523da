// defaults/install.h — paths under the installation root, and three small text
// helpers of the defaults code.
//
// The root is the setting "TVENV" when it is set and not empty, else the
// program's own data directory "<directory of the program>/../share/kvdraft"
// (the build tree is laid out the same way). A root holds at most 79
// characters. Paths are built with '\' as separator, as the rest of the system
// writes them; files are opened through PF_path_ToNative, which takes both.
//
// The path routines share static result buffers: copy a result before the
// next call. Every path that would not fit its buffer gives null; no partial
// path is ever returned.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Size of the result buffer of kvdtrdv_install_path; a caller's buffer given
// to kvdtrdv_message_path must hold this many bytes.
inline constexpr std::size_t kvdtrdv_path_size = 88;
// A caller's buffer given to kvdtrdv_help_path, kvdtrdv_drive_path or
// kvdtrdv_platform_name must hold this many bytes.
inline constexpr std::size_t kvdtrdv_short_path_size = 80;

extern "C" {
// Root, '\' and name; null when root, separator and name need 80 characters or more.
const char* kvdtrdv_install_path(const char* name);
// kvdtrdv_install_path of "<directory>WIN/<name>"; the directory holds at most
// 5 characters, the joined part at most 31.
const char* kvdtrdv_platform_path(const char* directory, const char* name);
// A message file: "<VELDMSG>/<name>" in buffer when the setting is set (null
// without a buffer), else the platform path of sys with "veldmsg/<name>",
// copied into buffer when one is given.
const char* kvdtrdv_message_path(char* buffer, const char* name);
// "<KVHELP>/<name>" with backslashes, when the setting is set and the file
// exists; also copied into buffer when one is given. Returns the module's own
// 80-byte buffer, or null.
const char* kvdtrdv_help_path(char* buffer, const char* name);
// "<letter>:<root>\<name>" (no drive part for letter 0) in buffer, backslashes.
char* kvdtrdv_drive_path(char letter, const char* name, char* buffer);
// Opens kvdtrdv_drive_path of letter and name with the fopen mode.
std::FILE* kvdtrdv_open_drive_file(char letter, const char* name, const char* mode);
// kind 0 "WIN", kind 1 "WIN<text>", kind 2 "<text>WIN" into buffer; another
// kind or a null text leaves the buffer as it was. Null for a null buffer or
// a result that does not fit.
char* kvdtrdv_platform_name(int kind, const char* text, char* buffer);

// Turns every '/' into '\' in place.
char* kvdtrdv_to_backslashes(char* text);
// Ends the text at its first blank: 0; 1 when it has none.
std::int16_t kvdtrdv_cut_at_blank(char* text);
// Removes trailing blanks: 0; 1 when there are none, when the text is all
// blanks (left as it is) or empty.
std::int16_t kvdtrdv_trim_blanks(char* text);
}

// Why kvdtrdv_message_path gives no path for name: a text naming the setting
// (VELDMSG, or TVENV for the installation directory), its path and the limit
// the path exceeds; "" when it gives one (or name is null).
std::string kvdtrdv_message_path_problem(const char* name);

// The root in use (the setting or the program's data directory), without the
// 79-character limit applied.
std::string kvdtrdv_install_root();

// The directory holding the running program ("" when it cannot be found).
std::string kvdtrdv_install_program_dir();

// The start-up check of the root: 0 when it is an existing directory (checked
// once per process; later calls pass at once); 1 when it does not exist; 2 when
// it is longer than 79 characters. message receives the text to show.
int kvdtrdv_install_check(std::string& message);

// Start-up: runs the check and, when it fails, writes the message to standard
// error and ends the program with exit code 1.
void kvdtrdv_install_require();

// Forgets that the root was checked (tests).
void kvdtrdv_install_reset();
