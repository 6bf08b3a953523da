// The device-definition file reader and writer, the colour-name file and the
// device catalogue; all three share one tokenizer.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/path.h"
#include "plot/dev.h"

namespace {

// Bounds of what a device file may say: the magnitude of any number, the
// device steps per inch, and the largest device coordinate of the paper.
constexpr double kDeviceNumberLimit = 1.0e6;
// Checked by PLT_dev_ReadDefinition against the product of unit factor, step factor and scale
// factor, once both the definition file and the catalogue have been applied.
constexpr double kDeviceStepLimit = 100000.0;
// Compared with the longer paper side times the steps per inch. It lies below 2147483647, so a
// coordinate on the paper still fits the 32-bit step count.
constexpr double kDeviceCoordinateLimit = 1.0e9;

}  // namespace

namespace {

// Only lines starting with this prefix count.
constexpr const char* kLinePrefix = "::";
// Characters taken from the file by one fgets call, the prefix included; the buffer is one byte
// longer for the closing zero.
constexpr std::size_t kPiece = 575;

// The prefixed lines of one file joined into a single text, prefixes removed and line ends kept,
// with the position of the next character to read. Statements can therefore run over several
// lines.
struct Loaded {
    std::string text;
    std::size_t pos = 0;
    bool loaded = false;
};
// The one text that all token reading works on. Loading another file replaces text and position,
// so two files cannot be read in turn: the definition file has to be finished before the catalogue
// is opened.
Loaded g_text;

// Characters that end an unquoted token. Line ends and tabs are not among them: they are dropped
// inside a token, and the token goes on behind them.
bool ender(char c) { return c == '=' || c == ';' || c == ',' || c == ' '; }
// A blank gives the same code as a comma, so "PAPER = A4;" yields PAPER with code 3, not 1,
// because the blank comes before the equals sign. Callers must not rely on code 1 to recognise a
// keyword.
int enderCode(char c) { return c == '=' ? 1 : c == ';' ? 2 : 3; }

// Changes the letters a to z only and leaves other bytes as they are, so the result does not
// depend on the locale.
std::string upperOf(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// When the path cannot be converted it is tried as given, so a failed conversion shows up only if
// the file then does not open.
std::FILE* openNative(const char* path, const char* mode) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) native = path;
    return std::fopen(native.c_str(), mode);
}

// The old text is dropped before the new file is tried. After a failed load the token reader
// therefore reports the end at once and cannot hand out tokens of the earlier file.
bool loadText(const char* path) {
    g_text = Loaded{};
    if (!path) return false;
    std::FILE* f = openNative(path, "rb");
    if (!f) return false;
    char piece[kPiece + 1];
    while (std::fgets(piece, sizeof piece, f)) {
        // Lines without the prefix are ignored, which is how the plain first and last lines of a
        // written definition stay out of the statements.
        if (std::strncmp(piece, kLinePrefix, 2) == 0) g_text.text += piece + 2;
    }
    std::fclose(f);
    g_text.loaded = true;
    return true;
}

}  // namespace

// Any code other than the three commands asks for the next token, so a caller may pass in the code
// of the token before. Quoted text yields number 0 even when it holds digits. The end of the text
// is code -999 together with length 0; code -999 with another length is a last token that had no
// separator behind it.
void PLT_dev_NextToken(const char* path, std::string& upper, std::string& raw, int& length, int& code,
                       double& number) {
    if (code == -1) {
        code = loadText(path) ? 5 : 4;
        return;
    }
    if (code == -2) {
        g_text = Loaded{};
        return;
    }
    if (code == -3) {
        g_text.pos = 0;
        return;
    }
    // The results are cleared first, so at the end of the text the caller sees an empty token and
    // not the values of the previous one.
    upper.clear();
    raw.clear();
    length = 0;
    code = 0;
    number = 0;
    const std::string& t = g_text.text;
    std::size_t& p = g_text.pos;
    while (code == 0) {
        if (p >= t.size()) {
            code = -999;
            return;
        }
        const char c = t[p];
        // Comments are recognised only between tokens; inside an unquoted token the two characters
        // are ordinary text. A slash without a star starts a normal token, such as a path. A
        // comment that is not closed swallows the rest of the text.
        if (c == '/' && p + 1 < t.size() && t[p + 1] == '*') {
            const std::size_t end = t.find("*/", p + 2);
            if (end == std::string::npos) {
                p = t.size();
                code = -999;
                return;
            }
            p = end + 2;
        } else if (c == ',') {
            // A comma met where a token should start is a value left out: code 3, length 0. In
            // "ORIGIN = , 2;" the first call after ORIGIN returns this empty token, so the first
            // field keeps its value, and the second call returns 2.
            ++p;
            code = 3;
        } else if (c == '"') {
            ++p;
            bool closed = false;
            while (p < t.size()) {
                const char ch = t[p];
                if (ch == '\\' && p + 1 < t.size() && t[p + 1] == '"') {
                    const bool closing = p + 2 >= t.size() || ender(t[p + 2]);
                    if (closing) {  // a value may end in a backslash
                        raw += '\\';
                        p += 2;
                        closed = true;
                        break;
                    }
                    raw += '"';
                    p += 2;
                } else if (ch == '"') {
                    ++p;
                    closed = true;
                    break;
                } else {
                    raw += ch;
                    ++p;
                }
            }
            if (!closed) {
                // With the closing quote missing, everything up to the end of the text becomes the
                // value. It is still returned, since its length is not 0.
                code = -999;
            } else {
                while (p < t.size() && !ender(t[p])) ++p;
                // Characters between the closing quote and the separator have been passed over.
                // The separator itself is consumed here, so the next call starts behind it and the
                // caller knows it only through the code.
                code = p < t.size() ? enderCode(t[p++]) : -999;
            }
            length = static_cast<int>(raw.size());
            if (length == 0) length = -1;  // an empty quoted value is not the empty token
            upper = upperOf(raw);
            return;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '/') {
            while (p < t.size() && !ender(t[p])) {
                // Line ends and tabs inside an unquoted token are left out and the parts are
                // joined: 12 at the end of one line and 3; on the next give the number 123.
                if (t[p] != '\n' && t[p] != '\r' && t[p] != '\t') raw += t[p];
                ++p;
            }
            code = p < t.size() ? enderCode(t[p++]) : -999;
            length = static_cast<int>(raw.size());
            upper = upperOf(raw);
            // Numbers are read bounded: one that is not finite is no number,
            // and none is larger than a device can use.
            number = std::strtod(raw.c_str(), nullptr);
            // This test has to come before the bounding. NaN would pass through std::clamp
            // unchanged, and an infinity would turn into the limit: 1e999 gives 0 here, while 5e8
            // gives 1000000 on the next line.
            if (!std::isfinite(number)) number = 0;
            number = std::clamp(number, -kDeviceNumberLimit, kDeviceNumberLimit);
            return;
        } else {
            // Blanks, line ends, equals signs and semicolons in front of a token are passed over.
            // That is how "UNITS = MM" reaches MM although UNITS already ended at the blank.
            ++p;
        }
    }
}

