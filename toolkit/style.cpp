// toolkit/style.cpp — the style list, style attributes and the style file.
#include "toolkit/style.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "defaults/status.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"
#include "toolkit/services.h"

namespace {

// The keywords keep the lengths the style files have always used.
constexpr std::size_t kAttributeLengths[kStyleAttributeCount] = {9,  19, 20, 19, 19, 12, 16, 16, 15, 22, 25,
                                                                 17, 11, 24, 21, 16, 22, 18, 21, 22, 11};
// Thirteen lengths, index for index with kStyleColourNames; the position of a name there is also
// its offset from kInterfacePenBase, so the order matters as much as the spelling.
constexpr std::size_t kColourNameLengths[kStyleColourNameCount] = {8, 8, 8, 7, 7, 16, 16, 16, 16, 16, 16, 9, 8};
// Runs only at compile time, for the static_assert below: a keyword or colour name whose length
// departs from these tables stops the build. Equal length is all it proves, not equal spelling.
consteval bool LengthsHold() {
    for (int i = 0; i < kStyleAttributeCount; ++i)
        if (std::string_view(kStyleAttributes[i].keyword).size() != kAttributeLengths[i]) return false;
    for (int i = 0; i < kStyleColourNameCount; ++i)
        if (std::string_view(kStyleColourNames[i]).size() != kColourNameLengths[i]) return false;
    return true;
}

// Statement keywords of the style file.
constexpr const char* kSection = "STYLESECTION";  // also the set keyword
constexpr const char* kSectionEnd = "ENDOFSECT";
constexpr const char* kStyleBegin = "DEFINE_STYLE";
constexpr const char* kStyleEnd = "END_STYLE";
constexpr const char* kDefine = "DEFINE";
constexpr const char* kName = "STYLE_LABEL";

// Interface colours 0..15 fall back to entries 125..140, which end just below kFirstFreeEntry
// (141), so added colours never land on them.
constexpr std::int32_t kInterfacePenBase = 125;
// Interface colours of c1..c16 (0: no default) and of c17.
constexpr std::int32_t kDefaultColours[kStyleColourSlots] = {2, 1, 8, 9, 11, 9, 0, 0, 8, 1, 2, 9, 2, 1, 11, 12};
constexpr std::int32_t kDefaultColour17 = 1;
constexpr const char* kDefaultText = "standard";

// A deque keeps the addresses UIT_style_Append hands out while it grows.
std::deque<PanelStyle>& styles() {
    static std::deque<PanelStyle> list;
    return list;
}

std::vector<std::string>& setNames() {
    static std::vector<std::string> names;
    return names;
}
// Points into the strings of setNames(), so it has to be cleared with them and filled only once
// that vector has stopped growing.
std::vector<const char*>& setNamePointers() {
    static std::vector<const char*> p;
    return p;
}

// Null gives an empty string. The unsigned char cast is needed because toupper is undefined for
// negative char values.
std::string upper(const char* s) {
    std::string out;
    for (; s && *s; ++s) out += static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    return out;
}

// --- colour maps -----------------------------------------------------------------
// Without the screen's colour map, colours added by RGB take the palette
// entries after the 141 of the colour table; when those run out the nearest
// added colour is given.
struct Rgb {
    int r, g, b;
};
// The position in this list plus 141 is the entry given out, so nothing may be removed from the
// middle or reordered while pens are in use.
std::vector<Rgb>& added() {
    static std::vector<Rgb> list;
    return list;
}
constexpr std::int32_t kFirstFreeEntry = 141;
// A negative answer from the loaded map falls through to the list kept here. The list holds at
// most 115 colours (entries 141..255); distances are squared RGB differences, and on a tie the
// colour added first wins.
std::int32_t FindOrAdd(int r, int g, int b) {
    if (UIT_services().colourMapLoaded()) {
        const std::int32_t entry = UIT_services().findOrAddColour(r, g, b);
        if (entry >= 0) return entry;
    }
    auto& list = added();
    std::int32_t best = -1;
    long bestDistance = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const long d = (list[i].r - r) * (list[i].r - r) + (list[i].g - g) * (list[i].g - g) +
                       (list[i].b - b) * (list[i].b - b);
        if (best < 0 || d < bestDistance) {
            best = static_cast<std::int32_t>(i);
            bestDistance = d;
        }
    }
    if (best >= 0 && bestDistance == 0) return kFirstFreeEntry + best;
    // Tested before the push: with 114 colours the next one gets 141 + 114 = 255, with 115 it
    // would be 256, so the nearest is returned instead. The list is then not empty, so best is a
    // real index.
    if (kFirstFreeEntry + static_cast<std::int32_t>(list.size()) <= 255) {
        list.push_back({r, g, b});
        return kFirstFreeEntry + static_cast<std::int32_t>(list.size()) - 1;
    }
    return kFirstFreeEntry + best;
}

