// tests/plot/readers/pens.h — the two pen streams no outside program reads,
// the base-95 stream and text language 1, decoded from their own descriptions
// into the polylines their moves draw (used by the readers' plots and by the
// drivers' own tests).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace plotrun {

// A drawn line: its points in the stream's own steps.
using Polyline = std::vector<std::pair<double, double>>;

// The base-95 stream: records framed by 0x02 and 0x03 (each with one more
// byte), a command letter, pen ("&" and a digit, ".P" and three) and fill
// commands, and relative steps whose
// move code tells the digits that follow; "$" starts drawing, "%" ends it.
inline std::vector<Polyline> readBase95(const std::string& file) {
    static const std::string codes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopq";
    std::string s;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == 2 || file[i] == 3) {
            ++i;  // the frame's second byte
            continue;
        }
        s += file[i];
    }
    std::vector<Polyline> lines;
    long x = 0, y = 0;
    bool drawing = false;
    Polyline current;
    auto digits = [&](std::size_t& i, int n) {
        long v = 0;
        for (int k = 0; k < n && i < s.size(); ++k) v = v * 95 + (static_cast<unsigned char>(s[i++]) - 32);
        return v;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '@') {  // the initialisation and the final text
            while (i < s.size() && s[i] != ';') ++i;
            ++i;
        } else if (c == '.') {  // a pen, fill or closing command: three characters after the letter
            i += 5;
        } else if (c == '&') {  // the short pen command and its digit
            i += 2;
        } else if (c == '#' || c == '"') {
            ++i;
        } else if (c == ',') {  // an arc: not written by the shipped device
            i += 2;
        } else if (c == '$') {
            drawing = true;
            current = {{static_cast<double>(x), static_cast<double>(y)}};
            ++i;
        } else if (c == '%') {
            if (drawing && current.size() > 1) lines.push_back(current);
            drawing = false;
            ++i;
        } else if (const std::size_t code = codes.find(c); code != std::string::npos) {
            ++i;
            const int cx = static_cast<int>(code) / 7, cy = static_cast<int>(code) % 7;
            const long dx = digits(i, std::abs(cx - 3)), dy = digits(i, std::abs(cy - 3));
            x += cx >= 3 ? dx : -dx;
            y += cy >= 3 ? dy : -dy;
            if (drawing) current.emplace_back(x, y);
        } else {
            ++i;
        }
    }
    return lines;
}

// Text language 1: pieces of a record with a line end after each, commands
// ended by "*": "M" moves, "D" draws, a plain pair goes on as the command
// before it; the header, pens and the end are passed over.
inline std::vector<Polyline> readLanguage1(const std::string& file) {
    std::string s;
    for (char c : file)
        if (c != '\n') s += c;
    std::vector<Polyline> lines;
    Polyline current;
    char kind = 'M';
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t end = s.find('*', at);
        std::string t = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? s.size() : end + 1;
        if (t.rfind("LINE:", 0) == 0) t = t.substr(5);
        if (t.empty()) continue;
        if (t[0] == 'M' || t[0] == 'D') {
            kind = t[0];
            t = t.substr(1);
        } else if (!(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-')) {
            continue;  // header, pen and end commands
        }
        long px = 0, py = 0;
        if (std::sscanf(t.c_str(), "%ld,%ld", &px, &py) != 2) continue;
        if (kind == 'M') {
            if (current.size() > 1) lines.push_back(current);
            current = {{static_cast<double>(px), static_cast<double>(py)}};
        } else {
            current.emplace_back(px, py);
        }
    }
    if (current.size() > 1) lines.push_back(current);
    return lines;
}

}  // namespace plotrun
