// platform/clip.cpp — the clipboard: its snapshot of data by format, text and image conversion,
// and its source.
#include "platform/clip.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/path.h"

namespace {

// Holds clipboard data as bytes keyed by format number, in one static board. Opening copies what
// is in view into a snapshot, which serves reads until the close; setters change only the
// program's own contents, so an open snapshot does not move. An installed source hides the own
// contents while it offers data. The rest prepares data: loading a BMP or metafile, building an
// 8-bit image and turning UTF-8 text into Latin-1.
struct Clipboard {
    ClipContents own;        // our own clipboard
    ClipContents snapshot;   // taken at the open
    bool open = false;
    int owner = 0;
    // Borrowed: the object must stay alive until another source or null is set.
    const ClipSource* source = nullptr;
    ClipImageReducer reducer = nullptr;
};
Clipboard& board() {
    static Clipboard b;
    return b;
}

// The largest file the script line puts on the clipboard.
constexpr std::uintmax_t kClipFileMax = 256u << 20;

// Gives 0 beyond the end, so tests on a short file's header fail without bounds checks of their
// own.
std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return at + 4 <= d.size() ? static_cast<std::uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24) : 0;
}
std::uint16_t u16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return at + 2 <= d.size() ? static_cast<std::uint16_t>(d[at] | d[at + 1] << 8) : 0;
}
void put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::vector<std::uint8_t>& d, std::size_t at, std::uint16_t v) {
    d[at] = static_cast<std::uint8_t>(v);
    d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// What is in view now: the source's contents when it holds any, else ours.
ClipContents current() {
    Clipboard& b = board();
    if (b.source && b.source->read) {
        ClipContents c;
        b.source->read(c);
        if (!c.data.empty()) return c;
    }
    return b.own;
}

}  // namespace

// Does not nest: a second open returns 0 even for the same owner and keeps the first snapshot.
int PF_clip_Open(int owner) {
    Clipboard& b = board();
    if (b.open) return 0;
    b.snapshot = current();
    b.open = true;
    b.owner = owner;
    return 1;
}

int PF_clip_Close() {
    Clipboard& b = board();
    if (!b.open) return 0;
    b.open = false;
    // Frees the snapshot, and with it the data behind pointers from PF_clip_GetData.
    b.snapshot = ClipContents{};
    return 1;
}

bool PF_clip_IsOpen() { return board().open; }

// While open, answers from the snapshot and so agrees with PF_clip_GetData. While closed, it asks
// the source for its format list without reading data; the own contents count only when that
// yields no formats.
bool PF_clip_IsAvailable(int format) {
    Clipboard& b = board();
    if (b.open) return b.snapshot.data.count(format) != 0;
    if (b.source && b.source->formats) {
        std::vector<int> formats;
        b.source->formats(formats);
        if (!formats.empty()) return std::find(formats.begin(), formats.end(), format) != formats.end();
    }
    return b.own.data.count(format) != 0;
}

const std::vector<std::uint8_t>* PF_clip_GetData(int format) {
    Clipboard& b = board();
    if (!b.open) return nullptr;
    auto it = b.snapshot.data.find(format);
    return it == b.snapshot.data.end() ? nullptr : &it->second;
}

void PF_clip_Set(int format, std::vector<std::uint8_t> data) { board().own.data[format] = std::move(data); }