// The position comes from the description reader, so call this while the file concerned is still
// open and before reading further.
void Diagnose(const char* what, const std::string& detail) {
    kvdtrdv_status_printf("%s line %d: %s: %s\n", UIT_desc_FileName().c_str(), static_cast<int>(UIT_desc_Line()),
                          what, detail.c_str());
}

// Copies text into a fixed field of chars + 1 bytes, cut (and reported) when longer.
void CopyCut(char* field, std::size_t chars, const std::string& text, const char* what) {
    if (text.size() > chars) Diagnose(what, "longer than " + std::to_string(chars) + " characters, cut: " + text);
    const std::size_t n = std::min(chars, text.size());
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

static_assert(LengthsHold());

std::int32_t UIT_style_Defaults(StyleBody* body) {
    if (!body) return -1;
    *body = StyleBody{};
    const float numbers[5] = {100, 10, 10, 10, 0.01f};
    std::memcpy(body->numbers, numbers, sizeof numbers);
    for (int i = 0; i < kStyleColourSlots; ++i)
        body->colours[i] = kDefaultColours[i] ? UIT_style_InterfacePen(kDefaultColours[i]) : 0;
    // Copies no terminator; the zero after the text comes from the StyleBody{} reset above, so
    // that reset must stay first.
    std::memcpy(body->text, kDefaultText, std::strlen(kDefaultText));
    body->colour17 = UIT_style_InterfacePen(kDefaultColour17);
    return 0;
}

// Numbers outside 0..255 give -1. Within the range it always yields a pen: the number itself
// stands in when no map is loaded or the map has no entry for it.
std::int32_t UIT_style_ColourPen(std::int32_t n) {
    if (n < 0 || n > 255) return -1;
    if (!UIT_services().colourMapLoaded()) return n;
    const std::int32_t entry = UIT_services().penOf(n);
    return entry >= 0 ? entry : n;
}

// The service's pen is preferred; without one, c + 125 is used for 0..15 and other numbers fail
// with -1. The result still goes through UIT_style_ColourPen: colour 9 with neither service pen
// nor map becomes 134 and stays 134.
std::int32_t UIT_style_InterfacePen(std::int32_t c) {
    std::int32_t pen = -1;
    if (UIT_services().interfacePen(c, pen) < 0 || pen < 0) pen = c >= 0 && c < 16 ? c + kInterfacePenBase : -1;
    return pen < 0 ? -1 : UIT_style_ColourPen(pen);
}

// The pens are looked up on every call, so the look follows a colour map loaded later. The
// initialisers are positional and depend on the member order of StyleLook.
StyleLook UIT_style_LookDefault() {
    const auto pen = UIT_style_InterfacePen;
    return StyleLook{pen(9), pen(8), pen(8), pen(8), pen(1), 0.01f, 0};
}

StyleLook UIT_style_PanelLook() {
    const auto pen = UIT_style_InterfacePen;
    return StyleLook{pen(11), pen(12), pen(9), pen(8), pen(1), 0.015f, 1};
}

// The new style does not have the default body yet; the caller applies UIT_style_Defaults. The
// pointer stays good until UIT_style_FreeAll. When memory runs out, style is null and the result
// -1.
std::int32_t UIT_style_New(PanelStyle*& style) {
    try {
        style = &styles().emplace_back();
        return 0;
    } catch (const std::bad_alloc&) {
        style = nullptr;
        return -1;
    }
}

void UIT_style_FreeAll() { styles().clear(); }

std::int32_t UIT_style_Count() { return static_cast<std::int32_t>(styles().size()); }

// Gives a copy, which outlives the list. The comparison is exact and the first of several equal
// names wins; the file reader stores names in their upper-case form. When nothing matches, style
// still receives a usable default body along with the -1.
std::int32_t UIT_style_Find(const char* name, PanelStyle& style) {
    const std::string_view key = name ? name : "";
    for (const PanelStyle& s : styles()) {
        if (key == s.name) {
            style = s;
            return 0;
        }
    }
    style = PanelStyle{};
    UIT_style_Defaults(&style.body);
    return -1;
}

// A word starting with U is taken as a colour name, and one not in the table counts as index 0,
// pen 125. Otherwise C and nine digits give RGB: C255128000 is 255, 128, 0. A part above 255, as
// in C300000000, gives -1.
std::int32_t UIT_style_ParseColour(const char* word) {
    const std::string w = upper(word);
    if (!w.empty() && w[0] == 'U') {
        std::int32_t colour = 0;
        for (int i = 0; i < kStyleColourNameCount; ++i)
            if (w == kStyleColourNames[i]) colour = i;
        return UIT_style_ColourPen(colour + kInterfacePenBase);
    }
    // The length test guards begin() + 10, and the digit test ensures that stoi cannot throw.
    // Characters after the tenth are ignored.
    if (w.size() >= 10 && w[0] == 'C' &&
        std::all_of(w.begin() + 1, w.begin() + 10, [](char c) { return c >= '0' && c <= '9'; })) {
        const auto part = [&](int i) { return std::stoi(w.substr(1 + 3 * i, 3)); };
        const int r = part(0), g = part(1), b = part(2);
        if (r <= 255 && g <= 255 && b <= 255) return FindOrAdd(r, g, b);
    }
    return -1;
}

std::int32_t UIT_style_ReadAttribute(std::int32_t apply, const char* keyword, StyleBody* body) {
    const std::string key = upper(keyword);
    const StyleAttribute* a = std::find_if(kStyleAttributes, kStyleAttributes + kStyleAttributeCount,
                                           [&](const StyleAttribute& s) { return key == s.keyword; });
    // Returns before reading anything, so the caller can still skip the rest of the unknown
    // statement.
    if (a == kStyleAttributes + kStyleAttributeCount) return -1;
    DescToken t;
    UIT_desc_Read(t);
    // The value has already been read at this point, so a style that is being passed over leaves
    // the reader at the same place as one that is kept.
    if (!apply || !body) return 0;
    switch (a->value) {
    case StyleValue::text:
        CopyCut(body->text, kStyleTextChars, UIT_desc_TextOf(t.upper.c_str(), t.written.c_str()), "style text");
        break;
    case StyleValue::value: body->numbers[a->slot] = static_cast<float>(UIT_desc_Value(t)); break;
    case StyleValue::number: body->numbers[a->slot] = static_cast<float>(t.number); break;
    case StyleValue::colour: {
        const std::int32_t pen = UIT_style_ParseColour(t.written.c_str());
        // A bad colour is reported but leaves the earlier pen in place, and the attribute still
        // counts as handled (0).
        if (pen < 0) {
            Diagnose("no such colour", t.written);
            break;
        }
        // One keyword can set two colours. The slot just past the array, kStyleColourSlots, means
        // colour17, and a negative slot means none.
        for (std::int32_t slot : {a->slot, a->secondSlot}) {
            if (slot == kStyleColourSlots) body->colour17 = pen;
            else if (slot >= 0) body->colours[slot] = pen;
        }
        break;
    }
    }
    return 0;
}

// The names belong to this module and are valid until the next call or UIT_style_Reset. If the
// file cannot be opened, count is 0 and names is null.
std::int32_t UIT_desc_ReadStyleSetNames(std::int32_t& count, const char* const*& names) {
    setNames().clear();
    setNamePointers().clear();
    count = 0;
    names = nullptr;
    if (UIT_desc_OpenFile(DESC_PLACE_PLATFORM, kStyleSetFileName, 0) != 0) return -1;
    DescStatement st;
    while (UIT_menu_ReadStatement(st) != DESC_EXHAUSTED) {
        // Once the limit is reached the file is still read to its end, but further sections are
        // not stored.
        if (st.keyword != kSection || setNames().size() >= kStyleSetNamesMax) continue;
        setNames().push_back(st.args.empty() ? std::string() : st.args[0].written);
    }
    UIT_desc_CloseFile();
    // Taken only now, since a growing vector moves its strings and would leave earlier pointers
    // dangling.
    for (const std::string& s : setNames()) setNamePointers().push_back(s.c_str());
    count = static_cast<std::int32_t>(setNames().size());
    names = setNamePointers().data();
    return 0;
}

// Restricts loading to one set only if the set file lists that name exactly. With a null or
// unlisted name, or an unreadable set file, the styles of all sections are loaded. The old list is
// freed before the style file is opened, so a failed open returns -1 with no styles.
std::int32_t UIT_desc_ReadStyles(const char* setNameIn) {
    // The set name may be one of the listed names, which the list read below
    // frees: keep a copy.
    const std::string setName = setNameIn ? setNameIn : "";
    bool selected = false;
    if (setNameIn) {
        std::int32_t count = 0;
        const char* const* names = nullptr;
        if (UIT_desc_ReadStyleSetNames(count, names) == 0)
            for (std::int32_t i = 0; i < count; ++i) selected = selected || setName == names[i];
    }
    UIT_style_FreeAll();
    if (UIT_desc_OpenFile(DESC_PLACE_PLATFORM, kStyleFileName, 0) != 0) return -1;
    UIT_desc_DefineBuiltins();
    bool inSection = false;  // inside the selected set's section
    PanelStyle* style = nullptr;
    bool inStyle = false;
    DescToken kw;
    while (UIT_desc_Read(kw) != DESC_EXHAUSTED) {
        if (kw.upper.empty()) continue;
        const bool counts = !selected || inSection;
        // The keyword was the last word of its statement; reading an argument now would swallow
        // the start of the next one.
        const bool ended = kw.state == DESC_END;
        DescToken arg;
        if (kw.upper == kSection) {
            if (!ended) UIT_desc_Read(arg);
            if (selected) inSection = arg.written == setName;
        } else if (kw.upper == kSectionEnd) {
            inSection = false;
        } else if (kw.upper == kStyleBegin) {
            // A second begin before END_STYLE is ignored, so the attributes after it go on filling
            // the style already open.
            if (!inStyle) {
                inStyle = true;
                style = nullptr;
                // In a section that was not selected style stays null while inStyle is set; its
                // statements are then read and dropped.
                if (counts) UIT_style_New(style);
                if (style) UIT_style_Defaults(&style->body);
            }
        } else if (kw.upper == kStyleEnd) {
            inStyle = false;
            style = nullptr;
        } else if (kw.upper == kDefine) {
            DescToken value;
            if (!ended && UIT_desc_Read(arg) != DESC_END) UIT_desc_Read(value);
            // Not tied to counts: definitions made in any section, selected or not, hold for the
            // statements after them.
            if (!arg.upper.empty()) UIT_desc_Define(arg.upper.c_str(), UIT_desc_Value(value), value.written.c_str());
        } else if (kw.upper == kName) {
            if (!ended) UIT_desc_Read(arg);
            if (style) CopyCut(style->name, kStyleNameChars, arg.upper, "style name");
        } else if (UIT_style_ReadAttribute(style ? 1 : 0, kw.upper.c_str(), style ? &style->body : nullptr) != 0) {
            Diagnose("unknown statement skipped", kw.written);
            // Starts from the keyword's own state, so an unknown word that already ended its
            // statement skips nothing more. The end of the file stops the loop too.
            for (DescToken rest = kw; rest.state != DESC_END && UIT_desc_Read(rest) != DESC_EXHAUSTED;) {
            }
        }
    }
    UIT_desc_CloseFile();
    return 0;
}

// Clearing the added colours makes numbering start at 141 again, so pens obtained from RGB words
// before this call may come to stand for other colours.
void UIT_style_Reset() {
    UIT_style_FreeAll();
    setNames().clear();
    setNamePointers().clear();
    added().clear();
}
