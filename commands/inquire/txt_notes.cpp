// The note search over the current container: reading note texts within
// the bounds a note holds, marking the named containers whose notes show
// the search text, collecting and ordering the hits, and replacing the
// found text in the notes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/inquire/txt.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/note.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/scan.h"

TextSearch TEXTSEARCH;

void INQ_txt_ResetSearch() { TEXTSEARCH = TextSearch{}; }

namespace {

struct Kind {
    std::int16_t type = 0, subtype = 0, dwords = 0;
};

Kind KindOf(const ElementHandle& h) {
    Kind k;
    std::int16_t flag = 0;
    if (h.number != 0) MS_elem_GetType(h, k.type, k.subtype, flag, k.dwords);
    return k;
}

bool Reals(const ElementHandle& h, int dwords, int first, int n, float* out) {
    if (first < 0 || first + n > dwords) return false;
    std::vector<std::uint32_t> d(static_cast<std::size_t>(n));
    if (MS_elem_ReadData(h, n, first, d.data()) != 0) return false;
    std::memcpy(out, d.data(), sizeof(float) * static_cast<std::size_t>(n));
    return true;
}

// Walks the elements of the current container (or open sub-container) on
// chain classes 1 to 7, bounded so that a cyclic chain of a damaged drawing
// ends the walk; visit returns false to stop.
template <class Visit>
void WalkContainer(Visit&& visit) {
    ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    std::int64_t steps = 0;
    for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit; MS_cont_NextElement(at, next), ++steps) {
        if (!visit(next)) return;
        at = next;
    }
}

// The walk above inside named container def, the current container and
// open sub-container put back afterwards.
template <class Visit>
void WalkDefinition(const ElementHandle& def, Visit&& visit) {
    std::int16_t isSub = 0;
    ElementHandle kept;
    MS_cont_GetCurrent(isSub, kept);
    MS_cont_SetOpenSub(1, def);
    WalkContainer(visit);
    if (isSub) MS_cont_SetOpenSub(1, kept);
    else MS_cont_SetOpenSub(0, def);
}

bool HoldsText(const std::string& text) {
    const TextSearch& s = TEXTSEARCH;
    return INQ_txt_FindInText(text.data(), static_cast<int>(text.size()), s.text.data(),
                              static_cast<int>(s.text.size()), 1, s.wholeWord) != 0;
}

bool IsMarked(std::uint16_t number) {
    const TextSearch& s = TEXTSEARCH;
    return std::find(s.marked, s.marked + s.markedCount, number) != s.marked + s.markedCount;
}

void Mark(std::uint16_t number) {
    TextSearch& s = TEXTSEARCH;
    if (number != 0 && !IsMarked(number) && s.markedCount < kMarkedDefinitionsMax) s.marked[s.markedCount++] = number;
}

// The named container an instance shows (payload word 11).
std::uint16_t DefinitionOf(const ElementHandle& h, const Kind& k) {
    if (k.type != etype::instance || k.dwords < 6) return 0;
    std::uint16_t w = 0;
    if (MS_elem_ReadWords(h, 1, 11, &w) != 0) return 0;
    return w;
}

// Adds a hit; false once the table is full (the overflow noted).
bool AddHit(const ElementHandle& h, int position, float x, float y) {
    TextSearch& s = TEXTSEARCH;
    if (s.count >= kHitMax) {
        s.overflow = true;
        return false;
    }
    s.hits[s.count++] = TextHit{h.number, static_cast<std::int16_t>(position), x, y, 0};
    return true;
}

bool SameTextAt(const std::string& text, int position, const std::string& pattern) {
    const int n = static_cast<int>(pattern.size());
    if (position < 1 || position - 1 + n > static_cast<int>(text.size())) return false;
    return INQ_txt_FindSubstring(text.data() + position - 1, n, pattern.data(), n) == 1;
}

}  // namespace

