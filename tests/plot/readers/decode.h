// tests/plot/readers/decode.h — the plot formats no outside program reads,
// decoded from their own descriptions: the base-95 and language-1 pen streams
// (pens.h) into the polylines their moves draw, and the metafile's drawing and
// attribute elements as text in either encoding, so that the clear text can
// be held against the binary metafile of the same plot.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plot/readers/pens.h"
#include "tests/plot/readers/run.h"

namespace plotrun {

// The metafile's drawing and attribute elements as text: the keyword and
// every integer parameter in order, the same for both encodings.
inline std::vector<std::string> binaryElements(const std::string& f) {
    std::vector<std::string> out;
    auto u16 = [&](std::size_t i) { return static_cast<unsigned>(static_cast<std::uint8_t>(f[i]) << 8 | static_cast<std::uint8_t>(f[i + 1])); };
    auto s16 = [&](std::size_t i) { return static_cast<int>(static_cast<std::int16_t>(u16(i))); };
    for (std::size_t i = 0; i + 2 <= f.size();) {
        const unsigned head = u16(i);
        i += 2;
        std::size_t n = head & 0x1F;
        if (n == 31) {
            n = u16(i) & 0x7FFF;
            i += 2;
        }
        if (i + n > f.size()) break;
        const int cls = static_cast<int>(head >> 12), id = static_cast<int>((head >> 5) & 0x7F);
        std::ostringstream e;
        auto words = [&](std::size_t from) {
            for (std::size_t k = from; k + 2 <= n; k += 2) e << ' ' << s16(i + k);
        };
        auto octets = [&](std::size_t from) {
            for (std::size_t k = from; k < n; ++k) e << ' ' << static_cast<int>(static_cast<std::uint8_t>(f[i + k]));
        };
        if (cls == 4 && id == 1) e << "LINE", words(0);
        else if (cls == 4 && id == 13) e << "ARC3PT", words(0);
        else if (cls == 4 && id == 8) e << "POLYGONSET", words(0);
        else if (cls == 5 && id == 4) e << "LINECOLR", octets(0);
        else if (cls == 5 && id == 23) e << "FILLCOLR", octets(0);
        else if (cls == 5 && id == 3) e << "LINEWIDTH", words(0);
        else if (cls == 2 && id == 7) e << "BACKCOLR", octets(0);
        else if (cls == 2 && id == 6) e << "VDCEXT", words(0);
        else if (cls == 5 && id == 34) e << "COLRTABLE", octets(0);
        if (!e.str().empty()) out.push_back(e.str());
        i += n + (n & 1);  // a parameter list of odd length ends in a padding octet
    }
    return out;
}

inline std::vector<std::string> clearTextElements(const std::string& f) {
    static const std::map<std::string, std::string> kinds = {
        {"LINE", "LINE"},         {"ARC3PT", "ARC3PT"},       {"POLYGONSET", "POLYGONSET"}, {"LINECOLR", "LINECOLR"},
        {"FILLCOLR", "FILLCOLR"}, {"LINEWIDTH", "LINEWIDTH"}, {"BACKCOLR", "BACKCOLR"},     {"VDCEXT", "VDCEXT"},
        {"COLRTABLE", "COLRTABLE"}};
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < f.size()) {
        const std::size_t end = f.find(';', at);
        if (end == std::string::npos) break;
        std::string st = f.substr(at, end - at);
        at = end + 1;
        std::size_t b = st.find_first_not_of(" \n");
        if (b == std::string::npos) continue;
        st = st.substr(b);
        const std::string word = st.substr(0, st.find_first_of(" \n("));
        const auto k = kinds.find(word);
        if (k == kinds.end()) continue;
        std::ostringstream e;
        e << k->second;
        for (std::size_t i = word.size(); i < st.size();) {
            if (st.compare(i, 10, "CLOSEINVIS") == 0) e << " 2", i += 10;
            else if (st.compare(i, 5, "INVIS") == 0) e << " 0", i += 5;
            else if (std::isdigit(static_cast<unsigned char>(st[i])) || (st[i] == '-' && i + 1 < st.size() && std::isdigit(static_cast<unsigned char>(st[i + 1])))) {
                std::size_t used = 0;
                e << ' ' << std::stol(st.substr(i), &used);
                i += used;
            } else {
                ++i;
            }
        }
        out.push_back(e.str());
    }
    return out;
}

}  // namespace plotrun