namespace {

// chars is the number of leading characters that must agree; the rest of the token is free. With
// PAPER and 5, PAPERX is statement 3 too, so a new keyword must not begin with the tested
// characters of an earlier entry.
struct Keyword {
    const char* word;
    std::size_t chars;
};
// Statement keywords in the order they are tested; a token matches the first
// whose leading characters it shares over the count given.
const Keyword kKeywords[62] = {
    {"", 0},
    {"DEVICE_TITLE", 12}, {"DEVICE_TYPE", 9}, {"PAPER", 5}, {"VARIANT", 5}, {"HALFTONE", 4},
    {"TIFF", 4}, {"SCALE", 4}, {"ORIENTATION", 4}, {"COPYMODE", 4}, {"KIND", 3},
    {"COLOURCOUNT", 8}, {"STEPS", 3}, {"UNITS", 5}, {"LINEWIDTH", 5}, {"COPIES", 6},
    {"ORIGIN", 6}, {"MAXPLOT", 6}, {"PENWIDTH", 6}, {"WIDTHBOUNDS", 6}, {"WIDTHCODES", 6},
    {"MAXCOPIES", 6}, {"CODEONE", 6}, {"CODEW2", 6}, {"CODEW1", 6}, {"OPTIONB", 6},
    {"JOBCLEANUP", 7}, {"IGNORESCALE", 6}, {"TITLE", 5}, {"OUTPUT", 6}, {"ABSOLUTEWIDTH", 13},
    {"SPECIALWIDTH", 12}, {"INKMODE", 6}, {"POSTCMD", 7}, {"BACKGROUND", 5}, {"BLACKWHITE", 6},
    {"FILLPEN", 6}, {"MEDIA", 5}, {"DEPTH", 5}, {"OWNFILLING", 9}, {"OWNRASTER", 9},
    {"SORT", 4}, {"OWNCIRCLE", 9}, {"EXTRAFLAG", 9}, {"COUNTF", 5}, {"GMODE", 5},
    {"HATCHING", 6}, {"CENTRE", 5}, {"START", 4}, {"FINISH", 5}, {"TEXTSCALE", 4},
    {"FONTLIMITS", 5}, {"INVERTROWS", 6}, {"DELAY", 5}, {"OVERLAYS", 4}, {"WIDENOTES", 5},
    {"MARGINS", 5}, {"CURVETOL", 4}, {"EXTRASET", 7}, {"WIDTHENTRY", 6}, {"DEFCOLOUR", 6},
    {"PENDEF", 6},
};

struct Value {
    std::string upper, raw;
    int length = 0;  // 0 the empty token of a lone ','; -1 an empty quoted value
    double number = 0;
    // An empty quoted value counts as given and a lone comma does not: VARIANT = ""; stores an
    // empty text, whereas a left-out value keeps the field as it was.
    bool present() const { return length != 0; }
};

// Works on the caller's own code variable, which still holds how the keyword or the last value
// ended. It has to stay a reference, because the caller's token and this reader share one position
// in the text.
struct Reader {
    int& code;
    // The next value; after a ';' or the end a statement has no more values.
    Value next() {
        Value v;
        // Stops a short statement from taking tokens of the next one. For "MAXPLOT = 30;" the
        // value 30 ends with code 2, so the second call returns an absent value without reading.
        if (code == 2 || code == -999) return v;
        PLT_dev_NextToken(nullptr, v.upper, v.raw, v.length, code, v.number);
        // Only the bare end is turned into an absent value. A last value that runs up to the end
        // of the text also has code -999, but its length is not 0 and it is kept.
        if (code == -999 && v.length == 0) v = Value{};
        return v;
    }
};

// The first letter decides, so Y and YES are the same; everything else, an absent value included,
// is no.
bool yes(const Value& v) { return v.length > 0 && v.upper[0] == 'Y'; }
bool yesNoGiven(const Value& v) { return v.length > 0 && (v.upper[0] == 'Y' || v.upper[0] == 'N'); }
// Absent and empty values count as 0. So does a quoted number, because the token reader converts
// unquoted tokens only.
float num(const Value& v) { return v.length > 0 ? static_cast<float>(v.number) : 0.0f; }
// Cuts the fraction off towards zero, 2.9 to 2 and -2.9 to -2. The bounds are tested before the
// cast, since converting a double outside the 32-bit range is undefined behaviour.
std::int32_t integer(const Value& v) {
    const double n = v.length > 0 ? v.number : 0.0;
    return n > 2e9 ? 2000000000 : n < -2e9 ? -2000000000 : static_cast<std::int32_t>(n);
}
std::uint8_t limit99(std::int32_t c) { return static_cast<std::uint8_t>(std::clamp(c, 0, 99)); }

// A colour value: a name from the colour-name file or three integers.
bool readColour(Reader& r, const std::vector<ColourName>& names, ColourEntry& out) {
    // Takes one value when it starts with a letter, otherwise three. It returns false for a
    // missing value or an unknown name and leaves the result untouched. Components left out are 0,
    // so "BACKGROUND = 50;" gives 50, 0, 0.
    Value v = r.next();
    if (!v.present()) return false;
    std::uint8_t c[4];
    if (v.length > 0 && std::isalpha(static_cast<unsigned char>(v.upper[0]))) {
        // The name is looked up in capitals, and the table keeps names as its file spells them, so
        // the file has to spell them in capitals to be found.
        if (PLT_dev_FindColourName(names, v.upper, c) != 0) return false;
        out = {c[0], c[1], c[2], 1};
        return true;
    }
    // Declarators in one declaration are evaluated from left to right, so the first takes the
    // earlier value. Written as arguments of a single call, the order of the reads would not be
    // fixed. Many cases of PLT_dev_ApplyKeyword rely on this.
    const Value g = r.next(), b = r.next();
    out = {limit99(integer(v)), limit99(integer(g)), limit99(integer(b)), 1};
    return true;
}

}  // namespace