void PF_clip_SetText(const std::string& text) {
    PF_clip_Empty();
    PF_clip_Set(PF_CLIP_TEXT, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void PF_clip_Empty() { board().own = ClipContents{}; }

int PF_clip_LoadFile(const std::string& path, std::string& why) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) {
        why = "the name has no place on this system";
        return -1;
    }
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        why = "it cannot be opened";
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kClipFileMax) {
        why = "it is too large";
        return -1;
    }
    in.seekg(0);
    std::vector<std::uint8_t> d(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(d.data()), size)) {
        why = "it cannot be read";
        return -1;
    }
    // A BMP file is a 14-byte file header followed by the DIB, so only the rest is stored. The own
    // contents are emptied once the type is recognised, which leaves them intact when loading
    // fails.
    if (d.size() > 14 && d[0] == 'B' && d[1] == 'M') {
        PF_clip_Empty();
        PF_clip_Set(PF_CLIP_DIB, std::vector<std::uint8_t>(d.begin() + 14, d.end()));
        return 0;
    }
    // The placeable form puts 22 bytes before the standard header, so the type is read at 22 and
    // the header size at 24. That size is in words: 9 words are the 18 bytes required below. The
    // file is stored whole, prefix included.
    const bool placeable = u32(d, 0) == 0x9AC6CDD7u;
    const std::size_t header = placeable ? 22 : 0;
    const std::uint16_t type = u16(d, header), words = u16(d, header + 2);
    if (d.size() >= header + 18 && (type == 1 || type == 2) && words == 9) {
        PF_clip_Empty();
        PF_clip_Set(PF_CLIP_METAFILE, std::move(d));
        return 0;
    }
    why = "it is neither a BMP file nor a metafile";
    return -1;
}

void PF_clip_SetSource(const ClipSource* source) { board().source = source; }
void PF_clip_SetImageReducer(ClipImageReducer reducer) { board().reducer = reducer; }
ClipImageReducer PF_clip_ImageReducer() { return board().reducer; }

std::vector<std::uint8_t> PF_clip_MakeDib8(std::int32_t width, std::int32_t height, const std::uint8_t* indices,
                                           const std::uint8_t* red, const std::uint8_t* green,
                                           const std::uint8_t* blue, std::int32_t colours) {
    if (width <= 0 || height <= 0 || !indices) return {};
    // Each of the three colour arrays must hold the clamped number of entries, hence at least one.
    colours = std::clamp(colours, 1, 256);
    // Rows are padded to a multiple of 4 bytes: width 5 gives a stride of 8. With height 2 and 16
    // colours the result is 40 + 64 + 16 = 120 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    const std::size_t table = 4 * static_cast<std::size_t>(colours);
    std::vector<std::uint8_t> d(40 + table + stride * static_cast<std::size_t>(height), 0);
    put32(d, 0, 40);
    put32(d, 4, static_cast<std::uint32_t>(width));
    put32(d, 8, static_cast<std::uint32_t>(height));
    put16(d, 12, 1);
    put16(d, 14, 8);
    put32(d, 16, 0);
    put32(d, 20, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
    put32(d, 24, 2835);
    put32(d, 28, 2835);
    put32(d, 32, static_cast<std::uint32_t>(colours));
    put32(d, 36, 0);
    for (std::int32_t i = 0; i < colours; ++i) {
        const std::size_t at = 40 + 4 * static_cast<std::size_t>(i);
        d[at] = blue[i];
        d[at + 1] = green[i];
        d[at + 2] = red[i];
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // DIB rows run bottom up: of three rows, source row 0 lands in the last place.
        std::uint8_t* dst = d.data() + 40 + table + stride * static_cast<std::size_t>(height - 1 - y);
        std::copy(src, src + width, dst);
    }
    return d;
}

std::string PF_clip_Utf8ToLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = c;
        std::size_t n = 1;
        // The lead byte gives the length and the top bits: C3 A9 decodes to E9 and stays one byte,
        // while E2 82 AC decodes to 20AC and becomes a question mark.
        if (c >= 0xF0) code = c & 0x07, n = 4;
        else if (c >= 0xE0) code = c & 0x0F, n = 3;
        else if (c >= 0xC0) code = c & 0x1F, n = 2;
        else if (c >= 0x80) code = 0x110000, n = 1;  // a byte that starts no character
        bool whole = i + n <= utf8.size();
        for (std::size_t k = 1; whole && k < n; ++k) {
            const auto f = static_cast<unsigned char>(utf8[i + k]);
            if ((f & 0xC0) != 0x80) whole = false;
            else code = code << 6 | (f & 0x3F);
        }
        // A broken or cut sequence uses up one byte only, so decoding resumes at the next: C3 41
        // gives ?A.
        if (!whole) code = 0x110000, n = 1;
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += n;
    }
    return out;
}

// Also forgets the source and the reducer and ends an open session.
void PF_clip_Reset() {
    Clipboard& b = board();
    b = Clipboard{};
}