bool INQ_txt_HitPosition(const ElementHandle& h, float& x, float& y) {
    const Kind k = KindOf(h);
    float p[4] = {};
    bool ok = false;
    switch (k.type) {
    case etype::point: case etype::circle: case etype::view: case etype::instance:
        ok = Reals(h, k.dwords, 0, 2, p); break;
    case etype::conic: ok = Reals(h, k.dwords, 4, 2, p); break;
    case etype::polyline: ok = Reals(h, k.dwords, 1, 2, p); break;
    case etype::note: ok = Reals(h, k.dwords, 2, 2, p); break;
    case etype::composite:
        if (k.subtype >= 0 && k.subtype <= 5) {
            ok = Reals(h, k.dwords, 0, 2, p);
        } else if (k.subtype == 6) {
            float q[2] = {};
            ok = Reals(h, k.dwords, 1, 2, p) && Reals(h, k.dwords, 5, 2, q);
            p[0] = (p[0] + q[0]) / 2;
            p[1] = (p[1] + q[1]) / 2;
        }
        break;
    default: break;
    }
    if (k.type == etype::line || (k.type == etype::composite && k.subtype == 7)) {
        float a[2] = {}, b[2] = {}, ta[2] = {}, tb[2] = {};
        Status st = 1;
        MS_geom_GetEndGeometry(h, a, b, ta, tb, st);
        ok = st == 0;
        p[0] = (a[0] + b[0]) / 2;
        p[1] = (a[1] + b[1]) / 2;
    }
    if (!ok) return false;
    x = p[0];
    y = p[1];
    return true;
}

bool INQ_txt_NoteText(const ElementHandle& h, std::string& text, int& stored) {
    text.clear();
    stored = 0;
    const Kind k = KindOf(h);
    if (k.type != etype::note || (k.subtype != kSearchedNoteSubtype && k.subtype != kPlainNoteSubtype)) return false;
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t len = 0;
    std::uint8_t buf[2 * kNoteMaxChars];
    Status err = 1;
    MS_note_FormatText(pos, style, len, buf, h, err);
    if (err != 0) return false;
    // The reader hands back at most kNoteMaxChars; the workspace holds what
    // the payload carries, which a foreign drawing file may make longer than
    // a note is written with here.
    stored = static_cast<int>(NOTEWORKSPACE.chars.size()) / std::max(NOTEWORKSPACE.bytes, 1);
    const int n = std::min<int>(len, kNoteTextMax);
    text.assign(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(std::max(n, 0)));
    return true;
}

bool INQ_txt_HasProperties() {
    bool any = false;
    WalkContainer([&](const ElementHandle& e) {
        any = KindOf(e).type == etype::propertyRecord;
        return !any;
    });
    return any;
}

void INQ_txt_MarkDetails() {
    TextSearch& s = TEXTSEARCH;
    s.markedCount = 0;
    if (s.text.empty()) return;
    // The named containers, once round the list.
    std::vector<ElementHandle> defs;
    ElementHandle at, next;
    std::int16_t pos = 0, first = 0;
    for (int i = 0; i < kMarkedDefinitionsMax; ++i) {
        MS_elem_NextListedContainer(at, next, pos);
        if (next.number == 0 || pos == first) break;
        if (first == 0) first = pos;
        defs.push_back(next);
        at = next;
    }
    // For each definition: whether a note holds the text, and the
    // definitions its instances show.
    std::vector<std::vector<std::uint16_t>> shows(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        bool holds = false;
        WalkDefinition(defs[i], [&](const ElementHandle& e) {
            const Kind k = KindOf(e);
            std::string text;
            int stored = 0;
            if (!holds && k.type == etype::note && INQ_txt_NoteText(e, text, stored) && HoldsText(text)) holds = true;
            if (const std::uint16_t d = DefinitionOf(e, k); d != 0) shows[i].push_back(d);
            return true;
        });
        if (holds) Mark(defs[i].number);
    }
    // A definition showing a marked one is marked too, until nothing changes
    // (at most one round per definition).
    for (std::size_t round = 0; round < defs.size(); ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (IsMarked(defs[i].number)) continue;
            for (const std::uint16_t d : shows[i]) {
                if (!IsMarked(d)) continue;
                Mark(defs[i].number);
                changed = true;
                break;
            }
        }
        if (!changed) break;
    }
}

