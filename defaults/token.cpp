// defaults/token.cpp — the tokenizer of the defaults file: words, quoted values and line ends.
#include "defaults/token.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "defaults/key.h"
#include "platform/path.h"

namespace {

constexpr std::size_t kTokenMax = 255;  // callers' token buffers hold 256 bytes

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct Tokenizer {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string line;     // the current line, always ending in '\n' while open
    std::size_t pos = 0;  // next character of line
    int lineNo = 0;       // of the current line, from 1
    bool atEnd = true;    // no line left
    bool quoted = false;  // the last token stood between double quotes
};

Tokenizer& tok() {
    static Tokenizer t;
    return t;
}

// Reads the next whole line. A last line without a newline gets one, so its
// last token ends like every other (the file's end never eats a character);
// a carriage return before the newline belongs to the line end.
bool readLine(Tokenizer& t) {
    t.line.clear();
    t.pos = 0;
    int c;
    while ((c = std::fgetc(t.file.get())) != EOF && c != '\n') t.line += static_cast<char>(c);
    if (c == EOF && t.line.empty()) {
        t.atEnd = true;
        return false;
    }
    if (!t.line.empty() && t.line.back() == '\r') t.line.pop_back();
    t.line += '\n';
    ++t.lineNo;
    t.atEnd = false;
    return true;
}

bool isTerminator(char c) { return c == '=' || c == ';' || c == ',' || c == '\t' || c == '\n'; }

bool isWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
           c == '-' || c == '.' || c == '/' || c == '\\';
}

int resultOf(char terminator) {
    switch (terminator) {
    case '=': return 1;
    case ',': return 3;
    default: return 2;  // ';' or the end of the line
    }
}

// Only the rest of the line, blanks aside, follows position i.
bool restIsBlank(const std::string& line, std::size_t i) {
    for (; i < line.size(); ++i)
        if (line[i] != ' ' && line[i] != '\n') return false;
    return true;
}

void append(std::string& text, char c) {
    if (text.size() < kTokenMax) text += c;
}

}  // namespace

bool kvdtrdv_token_Quoted() { return tok().quoted; }

void kvdtrdv_token_Reset() {
    Tokenizer& t = tok();
    t.file.reset();
    t.line.clear();
    t.pos = 0;
    t.lineNo = 0;
    t.atEnd = true;
}

int kvdtrdv_next_token(const char* path, int position[2], char* upper, char* written, int* length,
                       int mode, double* value) {
    Tokenizer& t = tok();
    if (mode == -1) {
        kvdtrdv_token_Reset();
        std::string native;
        if (!path || PF_path_ToNative(path, native) != 0) return -1;
        t.file.reset(std::fopen(native.c_str(), "r"));
        if (!t.file) return -1;
        // A directory opens for reading here but holds no lines.
        struct stat st {};
        if (::fstat(fileno(t.file.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
            t.file.reset();
            return -1;
        }
        readLine(t);
        return 0;
    }
    if (mode == -2) {
        if (!t.file) return -1;
        int rc = std::fclose(t.file.release());
        kvdtrdv_token_Reset();
        return rc == 0 ? 0 : -1;
    }
    if (mode == -3) {
        if (!t.file) return -1;
        std::rewind(t.file.get());
        t.lineNo = 0;
        readLine(t);
        return 0;
    }

    std::string text;
    bool quoted = false;    // quoted or bracketed: no value
    bool inQuotes = false;  // between double quotes
    int result = -999;
    int line = 0, column = 0;
    auto finish = [&](int r) {
        if (upper) {
            std::size_t i = 0;
            for (; i < text.size(); ++i)
                upper[i] = (text[i] >= 'a' && text[i] <= 'z') ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
            upper[i] = '\0';
        }
        if (written) {
            std::memcpy(written, text.data(), text.size());
            written[text.size()] = '\0';
        }
        if (length) *length = static_cast<int>(text.size());
        if (value) *value = (quoted || text.empty()) ? 0.0 : kvdtrdv_key_Decimal(text.c_str());
        if (position) {
            position[0] = line;
            position[1] = column;
        }
        t.quoted = inQuotes;
        return r;
    };

    while (t.file && !t.atEnd) {
        if (t.pos >= t.line.size()) {
            readLine(t);
            continue;
        }
        const std::string& l = t.line;
        if (l[0] == ';' || l[0] == '#') {  // comment line, skipped whole
            t.pos = l.size();
            continue;
        }
        char c = l[t.pos];
        text.clear();
        quoted = false;
        inQuotes = false;
        line = t.lineNo;
        column = static_cast<int>(t.pos) + 1;
        if (c == ',') {
            ++t.pos;
            return finish(3);
        }
        char terminator;
        if (isWordStart(c)) {
            std::size_t i = t.pos;
            while (!isTerminator(l[i])) append(text, l[i++]);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            terminator = l[i];
            t.pos = i + 1;
        } else if (c == '"' || c == '[') {
            const char close = c == '"' ? '"' : ']';
            quoted = true;
            inQuotes = c == '"';
            if (c == '[') append(text, c);
            std::size_t i = t.pos + 1;
            bool closed = false;
            while (l[i] != '\n') {
                char d = l[i];
                if (d == '\\' && (l[i + 1] == '"' || l[i + 1] == '[' || l[i + 1] == ']')) {
                    // A backslash before the closing character at the end of the
                    // line is the last character of the text (a quoted directory
                    // such as "C:\KVHOME\"); elsewhere it makes the character plain.
                    if (l[i + 1] == close && restIsBlank(l, i + 2)) {
                        append(text, '\\');
                        ++i;
                        continue;
                    }
                    append(text, l[i + 1]);
                    i += 2;
                    continue;
                }
                if (d == close) {
                    if (close == ']') append(text, d);
                    closed = true;
                    ++i;
                    break;
                }
                append(text, d);
                ++i;
            }
            if (closed)
                while (!isTerminator(l[i])) ++i;
            terminator = l[i];
            t.pos = i + 1;
        } else {
            ++t.pos;  // blanks and stray characters between tokens
            continue;
        }
        if (terminator == '\t') continue;  // a token ended by a tab is dropped
        result = resultOf(terminator);
        return finish(result);
    }
    text.clear();
    quoted = false;
    inQuotes = false;
    line = t.lineNo;
    column = 0;
    return finish(-999);
}