// Mode 1 applies a statement of the definition file, mode 0 one of the catalogue. The statement's
// values are read even when it may not set anything, so the position moves past them. An unknown
// word returns 0 with its values unread, and the caller's loop then meets those values as words.
// Only a null device gives -1.
int PLT_dev_ApplyKeyword(int mode, const std::vector<ColourName>& names, int& code, const std::string& upper,
                         GivenFlags& given, OutputDevice* d) {
    if (!d) return -1;
    int s = 0;
    for (int i = 1; i <= 61 && !s; ++i) {
        const Keyword& k = kKeywords[i];
        if (upper.size() >= k.chars && upper.compare(0, k.chars, k.word, k.chars) == 0) s = i;
        // Words starting with DP are a second spelling of statement 12, tested at that place in
        // the order so that the first twelve keywords go before it.
        if (i == 12 && !s && upper.size() >= 2 && upper.compare(0, 2, "DP") == 0) s = 12;
    }
    if (!s) return 0;
    Reader r{code};
    // The catalogue (mode 0) sets only what the definition file did not give; margins always.
    const bool allowed = mode == 1 || !given.statement[s] || s == 56;
    // The flag means that the statement was seen, even without a usable value or when it was not
    // allowed to set the field. In the catalogue it makes the first matching statement win over
    // later ones. PLT_dev_ReadDefinition also uses it to tell file lengths from defaults.
    auto mark = [&]() { given.statement[s] = 1; };
    auto setText = [&](Text& field, bool up) {
        const Value v = r.next();
        mark();
        if (allowed && v.present()) field = up ? v.upper : v.raw;
    };
    // With keepOther a word that begins with neither Y nor N leaves the field alone; without it
    // such a word means no.
    auto setYes = [&](std::int32_t& field, bool keepOther) {
        const Value v = r.next();
        mark();
        if (!allowed || !v.present()) return;
        if (keepOther && !yesNoGiven(v)) return;
        field = yes(v);
    };
    auto setNum = [&](float& field) {
        const Value v = r.next();
        mark();
        if (allowed && v.present()) field = num(v);
    };
    auto setInt = [&](std::int32_t& field) {
        const Value v = r.next();
        mark();
        if (allowed && v.present()) field = integer(v);
    };
    switch (s) {
    case 1: setText(d->description, false); break;
    case 2: setText(d->deviceType, true); break;
    case 3: {
        const Value v = r.next();
        mark();
        if (!allowed || !v.present()) break;
        // A leading letter means a paper name, whose size is looked up in the catalogue later;
        // otherwise two sizes follow.
        if (v.length > 0 && std::isalpha(static_cast<unsigned char>(v.upper[0]))) {
            d->paperName = v.upper;
        } else {
            const Value h = r.next();
            // OW marks a paper given by its sizes. The catalogue pass leaves the sizes of such a
            // paper alone, and PLT_dev_WriteDefinition writes sizes in place of any name beginning
            // with O.
            d->paperName = "OW";
            d->paperWidth = num(v);
            d->paperHeight = num(h);
        }
        break;
    }
    case 4: setText(d->variant, true); break;
    case 5: setYes(d->rasterSwitch, true); break;
    case 6: {
        const Value v = r.next();
        mark();
        if (!allowed || v.length <= 0) break;
        // Six letters are compared, so a longer word such as TIFFLZW gives 5 as well. Another word
        // beginning with T changes nothing.
        static const struct { const char* w; int c; } words[] = {
            {"TIFFG3", 3}, {"TIFFG4", 4}, {"TIFFLZ", 5}, {"TIFFPB", 32773}};
        if (v.upper[0] == 'Y') d->tiffCompression = 1;
        else if (v.upper[0] == 'N') d->tiffCompression = 0;
        else if (v.upper[0] == 'T')
            for (const auto& w : words)
                if (v.upper.compare(0, 6, w.w) == 0) d->tiffCompression = w.c;
        break;
    }
    case 7: {
        const Value v = r.next();
        mark();
        if (!allowed || !v.present()) break;
        // A word starting with A switches fitting to the paper on and leaves the factor alone; a
        // number sets the factor and leaves the switch alone.
        if (v.length > 0 && v.upper[0] == 'A') d->fitToPaper = 1;
        else d->resolutionFactor = num(v);
        break;
    }
    case 8: {
        const Value v = r.next();
        mark();
        if (!allowed || v.length <= 0) break;
        // P, L, 0 and 9 are judged by the first character, so 90 gives 1. The two T orientations
        // need the complete word, and anything else keeps the present value.
        const char c = v.upper[0];
        if (c == 'P' || c == '0') d->orientation = 0;
        else if (c == 'L' || c == '9') d->orientation = 1;
        else if (v.upper == "TL" || v.upper == "TLS") d->orientation = 3;
        else if (v.upper == "TPO" || v.upper == "TP") d->orientation = 2;
        break;
    }
    case 9: {
        const Value v = r.next();
        mark();
        if (allowed && v.upper == "CO") d->copiesMode = 0;
        else if (allowed && v.upper == "UN") d->copiesMode = 1;
        break;
    }
    case 10: {
        const Value v = r.next();
        mark();
        if (!allowed || v.length <= 0) break;
        const char* p = std::strchr("EPRT", v.upper[0]);
        if (p && *p) d->deviceKind = static_cast<std::int32_t>(p - "EPRT");
        break;
    }
    case 11: {
        const Value n = r.next(), k = r.next();
        mark();
        if (!allowed) break;
        if (n.present()) d->colourCountDefined = integer(n);
        if (k.length > 0) {
            if (k.upper[0] == 'R') d->colourKind = 1;
            else if (k.upper[0] == 'D') d->colourKind = 0;
            else if (k.upper[0] == 'M') d->colourKind = 2;
        }
        break;
    }
    case 12: setNum(d->secondUnitFactor); break;
    case 13: {
        const Value v = r.next();
        mark();
        if (!allowed || !v.present()) break;
        // File units per inch: 25.4 for MM, so a length of 254 is 10 inches after the division in
        // PLT_dev_ReadDefinition. The complete word is compared. Other values are read as the
        // factor itself, so an unknown word gives 0, and a device with factor 0 is refused there.
        static const struct { const char* w; float f; } units[] = {
            {"MM", 25.4f}, {"CM", 2.54f}, {"ME", 0.0254f}, {"IN", 1.0f}, {"FT", 1.0f / 12.0f}, {"KILO", 0.001f}};
        bool found = false;
        for (const auto& u : units)
            if (v.upper == u.w) {
                d->unitFactor = u.f;
                found = true;
            }
        if (!found) d->unitFactor = num(v);
        break;
    }
    case 14: setNum(d->lineWidth); break;
    case 15: setYes(d->copiesSwitch, false); break;
    case 16:
    case 17:
    case 19: {
        float* fields[4] = {};
        int count = 4;
        if (s == 16) {
            fields[0] = &d->paperOffset, fields[1] = &d->paperOriginX, fields[2] = &d->paperOriginY,
            fields[3] = &d->paperOffset2;
        } else if (s == 17) {
            fields[0] = &d->maxPlotLength, fields[1] = &d->maxPlotWidth, count = 2;
        } else {
            for (int i = 0; i < 4; ++i) fields[i] = &d->widths4[i];
        }
        // One flag per value, raised only by a value that is set.
        for (int i = 0; i < count; ++i) {
            const Value v = r.next();
            if (allowed && v.present()) {
                *fields[i] = num(v);
                // Whether the statement is allowed was settled before the loop, so raising the
                // flag with the first value does not shut out the remaining values of the same
                // statement.
                given.statement[s] = 1;
            }
        }
        break;
    }
    case 18: setNum(d->penWidth); break;
    case 20:
        for (int i = 0; i < 5; ++i) {
            const Value v = r.next();
            if (allowed && v.present()) d->widthCodes5[i] = integer(v);
        }
        mark();
        break;
    case 21: setInt(d->maxCopies); break;
    case 22: setInt(d->widthCodeOne); break;
    case 23: setInt(d->widthCodeW2); break;
    case 24: setInt(d->widthCodeW1); break;
    case 25: setYes(d->switchB, false); break;
    case 26: setYes(d->jobFileCleanup, false); break;
    case 27: setYes(d->ignoreScale, false); break;
    case 28: {
        for (int i = 0; i < 6; ++i) {
            const Value v = r.next();
            if (allowed && v.present()) d->titleSwitches[i] = yes(v);
        }
        const Value letter = r.next(), dist = r.next();
        mark();
        if (allowed && letter.present()) d->titleBlockMode = letter.length > 0 && letter.upper[0] == 'S';
        if (allowed && dist.present() && !(mode == 0 && given.distance)) {
            d->titleBlockDistance = num(dist);
            // This flag also tells PLT_dev_ReadDefinition that the distance is in file units. The
            // statement flag cannot do so, as it is raised even when the title switches came
            // without a distance.
            given.distance = 1;
        }
        break;
    }
    case 29: setText(d->outputDirectory, false); break;
    case 30:
        for (int i = 0; i < 5; ++i) {
            const Value v = r.next();
            if (allowed && v.present()) d->widths5[i] = num(v);
        }
        mark();
        break;
    case 31:
        for (int i = 0; i < 3; ++i) {
            const Value v = r.next();
            if (allowed && v.present()) d->widths3[i] = num(v);
        }
        mark();
        break;
    case 32: {
        const Value v = r.next();
        mark();
        if (!allowed || v.length <= 0) break;
        if (v.upper[0] == 'C') d->colourMode = 0;
        else if (v.upper[0] == 'W') d->colourMode = 1;
        else if (v.upper[0] == 'D') d->colourMode = 2;
        break;
    }
    case 33: setText(d->postCommand, false); break;
    case 34: {
        ColourEntry c;
        const bool ok = readColour(r, names, c);
        mark();
        if (allowed && ok) d->background = c;
        break;
    }
    case 35: {
        const Value a = r.next(), b = r.next();
        mark();
        // Bit 1 stands for the first answer and bit 2 for the second: "N, Y" stores 2 and "Y, Y"
        // stores 3. A missing answer counts as no.
        if (allowed) d->blackWhiteSwitches = (yes(a) ? 1 : 0) | (yes(b) ? 2 : 0);
        break;
    }
    case 36: setInt(d->fillPen); break;
    case 37: {
        const Value v = r.next();
        mark();
        static const char* media[4] = {"PL", "TR", "GL", "FI"};
        for (int i = 0; i < 4; ++i)
            if (allowed && v.upper == media[i]) d->mediaCode = i;
        break;
    }
    case 38: setInt(d->rasterCount); break;
    case 39: setYes(d->nativeFill, false); break;
    case 40: setYes(d->nativeRaster, false); break;
    case 41: {
        const Value v = r.next();
        mark();
        if (allowed && v.present()) d->penSortMode = v.upper == "ON" ? 1 : v.upper == "OP" ? 2 : 0;
        break;
    }
    case 42: setYes(d->nativeArcs, false); break;
    case 43: setYes(d->switchE, false); break;
    case 44: setInt(d->countF); break;
    case 45: {
        const Value v = r.next();
        mark();
        // S gives 0, C gives 1 and any other given value 2, which matches the letters S, C and O
        // that the writer puts out.
        if (allowed && v.present()) d->modeG = v.length > 0 && v.upper[0] == 'S' ? 0 : v.length > 0 && v.upper[0] == 'C' ? 1 : 2;
        break;
    }
    case 46: {
        const Value a = r.next(), b = r.next();
        mark();
        if (allowed && a.present()) d->hatchSwitch = yes(a);
        if (allowed && b.present()) d->hatchDistance = num(b);
        break;
    }
    case 47: setYes(d->centreSwitch, false); break;
    case 48: setText(d->startControl, false); break;
    case 49: setText(d->endControl, false); break;
    case 50: setYes(d->textScaling, false); break;
    case 51: {
        const Value a = r.next(), b = r.next(), c = r.next();
        mark();
        // All three are set together, so one left out becomes 0, unlike ORIGIN or MAXPLOT, where
        // it keeps its value.
        if (allowed) d->textSizeCentre = num(a), d->textTolerance = num(b), d->deviceTextSize = num(c);
        break;
    }
    case 52: setYes(d->rasterSwitch2, false); break;
    case 53: {
        const Value v = r.next();
        mark();
        if (allowed) d->closeDelay = std::clamp(integer(v), 0, 3600);
        break;
    }
    case 54: {
        const Value a = r.next(), b = r.next();
        mark();
        if (allowed && a.present()) d->overlaySwitch1 = yes(a);
        if (allowed && b.present()) d->overlaySwitch2 = yes(b);
        break;
    }
    case 55: setYes(d->queryCode6Switch, false); break;
    case 56: {
        float m[4];
        for (float& x : m) x = num(r.next());
        mark();
        // All four are replaced, with 0 for a value left out. As the catalogue is applied after
        // the definition file, margins in a matching section of it win.
        for (int i = 0; i < 4; ++i) d->margins[i] = m[i];
        break;
    }
    case 57: setNum(d->curveTolerance); break;
    case 58: {
        const Value a = r.next(), b = r.next();
        mark();
        if (allowed && a.present()) d->switchD = yes(a);
        if (allowed && b.present()) d->countD = integer(b);
        break;
    }
    case 59: {
        const Value n = r.next(), c = r.next(), w = r.next();
        const int i = integer(n);
        // Entries are numbered from 1 and stored from 0, so number 15 goes to index 14. Numbers
        // outside 1..15 are ignored after their values have been read.
        if (i < 1 || i > 15) break;
        // Entries are guarded one by one, not by the statement: the catalogue can add the numbers
        // that the definition file did not define. Statements 60 and 61 work the same way.
        if (mode == 0 && given.width[i]) break;
        given.width[i] = 1;
        d->widthTableCodes[i - 1] = integer(c);
        d->widthTable[i - 1] = num(w);
        break;
    }
    case 60: {
        const Value n = r.next();
        ColourEntry c;
        const bool ok = readColour(r, names, c);
        const int i = integer(n);
        // A colour that is missing or has an unknown name leaves the entry and its flag alone, so
        // the catalogue can still supply it.
        if (i < 1 || i > 255 || !ok) break;
        if (mode == 0 && given.colour[i]) break;
        given.colour[i] = 1;
        d->defaultColourTable[i - 1] = c;
        break;
    }
    case 61: {
        const Value n = r.next(), w = r.next(), p2 = r.next(), p3 = r.next(), p4 = r.next();
        const int i = integer(n);
        if (i < 1 || i > 255) break;
        if (mode == 0 && given.pen[i]) break;
        given.pen[i] = 1;
        // The statement gives width, p2, p3, p4, but PenEntry stores p3, width, p4, p2. From
        // "PENDEF = 3, 0.5, 1, 2, 4;" pens[2] becomes p3 2, width 0.5, p4 4, p2 1.
        d->pens[i - 1] = {num(p3), num(w), num(p4), num(p2)};
        break;
    }
    default: break;
    }
    return 0;
}