int INQ_txt_CollectHits() {
    TextSearch& s = TEXTSEARCH;
    s.count = s.handled = s.current = 0;
    s.overflow = false;
    const int n = static_cast<int>(s.text.size());
    WalkContainer([&](const ElementHandle& e) {
        const Kind k = KindOf(e);
        float x = 0, y = 0;
        if (s.propertyMode) {
            if (k.type != etype::propertyRecord) return true;
            std::int16_t key = 0, subkey = 0, len = 0, links = 0;
            char text[kPropertyTextChars] = {};
            MS_prop_ReadProperty(e, key, subkey, text, len, links);
            len = std::clamp<std::int16_t>(len, 0, kPropertyTextChars);
            const bool match = s.keyMode ? key == s.propertyKey
                                         : n > 0 && INQ_txt_FindSubstring(text, len, s.text.data(), n) != 0;
            if (!match || links <= 0) return true;
            // One more than the table holds is enough to note the overflow.
            const int want = std::min<int>(links, kHitMax + 1);
            std::vector<ElementHandle> linked(static_cast<std::size_t>(want));
            MS_ref_ReadLinkList(e, want, 0, linked.data());
            for (const ElementHandle& l : linked) {
                if (l.number == 0) continue;
                x = y = 0;
                INQ_txt_HitPosition(l, x, y);
                if (!AddHit(l, 0, x, y)) return false;
            }
            return true;
        }
        if (n == 0) return false;
        if (k.type == etype::note) {
            std::string text;
            int stored = 0;
            if (!INQ_txt_NoteText(e, text, stored) || !INQ_txt_HitPosition(e, x, y)) return true;
            const int length = static_cast<int>(text.size());
            for (int at = 1, p = 0; at <= length && (p = INQ_txt_FindInText(text.data(), length, s.text.data(), n, at,
                                                                            s.wholeWord)) != 0;
                 at = p + n) {
                if (!AddHit(e, p, x, y)) return false;
            }
        } else if (k.type == etype::instance && k.subtype == 1 && IsMarked(DefinitionOf(e, k))) {
            if (INQ_txt_HitPosition(e, x, y) && !AddHit(e, 0, x, y)) return false;
        }
        return true;
    });
    INQ_txt_SortHits(s.hits, s.count);
    s.found = s.count > 0;
    s.current = s.found ? 1 : 0;
    return s.count;
}

int INQ_txt_Search() {
    // Property hits are the elements a record is attached to: no details.
    if (TEXTSEARCH.propertyMode) TEXTSEARCH.markedCount = 0;
    else INQ_txt_MarkDetails();
    return INQ_txt_CollectHits();
}

bool INQ_txt_NextHit() {
    TextSearch& s = TEXTSEARCH;
    for (int i = std::max<int>(s.current, 0); i < s.count; ++i) {
        if (s.hits[i].handled) continue;
        s.current = static_cast<std::int16_t>(i + 1);
        return true;
    }
    s.current = 0;
    return false;
}

Status INQ_txt_ReplaceOne() {
    TextSearch& s = TEXTSEARCH;
    if (s.current < 1 || s.current > s.count || s.propertyMode) return 1;
    const int index = s.current - 1;
    TextHit& hit = s.hits[index];
    if (hit.handled || hit.position <= 0 || s.text.empty()) return 1;
    ElementHandle h{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), hit.element};
    std::string text;
    int stored = 0;
    // A note holding more than a note is written with is left alone: writing
    // back its first characters would lose the rest.
    if (!INQ_txt_NoteText(h, text, stored) || stored > kNoteTextMax) return 1;
    if (!SameTextAt(text, hit.position, s.text)) return 1;
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t len = 0;
    Status err = 1;
    MS_note_FormatText(pos, style, len, nullptr, h, err);
    if (err != 0) return 1;
    // The table changes only once the note is written.
    TextHit hits[kHitMax];
    std::copy(s.hits, s.hits + s.count, hits);
    const std::string replacement = s.emptyReplacement ? std::string() : s.replacement;
    if (!INQ_txt_ReplaceHit(text, hits, s.count, index, static_cast<int>(s.text.size()), replacement)) return 1;
    err = 0;
    MS_note_StoreNote(2, pos, style, static_cast<int>(text.size()),
                      reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
    if (err != 0) return err;
    std::copy(hits, hits + s.count, s.hits);
    s.handled = static_cast<std::int16_t>(std::count_if(s.hits, s.hits + s.count, [](const TextHit& t) {
        return t.handled != 0;
    }));
    INQ_txt_NextHit();
    return 0;
}

Status INQ_txt_ReplaceRest(int& replaced, int& refused) {
    TextSearch& s = TEXTSEARCH;
    replaced = refused = 0;
    if (s.current < 1 || s.hits[s.current - 1].handled) INQ_txt_NextHit();
    while (s.current >= 1) {
        const Status st = INQ_txt_ReplaceOne();
        if (st == 0) {
            ++replaced;
            continue;
        }
        if (st != 1) return st;
        ++refused;
        s.hits[s.current - 1].handled = 1;
        ++s.handled;
        INQ_txt_NextHit();
    }
    return 0;
}