namespace plotrun {

// What in a clear-text metafile does not follow the clear-text encoding: each
// statement (ended by ';') a known element name with parameters of its form
// (points "(x,y)", integers, reals, quoted strings, the element's keywords),
// the metafile and picture descriptor elements in their places, BEGMF first
// and ENDMF last. Empty when the whole file reads right.
inline std::vector<std::string> clearTextProblems(const std::string& file) {
    const std::string P = R"(\(-?\d+,-?\d+\))", I = R"(-?\d+)", R = R"(-?\d+(\.\d*)?([eE][-+]?\d+)?)", Q = "'[^']*'";
    // 0 metafile descriptor, 1 picture descriptor, 2 picture body, 3 the ends.
    struct Form {
        const char* name;
        int place;
        std::string params;
    };
    const std::vector<Form> forms = {
        {"BEGMF", 3, Q}, {"MFVERSION", 0, I}, {"VDCTYPE", 0, "INTEGER|REAL"}, {"INTEGERPREC", 0, I + ",? " + I},
        {"COLRINDEXPREC", 0, I}, {"COLRPREC", 0, I}, {"MFELEMLIST", 0, Q}, {"BEGPIC", 3, Q},
        {"SCALEMODE", 1, "ABSTRACT|METRIC " + R}, {"COLRMODE", 1, "INDEXED|DIRECT"},
        {"LINEWIDTHMODE", 1, "ABS|SCALED|FRACTIONAL|MM"}, {"EDGEWIDTHMODE", 1, "ABS|SCALED|FRACTIONAL|MM"},
        {"VDCEXT", 1, P + " " + P}, {"BACKCOLR", 1, I + " " + I + " " + I}, {"BEGPICBODY", 3, ""},
        {"CLIP", 2, "ON|OFF"}, {"COLRTABLE", 2, I + "( " + I + " " + I + " " + I + ")*"}, {"LINECOLR", 2, I},
        {"FILLCOLR", 2, I}, {"LINEWIDTH", 2, R}, {"INTSTYLE", 2, "HOLLOW|SOLID|PAT|HATCH|EMPTY"},
        {"LINE", 2, P + "( " + P + ")+"}, {"POLYGONSET", 2, "(" + P + " (INVIS|VIS|CLOSEINVIS|CLOSEVIS) ?)+"},
        {"ARC3PT", 2, P + " " + P + " " + P}, {"CELLARRAY", 2, P + " " + P + " " + P + " \\d+ \\d+ \\d+ .*"},
        {"ENDPIC", 3, ""}, {"ENDMF", 3, ""}};
    std::vector<std::string> problems, names;
    int place = -1;  // before BEGMF
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = at;
        bool quoted = false;
        while (end < file.size() && (quoted || file[end] != ';')) quoted ^= file[end++] == '\'';
        std::string st = file.substr(at, end - at);
        at = end + 1;
        std::string flat;
        for (char c : st) {
            const char d = c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
            if (d == ' ' && (flat.empty() || flat.back() == ' ')) continue;
            flat += d;
        }
        while (!flat.empty() && flat.back() == ' ') flat.pop_back();
        if (flat.empty()) {
            if (end < file.size()) problems.push_back("an empty statement");
            continue;
        }
        if (end >= file.size()) {
            problems.push_back("a statement without its ';': " + flat.substr(0, 40));
            break;
        }
        const std::string name = flat.substr(0, flat.find(' '));
        const std::string params = name.size() < flat.size() ? flat.substr(name.size() + 1) : "";
        names.push_back(name);
        const auto f = std::find_if(forms.begin(), forms.end(), [&](const Form& x) { return name == x.name; });
        if (f == forms.end()) {
            problems.push_back("an unknown element " + name);
            continue;
        }
        if (!std::regex_match(params, std::regex(f->params))) problems.push_back(name + " with the parameters " + params.substr(0, 60));
        if (name == "BEGMF") place = 0;
        else if (name == "BEGPIC") place = place == 0 ? 1 : -2;
        else if (name == "BEGPICBODY") place = place == 1 ? 2 : -2;
        else if (name == "ENDPIC") place = place == 2 ? 0 : -2;
        else if (f->place != place && !(name == "ENDMF" && place == 0)) problems.push_back(name + " out of its place");
    }
    if (names.empty() || names.front() != "BEGMF") problems.push_back("no BEGMF first");
    if (names.empty() || names.back() != "ENDMF") problems.push_back("no ENDMF last");
    return problems;
}

}  // namespace plotrun