namespace {

constexpr const char* kSkipWords[2] = {"BEGIN", "END"};
constexpr const char* kVariantSection = "FOR_VARIANT";
constexpr const char* kTypeSection = "FOR_TYPE";
constexpr const char* kDriverWord = "DRIVERNAME";
constexpr const char* kPaperWord = "PAPERSIZES";
constexpr const char* kVariantWord = "SETVARIANT";
// Devices the listings leave out: the display and the null device.
constexpr const char* kUnlisted[2] = {"DSP", "NUL"};

// Compares the first ten characters, so a longer word with the same beginning matches and a
// shorter one does not.
bool word10(const std::string& upper, const char* word) { return upper.compare(0, 10, word, 0, 10) == 0; }

struct Tok {
    std::string upper, raw;
    int length = 0, code = 0;
    double number = 0;
    bool next() {
        code = 0;
        PLT_dev_NextToken(nullptr, upper, raw, length, code, number);
        // False only when the text is used up. A last token without a separator has code -999 too,
        // but its length is not 0, so the loop still handles it.
        return code != -999 || length != 0;
    }
};

// The file the token reader has open, closed on every way out (the reader
// keeps one file at a time, so a second file may be opened only after close).
class TokenFile {
public:
    // After the load command the code holds 5 for success. A failed open has already emptied the
    // shared text.
    explicit TokenFile(const char* path) { call(path, -1); open_ = code_ == 5; }
    TokenFile(const TokenFile&) = delete;
    TokenFile& operator=(const TokenFile&) = delete;
    ~TokenFile() { close(); }
    bool open() const { return open_; }
    void rewind() { call(nullptr, -3); }
    void close() {
        // Releases only what this object still holds. Once the definition file has been closed by
        // hand, its destructor cannot throw away a text that another TokenFile has loaded since.
        if (open_) call(nullptr, -2);
        open_ = false;
    }

private:
    // The code goes in as the command and comes back as the result in the same variable, so code_
    // has to be set before each call.
    void call(const char* path, int code) {
        std::string u, r;
        int len = 0;
        double num = 0;
        code_ = code;
        PLT_dev_NextToken(path, u, r, len, code_, num);
    }
    int code_ = 0;
    bool open_ = false;
};

}  // namespace

// The file starts with a count, followed by entries of red, green, blue and a name without blanks.
// Reading stops at the first incomplete entry and keeps those before it. A missing file gives -1
// and an empty table.
int PLT_dev_LoadColourNames(std::vector<ColourName>& table) {
    table.clear();
    std::FILE* f = kvdtrdv_open_drive_file(0, kColourNameFile, "r");
    if (!f) return -1;
    long count = 0;
    if (std::fscanf(f, "%ld", &count) == 1 && count > 0) {
        count = std::min(count, 4096L);  // a bad count cannot reserve more than the file holds
        for (long i = 0; i < count; ++i) {
            int r = 0, g = 0, b = 0;
            char name[64];
            if (std::fscanf(f, "%d %d %d %63s", &r, &g, &b, name) != 4) break;
            // Brings 0..255 to the device's 0..99 in whole numbers: 255 becomes 99, and 128
            // becomes 12672 / 255 = 49.
            auto comp = [](int c) { return static_cast<std::uint8_t>(std::clamp(c, 0, 255) * 99 / 255); };
            table.push_back({name, comp(r), comp(g), comp(b)});
        }
    }
    std::fclose(f);
    return 0;
}

// The spelling has to agree exactly, and the first of several equal names wins. On -1 the output
// is not written.
int PLT_dev_FindColourName(const std::vector<ColourName>& table, const std::string& name, std::uint8_t out[4]) {
    for (const ColourName& c : table)
        if (c.name == name) {
            out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = 1;
            return 0;
        }
    return -1;
}

// Loads the catalogue into the shared text, so the definition file must be read to its end before.
// The first pass runs only when the device has a variant but no type; the second applies the
// sections that match. The result is -1 when the catalogue or the type is missing.
int PLT_dev_ApplyCatalogue(OutputDevice* d, GivenFlags& given, const std::vector<ColourName>& names) {
    char buffer[kvdtrdv_short_path_size];
    const char* path = kvdtrdv_drive_path(0, kDeviceCatalogueName, buffer);
    TokenFile file(path);
    if (!file.open()) {
        kvdtrdv_status_printf("The device catalogue %s cannot be read.\n", path ? path : kDeviceCatalogueName);
        return -1;
    }
    Tok t;
    if (d->variant && !d->deviceType) {
        bool inside = false;
        while (t.next()) {
            if (t.upper == kVariantSection) {
                if (!t.next()) break;
                // The variant is compared as spelled. VARIANT stores it in capitals, so the
                // catalogue has to write its variant sections in capitals as well; type sections
                // are compared in capitals on both sides.
                inside = t.raw == *d->variant;
            } else if (inside && t.upper == kTypeSection) {
                // The variant's section names its type; a type section that
                // follows it (the next device type's) is not part of it.
                if (!t.next()) break;
                d->deviceType = t.upper;
                given.statement[2] = 1;
                break;
            }
        }
    }
    // The search for the type may have stopped in the middle of the catalogue, and the second pass
    // has to see it from the start.
    file.rewind();
    if (!d->deviceType) {
        file.close();
        kvdtrdv_status_printf("The device %s has no device type.\n",
                              d->definitionPath ? d->definitionPath->c_str() : "");
        return -1;
    }
    // Statements in front of the first section heading apply to every device; after that each
    // heading decides anew whether the words up to the next heading count.
    bool matching = true;
    while (t.next()) {
        if (t.upper == kVariantSection || t.upper == kTypeSection) {
            const bool isVariant = t.upper == kVariantSection;
            if (!t.next()) break;
            matching = isVariant ? (d->variant && t.raw == *d->variant) : t.upper == *d->deviceType;
            continue;
        }
        if (!matching) continue;
        // These words must be tested before the statement keywords: PAPERSIZES begins with PAPER
        // and would otherwise be taken for statement 3.
        if (word10(t.upper, kDriverWord)) {
            if (!t.next()) break;
            // The result is not looked at, so a name without a driver does not end the pass.
            PLT_dev_SelectDriver(d, t.upper.c_str());
        } else if (word10(t.upper, kPaperWord)) {
            if (!t.next()) break;
            const std::string name = t.upper;
            Tok w = t;
            if (!w.next()) break;
            const double width = w.number;
            if (!w.next()) break;
            const double height = w.number;
            t = w;
            // The flag alone cannot decide, because PAPER raises it for a name as well as for
            // sizes; only OW together with the flag means that the device gave its own sizes. With
            // "PAPER = A4;" the entry A4, 210, 297 is taken, and with UNITS = MM it later becomes
            // about 8.27 by 11.69 inches.
            if (d->paperName && !(given.statement[3] && *d->paperName == "OW") && name == *d->paperName) {
                d->paperWidth = static_cast<float>(width);
                d->paperHeight = static_cast<float>(height);
                given.statement[3] = 1;
            }
        } else if (word10(t.upper, kVariantWord)) {
            if (!t.next()) break;
            // A variant from the definition file stays. The flag is not raised here, so a later
            // SETVARIANT replaces this one, and the new variant counts for the section headings
            // that follow.
            if (!given.statement[4]) d->variant = t.upper;
        } else {
            if (PLT_dev_ApplyKeyword(0, names, t.code, t.upper, given, d) == -1) return -1;
        }
    }
    return 0;
}

// Defaults are set first, then the definition file is applied, then the catalogue fills the gaps,
// and only then are lengths turned into inches and the result checked. The device is reset after
// the file has been opened, so an unreadable file leaves it as it was. After a later failure it
// holds a partly read state.
int PLT_dev_ReadDefinition(OutputDevice* d) {
    if (!d || !d->definitionPath) return -1;
    TokenFile file(d->definitionPath->c_str());
    if (!file.open()) return -1;
    std::vector<ColourName> names;
    // The result is ignored: without the colour names the device can still be read, and statements
    // that name a colour then set nothing.
    PLT_dev_LoadColourNames(names);
    PLT_dev_ResetDefaults(d);
    GivenFlags given;
    Tok t;
    while (t.next()) {
        if (t.upper == kSkipWords[0] || t.upper == kSkipWords[1]) continue;
        if (PLT_dev_ApplyKeyword(1, names, t.code, t.upper, given, d) == -1) return -1;
    }
    // The catalogue needs the shared text, so the definition file is released first.
    file.close();
    // The catalogue pass decides the result: a missing catalogue or type ends
    // this device, not the process.
    if (PLT_dev_ApplyCatalogue(d, given, names) == -1) return -1;

    const float f = d->unitFactor != 0 ? d->unitFactor : 1.0f;
    // Given lengths are in file units and defaults already in inches. A default is multiplied and
    // divided by the same factor and so keeps its value, while a given one is only divided: with
    // 25.4 a width of 0.5 becomes about 0.0197. It is done last because UNITS may stand behind the
    // lengths or come from the catalogue.
    auto scale = [&](float& v, bool was) {
        if (!was) v *= f;
        v /= f;
    };
    const auto& g = given.statement;
    scale(d->paperWidth, g[3]);
    scale(d->paperHeight, g[3]);
    scale(d->lineWidth, g[14]);
    for (float* v : {&d->paperOffset, &d->paperOriginX, &d->paperOriginY, &d->paperOffset2}) scale(*v, g[16]);
    scale(d->maxPlotLength, g[17]);
    scale(d->maxPlotWidth, g[17]);
    scale(d->penWidth, g[18]);
    for (float& v : d->widths4) scale(v, g[19]);
    scale(d->titleBlockDistance, given.distance);
    scale(d->hatchDistance, g[46]);
    for (float* v : {&d->textSizeCentre, &d->textTolerance, &d->deviceTextSize}) scale(*v, g[51]);
    for (float& v : d->margins) scale(v, g[56]);
    scale(d->curveTolerance, g[57]);
    for (int i = 1; i <= 15; ++i) scale(d->widthTable[i - 1], given.width[i]);
    for (int i = 1; i <= 255; ++i) scale(d->pens[i - 1].width, given.pen[i]);
    // These fields have no flag test: whatever they hold by now is taken to be in file units.
    for (float& v : d->widths5) v /= f;
    for (float& v : d->widths3) v /= f;
    d->xOffset /= f;
    d->yOffset /= f;
    // Must follow the conversion above, so that the area is in inches as well.
    d->areaWidth = d->paperWidth;
    d->areaHeight = d->paperHeight;
    // Kind M together with ink mode C gets the full 256 colours whatever count the file gave;
    // other devices use the count of the colour statement.
    d->colourCount = d->colourKind == 2 && d->colourMode == 0 ? 256 : d->colourCountDefined;
    // A device whose steps or paper no plot can address (every device
    // coordinate is a 32-bit step count) is refused.
    const double steps = static_cast<double>(d->unitFactor) * d->secondUnitFactor * d->resolutionFactor;
    const double side = std::max(std::fabs(static_cast<double>(d->paperWidth)), std::fabs(static_cast<double>(d->paperHeight)));
    // steps is the number of device steps per inch: 25.4 units per inch times 40 steps per unit at
    // scale 1 gives 1016. Two of the tests are written as negations so that a NaN, which fails
    // every comparison, is refused too.
    if (!(steps > 0) || steps > kDeviceStepLimit || !(side * steps < kDeviceCoordinateLimit)) {
        kvdtrdv_status_printf("The device %s has steps or a paper no plot can address.\n",
                              d->definitionPath ? d->definitionPath->c_str() : "");
        return -1;
    }
    if (g[29] && d->outputDirectory) {
        std::string v = *d->outputDirectory;
        std::string cut = v;
        while (!cut.empty() && static_cast<unsigned char>(cut.back()) <= 32) cut.pop_back();
        if (!cut.empty() && (cut.back() == '\\' || cut.back() == '/')) {
            d->outputDirectory = cut;
        } else {
            d->outputFileName = v;
            d->outputDirectory.reset();
        }
    }
    return 0;
}

// Reads only as far as the title and the type, for listings. The device is not reset; description
// and type are the fields that change. It returns -1 for an unreadable file and for the types left
// out of listings, and 0 even when no type was found.
int PLT_dev_ProbeDefinition(OutputDevice* d) {
    if (!d || !d->definitionPath) return -1;
    TokenFile file(d->definitionPath->c_str());
    if (!file.open()) return -1;
    d->description.reset();
    d->deviceType.reset();
    GivenFlags given;
    std::vector<ColourName> none;
    Tok t;
    while ((!given.statement[1] || !given.statement[2]) && t.next()) {
        const bool desc = t.upper.compare(0, 12, kKeywords[1].word) == 0;
        const bool type = !desc && t.upper.compare(0, 9, kKeywords[2].word, 9) == 0;
        // The empty colour table is enough, since neither of these two statements takes a colour.
        if (desc || type) PLT_dev_ApplyKeyword(1, none, t.code, t.upper, given, d);
    }
    file.close();
    if (d->deviceType)
        for (const char* x : kUnlisted)
            if (d->deviceType->compare(0, 3, x) == 0) return -1;
    return 0;
}

// Returns the length without trailing blanks, 0 for null or blank text, and -1 with an empty
// result for more than 288 characters. The writer tests for a length above 0 and so leaves out all
// of these.
int PLT_dev_CopyTrimmed(const char* text, std::string& out) {
    out.clear();
    if (!text) return 0;
    const std::size_t n = std::strlen(text);
    if (n > 288) return -1;
    out.assign(text, n);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return static_cast<int>(out.size());
}

namespace {

// A text value written so that the reader gives it back: quoted, a double
// quote escaped.
std::string quoted(const std::string& s) {
    // A line break becomes a blank because the reader drops lines without the prefix, and the rest
    // of the value would be lost. A backslash at the end needs no escape: the semicolon behind the
    // quote tells the reader that the value is closed.
    std::string q = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') q += "\\\"";
        else if (s[i] == '\n' || s[i] == '\r') q += ' ';
        else q += s[i];
    }
    return q + "\"";
}

}  // namespace

// Writes statements in the spelling and value order that PLT_dev_ApplyKeyword expects, so a change
// to either has to be made in both. The semicolon directly behind the last value is what ends a
// statement for the reader.
int PLT_dev_WriteDefinition(std::FILE* f, const char* name, const OutputDevice* d) {
    if (!f || !d) return -1;
    auto line = [f](const std::string& s) { std::fprintf(f, "%s%s\n", kLinePrefix, s.c_str()); };
    auto yn = [](std::int32_t v) { return std::string(v ? "Y" : "N"); };
    // Six significant digits, so 1/12 is written as 0.0833333 and is not restored to the last bit.
    auto fl = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.6g", v);
        return std::string(b);
    };
    std::fprintf(f, "Device definition\n");
    line("/* " + std::string(name ? name : "") + " */");
    line("BEGIN;");
    line("DEVICE_TITLE = " + quoted(d->description.value_or("")) + ";");
    line("DEVICE_TYPE = " + quoted(d->deviceType.value_or("")) + ";");
    // The bounding here and in the similar lines below keeps a value outside the known codes from
    // indexing past the letters or words.
    line(std::string("KIND = ") + "EPRT"[std::clamp(d->deviceKind, 0, 3)] + ";");
    if (d->variant) line("VARIANT = " + quoted(*d->variant) + ";");
    line("UNITS = " + fl(d->unitFactor) + ";");
    // A paper name goes out only when it does not begin with O; otherwise the two sizes are
    // written, and on reading they become the paper OW.
    if (d->paperName && (*d->paperName)[0] != 'O') line("PAPER = " + quoted(*d->paperName) + ";");
    else line("PAPER = " + fl(d->paperWidth) + ", " + fl(d->paperHeight) + ";");
    line("STEPS = " + fl(d->secondUnitFactor) + ";");
    line("ORIGIN = " + fl(d->paperOffset) + ", " + fl(d->paperOriginX) + ", " + fl(d->paperOriginY) + ", " +
         fl(d->paperOffset2) + ";");
    static const char* orient[4] = {"P", "L", "TP", "TL"};
    line(std::string("ORIENTATION = ") + orient[std::clamp(d->orientation, 0, 3)] + ";");
    std::string title = "TITLE = ";
    for (int i = 0; i < 6; ++i) title += yn(d->titleSwitches[i]) + ", ";
    line(title + (d->titleBlockMode ? "S" : "N") + ", " + fl(d->titleBlockDistance) + ";");
    line("BLACKWHITE = " + yn(d->blackWhiteSwitches & 1) + ", " + yn(d->blackWhiteSwitches & 2) + ";");
    line("JOBCLEANUP = " + yn(d->jobFileCleanup) + ";");
    line("OPTIONB = " + yn(d->switchB) + ";");
    line("MAXCOPIES = " + std::to_string(d->maxCopies) + ";");
    line("PENWIDTH = " + fl(d->penWidth) + ";");
    // A code of 0 is not written. On reading, the statement then counts as not given, and the
    // catalogue may supply a value; the same holds for the other lines written only under a
    // condition.
    if (d->widthCodeOne) line("CODEONE = " + std::to_string(d->widthCodeOne) + ";");
    if (d->widthCodeW1) line("CODEW1 = " + std::to_string(d->widthCodeW1) + ";");
    if (d->widthCodeW2) line("CODEW2 = " + std::to_string(d->widthCodeW2) + ";");
    if (d->fillPen) line("FILLPEN = " + std::to_string(d->fillPen) + ";");
    line("LINEWIDTH = " + fl(d->lineWidth) + ";");
    line("CURVETOL = " + fl(d->curveTolerance) + ";");
    line("MAXPLOT = " + fl(d->maxPlotLength) + ", " + fl(d->maxPlotWidth) + ";");
    if (std::any_of(d->widthCodes5.begin(), d->widthCodes5.end(), [](int v) { return v != 0; })) {
        std::string s = "WIDTHCODES = ";
        for (int i = 0; i < 5; ++i) s += std::to_string(d->widthCodes5[i]) + (i < 4 ? ", " : ";");
        line(s);
    }
    line("WIDTHBOUNDS = " + fl(d->widths4[0]) + ", " + fl(d->widths4[1]) + ", " + fl(d->widths4[2]) + ", " +
         fl(d->widths4[3]) + ";");
    line("SPECIALWIDTH = " + fl(d->widths3[0]) + ", " + fl(d->widths3[1]) + ", " + fl(d->widths3[2]) + ";");
    {
        std::string s = "ABSOLUTEWIDTH = ";
        for (int i = 0; i < 5; ++i) s += fl(d->widths5[i]) + (i < 4 ? ", " : ";");
        line(s);
    }
    line(std::string("INKMODE = ") + "CWD"[std::clamp(d->colourMode, 0, 2)] + ";");
    line("COLOURCOUNT = " + std::to_string(d->colourCountDefined) + ", " + "DRM"[std::clamp(d->colourKind, 0, 2)] + ";");
    static const char* media[4] = {"PL", "TR", "GL", "FI"};
    line(std::string("MEDIA = ") + media[std::clamp(d->mediaCode, 0, 3)] + ";");
    line("BACKGROUND = " + std::to_string(d->background.red) + ", " + std::to_string(d->background.green) + ", " +
         std::to_string(d->background.blue) + ";");
    line(std::string("COPYMODE = ") + (d->copiesMode ? "UN" : "CO") + ";");
    line("COPIES = " + yn(d->copiesSwitch) + ";");
    line("DEPTH = " + std::to_string(d->rasterCount) + ";");
    static const struct { int c; const char* w; } tiff[] = {{0, "N"}, {1, "Y"}, {3, "TIFFG3"}, {4, "TIFFG4"},
                                                             {5, "TIFFLZ"}, {32773, "TIFFPB"}};
    // A compression value that is not in the table writes no TIFF line at all.
    for (const auto& t : tiff)
        if (t.c == d->tiffCompression) line(std::string("TIFF = ") + t.w + ";");
    line("HALFTONE = " + yn(d->rasterSwitch) + ";");
    line("OWNFILLING = " + yn(d->nativeFill) + ";");
    line("OWNRASTER = " + yn(d->nativeRaster) + ";");
    line("OWNCIRCLE = " + yn(d->nativeArcs) + ";");
    line("CENTRE = " + yn(d->centreSwitch) + ";");
    line(d->fitToPaper ? std::string("SCALE = A;") : "SCALE = " + fl(d->resolutionFactor) + ";");
    static const char* sort[3] = {"NO", "ON", "OP"};
    line(std::string("SORT = ") + sort[std::clamp(d->penSortMode, 0, 2)] + ";");
    // Colours and pens 1..255 only: the reader takes no number 256.
    const int defined = std::clamp(d->colourCountDefined, 0, 255);
    // With kind D and ink mode C, both 0, the colour table is left out.
    if (d->colourKind || d->colourMode)
        for (int i = 1; i <= defined; ++i) {
            const ColourEntry& c = d->defaultColourTable[i - 1];
            line("DEFCOLOUR = " + std::to_string(i) + ", " + std::to_string(c.red) + ", " + std::to_string(c.green) +
                 ", " + std::to_string(c.blue) + ";");
        }
    for (int i = 1; i <= defined; ++i) {
        const PenEntry& p = d->pens[i - 1];
        // An entry whose values add up to 0 is skipped, so its number stays free for the catalogue
        // when the file is read.
        if (p.width + p.p2 + p.p3 + p.p4 == 0) continue;
        // Width comes first and then p2, p3, p4, the order in which the reader takes them and not
        // the order of the fields in PenEntry.
        line("PENDEF = " + std::to_string(i) + ", " + fl(p.width) + ", " + fl(p.p2) + ", " + fl(p.p3) + ", " +
             fl(p.p4) + ";");
    }
    for (int i = 1; i <= 15; ++i)
        if (d->widthTableCodes[i - 1])
            line("WIDTHENTRY = " + std::to_string(i) + ", " + std::to_string(d->widthTableCodes[i - 1]) + ", " +
                 fl(d->widthTable[i - 1]) + ";");
    std::string t;
    if (d->postCommand && PLT_dev_CopyTrimmed(d->postCommand->c_str(), t) > 0) line("POSTCMD = " + quoted(t) + ";");
    // Both fields share the one OUTPUT statement, and the file name goes first. The reader tells
    // them apart again by the slash or backslash at the end of a directory.
    const Text& out = d->outputFileName ? d->outputFileName : d->outputDirectory;
    if (out && PLT_dev_CopyTrimmed(out->c_str(), t) > 0) line("OUTPUT = " + quoted(t) + ";");
    line("HATCHING = " + yn(d->hatchSwitch) + ", " + fl(d->hatchDistance) + ";");
    line("IGNORESCALE = " + yn(d->ignoreScale) + ";");
    line("EXTRASET = " + yn(d->switchD) + ", " + std::to_string(d->countD) + ";");
    line("EXTRAFLAG = " + yn(d->switchE) + ";");
    line(std::string("GMODE = ") + "SCO"[std::clamp(d->modeG, 0, 2)] + ";");
    line("COUNTF = " + std::to_string(d->countF) + ";");
    if (d->startControl && !d->startControl->empty()) line("START = " + quoted(*d->startControl) + ";");
    if (d->endControl && !d->endControl->empty()) line("FINISH = " + quoted(*d->endControl) + ";");
    line("TEXTSCALE = " + yn(d->textScaling) + ";");
    line("FONTLIMITS = " + fl(d->textSizeCentre) + ", " + fl(d->textTolerance) + ", " + fl(d->deviceTextSize) + ";");
    line("INVERTROWS = " + yn(d->rasterSwitch2) + ";");
    line("DELAY = " + std::to_string(d->closeDelay) + ";");
    line("OVERLAYS = " + yn(d->overlaySwitch1) + ", " + yn(d->overlaySwitch2) + ";");
    line("WIDENOTES = " + yn(d->queryCode6Switch) + ";");
    line("MARGINS = " + fl(d->margins[0]) + ", " + fl(d->margins[1]) + ", " + fl(d->margins[2]) + ", " +
         fl(d->margins[3]) + ";");
    line("END;");
    // This line has no prefix, so the reader does not see it; the END statement before it is
    // skipped as a word without meaning.
    std::fprintf(f, "End of device definition\n");
    return 0;
}
