// platform/gdi.cpp — the printer and picture layer stand-in: device contexts
// that record their calls as picture records, printer pages and the
// clipboard written as record files, the cancel dialog and its messages.
#include "platform/gdi.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "common/le.h"
#include "platform/regist.h"
#include "platform/uifrm.h"

namespace {

// Metafile and printer contexts collect records; a screen context serves for asking measurements
// and records nothing.
enum class DcKind { metafile, printer, screen };

struct Dc {
    DcKind kind = DcKind::metafile;
    std::vector<std::uint8_t> records;
    std::vector<GdiHandle> slots;  // record file object table: slot -> object, 0 free
    // The longest the table has been. It goes into the file header as the object count, so it must
    // not shrink when a slot is freed.
    std::size_t slotsMax = 0;
    // The handles selected now, 0 until a first selection. An object named here cannot be deleted.
    GdiHandle pen = 0, brush = 0;
    GdiAbortProc abortProc = nullptr;
    bool inDoc = false, inPage = false;
    std::string docName;
    bool landscape = false;  // a printer page laid across: its width and height exchanged
};

// A pen or a brush as it was asked for. It belongs to no context; each context that selects it
// records its creation separately.
struct Object {
    bool pen = true;
    int style = 0, width = 0;
    GdiColour colour = 0;
    bool stock = false;
};

struct Picture {
    std::vector<std::uint8_t> records;
    int objects = 0;
    int extentX = 0, extentY = 0;
};

struct Dialog {
    GdiDialogProc proc = nullptr;
    std::string title;
    std::map<int, std::string> items;
};

// All zero until PF_gdi_SetScreen is called; a width of 0 pixels means there is no screen.
struct Screen {
    double widthMm = 0, heightMm = 0;
    int widthPx = 0, heightPx = 0, pens = 0;
};

struct Layer {
    // One counter numbers contexts, objects, pictures and dialogs alike, so a handle of one kind
    // is not found in the map of another. It starts at 1 because 0 means failure or no object.
    GdiHandle next = 1;
    std::map<GdiHandle, Dc> dcs;
    std::map<GdiHandle, Object> objects;
    std::map<GdiHandle, Picture> pictures;
    std::map<GdiHandle, Dialog> dialogs;
    std::deque<GdiMessage> messages;
    GdiHandle stock[2] = {0, 0};
    Screen screen;
    std::vector<std::string> printed;
    bool clipboardOpen = false;
    std::string clipboardFile;
};

Layer& layer() {
    static Layer l;
    return l;
}

// The pointer stays good while other contexts are added, since map entries do not move, but not
// after this context is released.
Dc* dcOf(GdiHandle h) {
    auto it = layer().dcs.find(h);
    return it == layer().dcs.end() ? nullptr : &it->second;
}

// Values out of range stop at the limit instead of wrapping: 40000 becomes 32767, not a negative
// coordinate.
std::int16_t clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

void putWord(std::vector<std::uint8_t>& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w & 255));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
}

void putLong(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putWord(out, static_cast<std::uint16_t>(v & 0xFFFF));
    putWord(out, static_cast<std::uint16_t>(v >> 16));
}

// One record: its size in words (with the three words of size and
// function), the function, the parameter words, then any bytes (padded to a word).
void record(Dc& dc, std::uint16_t function, const std::vector<std::uint16_t>& words,
            const std::vector<std::uint8_t>& bytes = {}) {
    // Returning here lets the setters treat all contexts alike.
    if (dc.kind == DcKind::screen) return;
    // The size counts 16-bit words, its own two included. Two parameter words make 3 + 2 = 5; 41
    // trailing bytes count as 21 words, and the zero byte added below makes that true.
    const std::size_t size = 3 + words.size() + (bytes.size() + 1) / 2;
    putLong(dc.records, static_cast<std::uint32_t>(size));
    putWord(dc.records, function);
    for (const std::uint16_t w : words) putWord(dc.records, w);
    dc.records.insert(dc.records.end(), bytes.begin(), bytes.end());
    if (bytes.size() % 2) dc.records.push_back(0);
}

std::uint16_t w16(std::int64_t v) { return static_cast<std::uint16_t>(clamp16(v)); }

// The object's slot in the context's table, made (its creation recorded) on first use.
std::uint16_t slotOf(Dc& dc, GdiHandle object) {
    // The handle must not be 0, which would match a free slot.
    for (std::size_t i = 0; i < dc.slots.size(); ++i)
        if (dc.slots[i] == object) return static_cast<std::uint16_t>(i);
    // The lowest free slot is taken, because a reader of the file also gives each created object
    // the lowest free index. The numbers used by later select and delete records depend on both
    // sides agreeing.
    std::size_t free = 0;
    while (free < dc.slots.size() && dc.slots[free] != 0) ++free;
    if (free == dc.slots.size()) dc.slots.push_back(0);
    dc.slots[free] = object;
    dc.slotsMax = std::max(dc.slotsMax, dc.slots.size());
    // The object must exist, as the lookup would otherwise add a default one. PF_gdi_SelectObject
    // checks this, and PF_gdi_StartPage passes selected handles, which cannot have been deleted.
    const Object& o = layer().objects[object];
    if (o.pen)
        record(dc, gdirec::createPen, {static_cast<std::uint16_t>(o.style), w16(o.width), 0,
                                       static_cast<std::uint16_t>(o.colour & 0xFFFF), static_cast<std::uint16_t>(o.colour >> 16)});
    else
        record(dc, gdirec::createBrush, {static_cast<std::uint16_t>(o.style), static_cast<std::uint16_t>(o.colour & 0xFFFF),
                                         static_cast<std::uint16_t>(o.colour >> 16), 0});
    return static_cast<std::uint16_t>(free);
}

// Takes a setting only when the entire text is a decimal number from 1 to 99999. "300" is
// accepted; "300dpi", "0" and an empty value give the fallback.
int setting(const char* key, int fallback) {
    const char* v = C_regist_GetKey(key);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == '\0' && n > 0 && n < 100000 ? static_cast<int>(n) : fallback;
}

// The printer's page in millimetres (setting "WxH", default A4) and dots per inch.
void printerPage(double& w, double& h, int& dpi) {
    w = 210;
    h = 297;
    if (const char* v = C_regist_GetKey("KVDRAFT_PRINTER_PAGE")) {
        double a = 0, b = 0;
        char extra = 0;
        // The extra character catches trailing text: "297x420" converts two items and is taken,
        // "297x420mm" converts three and leaves A4. Width and height are replaced together or not
        // at all.
        if (std::sscanf(v, "%lfx%lf%c", &a, &b, &extra) == 2 && a > 0 && b > 0 && a < 10000 && b < 10000) {
            w = a;
            h = b;
        }
    }
    dpi = setting("KVDRAFT_PRINTER_DPI", 300);
}

int maxRecordWords(const std::vector<std::uint8_t>& records) {
    // Three words is the smallest record there can be, one without parameters.
    std::uint32_t most = 3;
    for (std::size_t at = 0; at + 6 <= records.size();) {
        const std::uint32_t size = le::u32(records.data() + at);
        // A smaller size cannot be a record, and a size of 0 would keep the loop in the same place
        // for ever.
        if (size < 3) break;
        most = std::max(most, size);
        // Sizes are in words, the position is in bytes.
        at += 2 * static_cast<std::size_t>(size);
    }
    return static_cast<int>(most);
}

// Writes bytes to a file of its own: created new (never through a planted
// link) or, for a named clipboard file, replaced in place.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, bool exclusive) {
    // With O_EXCL a name already taken fails with EEXIST, which PF_gdi_EndPage relies on to try
    // its next number. O_TRUNC instead empties the file that is there.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size();
    // Closing can report a write error that came late, so it counts as part of the write. A file
    // that is not complete is removed.
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Builds a complete file in memory: a 22-byte leading header with the frame and scale, the 18-byte
// standard header, then the records and an end record. The records passed must be whole, without
// an end record of their own.
std::vector<std::uint8_t> PF_gdi_RecordFile(const std::vector<std::uint8_t>& records, int objects, int left, int top,
                                            int right, int bottom, int unitsPerInch) {
    std::vector<std::uint8_t> out;
    putLong(out, 0x9AC6CDD7u);
    putWord(out, 0);
    putWord(out, w16(left));
    putWord(out, w16(top));
    putWord(out, w16(right));
    putWord(out, w16(bottom));
    putWord(out, static_cast<std::uint16_t>(std::clamp(unitsPerInch, 1, 65535)));
    putLong(out, 0);
    std::uint16_t sum = 0;
    // The check word is the exclusive or of the ten words before it, so it has to be computed
    // after they are all in place.
    for (std::size_t i = 0; i < 20; i += 2) sum ^= le::u16(out.data() + i);
    putWord(out, sum);
    // The end record goes onto a copy, leaving the caller's records as they were.
    std::vector<std::uint8_t> body = records;
    putLong(body, 3);
    putWord(body, gdirec::eof);
    putWord(out, 1);       // a picture in memory
    putWord(out, 9);       // header words
    putWord(out, 0x0300);  // version
    // The length in words covers the standard header and the body but not the leading header: with
    // no records at all it is 9 + 3 = 12.
    putLong(out, static_cast<std::uint32_t>(9 + body.size() / 2));
    putWord(out, static_cast<std::uint16_t>(objects));
    // Measured on the body with its end record, so it is at least 3.
    putLong(out, static_cast<std::uint32_t>(maxRecordWords(body)));
    putWord(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

GdiHandle PF_gdi_CreateMetafileDC() {
    const GdiHandle h = layer().next++;
    layer().dcs[h] = Dc{};
    return h;
}

// Turns the context into a picture and gives up the context: its handle is unknown afterwards, and
// the caller then owns the picture's handle. Contexts of other kinds are refused and left as they
// are.
GdiHandle PF_gdi_CloseMetafile(GdiHandle dc) {
    Dc* d = dcOf(dc);
    if (!d || d->kind != DcKind::metafile) return 0;
    const GdiHandle h = layer().next++;
    // The records are moved, not copied, which is fine as the context is erased next. The slot
    // high-water mark becomes the picture's object count.
    layer().pictures[h] = Picture{std::move(d->records), static_cast<int>(d->slotsMax)};
    layer().dcs.erase(dc);
    return h;
}

// The pointer is good until the picture is deleted or handed to PF_gdi_SetClipboardPicture, which
// erases it.
const std::vector<std::uint8_t>* PF_gdi_MetafileRecords(GdiHandle metafile) {
    auto it = layer().pictures.find(metafile);
    return it == layer().pictures.end() ? nullptr : &it->second.records;
}

int PF_gdi_DeleteMetafile(GdiHandle metafile) { return layer().pictures.erase(metafile) ? 1 : 0; }

// Nothing is opened or looked up: any driver and device that are not empty give a context. The
// third argument is ignored.
GdiHandle PF_gdi_CreatePrinterDC(const std::string& driver, const std::string& device, const std::string&) {
    if (driver.empty() || device.empty()) return 0;
    const GdiHandle h = layer().next++;
    Dc dc;
    dc.kind = DcKind::printer;
    layer().dcs[h] = dc;
    return h;
}

int PF_gdi_DefaultPrinter(char* out, int size) {
    if (!out || size <= 0) return 0;
    const char* v = C_regist_GetKey("KVDRAFT_PRINTER");
    std::snprintf(out, static_cast<std::size_t>(size), "%s", v && *v ? v : "Printer,kvprint,FILE:");
    // The length of what was stored, so a name cut to fit the buffer reports the shorter length.
    return static_cast<int>(std::strlen(out));
}

namespace {
std::string g_chosenPrinter;

// A printer line is "device,driver,port": a device that is not empty and at least two commas.
// "Printer,kvprint,FILE:" passes; "Printer,kvprint" and ",kvprint,FILE:" do not.
bool printerLine(const std::string& line) {
    const std::size_t a = line.find(',');
    return a != std::string::npos && a > 0 && line.find(',', a + 1) != std::string::npos;
}
}  // namespace

// The default printer comes first, then the entries of the list setting in their order. Malformed
// entries and exact repeats are dropped, so the result may be empty.
void PF_gdi_Printers(std::vector<std::string>& printers) {
    printers.clear();
    char line[256];
    PF_gdi_DefaultPrinter(line, sizeof line);
    if (printerLine(line)) printers.emplace_back(line);
    const char* more = C_regist_GetKey("KVDRAFT_PRINTERS");
    const std::string list = more ? more : "";
    std::size_t start = 0;
    // A start equal to the size is allowed: it is the empty entry after a closing ';', which
    // printerLine rejects. "A,b,c;;D,e,f" gives two printers.
    while (start <= list.size()) {
        const std::size_t semi = list.find(';', start);
        const std::string entry = list.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (printerLine(entry) && std::find(printers.begin(), printers.end(), entry) == printers.end())
            printers.push_back(entry);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
}

// A malformed line clears the choice, and PF_gdi_CurrentPrinter goes back to the default.
void PF_gdi_SetPrinter(const std::string& printer) { g_chosenPrinter = printerLine(printer) ? printer : ""; }

std::string PF_gdi_CurrentPrinter() {
    if (!g_chosenPrinter.empty()) return g_chosenPrinter;
    char line[256];
    PF_gdi_DefaultPrinter(line, sizeof line);
    return line;
}

GdiHandle PF_gdi_GetScreenDC() {
    if (layer().screen.widthPx <= 0) return 0;
    const GdiHandle h = layer().next++;
    Dc dc;
    dc.kind = DcKind::screen;
    layer().dcs[h] = dc;
    return h;
}

int PF_gdi_SetOrientation(GdiHandle h, int orientation) {
    Dc* dc = dcOf(h);
    // Not while a page is open: PF_gdi_EndPage writes the page's frame from this flag, and the
    // drawing already recorded was laid out for the other shape.
    if (!dc || dc->kind != DcKind::printer || dc->inPage || (orientation != 1 && orientation != 2)) return 0;
    dc->landscape = orientation == 2;
    return 1;
}

// Records not yet written as a page or closed into a picture are lost with the context.
int PF_gdi_ReleaseDC(GdiHandle dc) { return layer().dcs.erase(dc) ? 1 : 0; }
int PF_gdi_DeleteDC(GdiHandle dc) { return layer().dcs.erase(dc) ? 1 : 0; }

int PF_gdi_GetDeviceCaps(GdiHandle h, GdiCap cap) {
    const Dc* dc = dcOf(h);
    if (!dc) return 0;
    double w = 0, hmm = 0;
    int wpx = 0, hpx = 0, pens = 0, tech = 0;
    if (dc->kind == DcKind::printer) {
        int dpi = 300;
        printerPage(w, hmm, dpi);
        if (dc->landscape) std::swap(w, hmm);
        // Cut to whole dots: A4 at 300 dots per inch is 210 / 25.4 * 300 = 2480 by 3507.
        // PF_gdi_EndPage computes its frame in the same way, and the two must stay in step for a
        // drawing scaled to these values to fill the page.
        wpx = static_cast<int>(w / 25.4 * dpi);
        hpx = static_cast<int>(hmm / 25.4 * dpi);
        pens = 256;
        tech = kGdiTechRasterPrinter;
    } else {
        // A metafile context has no size of its own and reports the screen's, read afresh on every
        // call; only the technology differs.
        const Screen& s = layer().screen;
        w = s.widthMm;
        hmm = s.heightMm;
        wpx = s.widthPx;
        hpx = s.heightPx;
        pens = s.pens;
        tech = dc->kind == DcKind::screen ? kGdiTechRasterDisplay : kGdiTechMetafile;
    }
    switch (cap) {
    case GdiCap::technology: return tech;
    case GdiCap::horzSizeMm: return static_cast<int>(w);
    case GdiCap::vertSizeMm: return static_cast<int>(hmm);
    case GdiCap::horzRes: return wpx;
    case GdiCap::vertRes: return hpx;
    case GdiCap::numPens: return pens;
    case GdiCap::rasterCaps: return kGdiRasterStretchDib;
    case GdiCap::polygonCaps: return kGdiPolygonCap;
    }
    return 0;
}

int PF_gdi_PrintDialog(GdiPrintSetup& setup) {
    {
        // The printer in use, as the last print set-up chose it.
        const std::string l = PF_gdi_CurrentPrinter().substr(0, 64);
        // For "Printer,kvprint,FILE:" the commas are at 7 and 15, which gives the device
        // "Printer", the driver "kvprint" and the port "FILE:".
        const std::size_t a = l.find(','), b = a == std::string::npos ? a : l.find(',', a + 1);
        // Only the first 64 characters of the line are looked at, so a long one may lose its
        // second comma and end here, before any question is asked.
        if (b == std::string::npos) return 0;
        setup.device = l.substr(0, a);
        setup.driver = l.substr(a + 1, b - a - 1);
        setup.port = l.substr(b + 1);
        setup.haveNames = true;
    }
    const std::string text = "Print the plot on " + setup.device + " (" + setup.port + ")?";
    // No and Cancel have the same result. The names in setup are filled in by then, but no context
    // is made.
    if (UI_uiapi_MessageBox(0, "Print", text.c_str(), UI_BUTTONS_YES_NO_CANCEL) != UI_BUTTON_YES) return 0;
    setup.dc = PF_gdi_CreatePrinterDC(setup.driver, setup.device, setup.port);
    return setup.dc ? 1 : 0;
}

int PF_gdi_SetMapMode(GdiHandle h, int mode) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    // The mode is only recorded, not kept in the context. The result is 1 for success and not the
    // previous mode, and the other setters below follow this pattern.
    record(*dc, gdirec::setMapMode, {static_cast<std::uint16_t>(mode)});
    return 1;
}

int PF_gdi_SetWindowOrg(GdiHandle h, int x, int y) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    // The record format stores parameters last first, so y comes before x. The same holds for the
    // extent, the arc and the bitmap.
    record(*dc, gdirec::setWindowOrg, {w16(y), w16(x)});
    return 1;
}

int PF_gdi_SetWindowExt(GdiHandle h, int x, int y) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    record(*dc, gdirec::setWindowExt, {w16(y), w16(x)});
    return 1;
}

int PF_gdi_SetBkColor(GdiHandle h, GdiColour c) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    // A colour takes two words, the low one first.
    record(*dc, gdirec::setBkColor, {static_cast<std::uint16_t>(c & 0xFFFF), static_cast<std::uint16_t>(c >> 16)});
    return 1;
}

int PF_gdi_SetBkMode(GdiHandle h, int mode) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    record(*dc, gdirec::setBkMode, {static_cast<std::uint16_t>(mode)});
    return 1;
}

int PF_gdi_SetRop2(GdiHandle h, int mode) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    record(*dc, gdirec::setRop2, {static_cast<std::uint16_t>(mode)});
    return 1;
}

int PF_gdi_SetPolyFillMode(GdiHandle h, int mode) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    record(*dc, gdirec::setPolyFillMode, {static_cast<std::uint16_t>(mode)});
    return 1;
}

int PF_gdi_SetStretchBltMode(GdiHandle h, int mode) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    record(*dc, gdirec::setStretchBltMode, {static_cast<std::uint16_t>(mode)});
    return 1;
}

GdiHandle PF_gdi_GetStockObject(int which) {
    if (which < 0 || which > 1) return 0;
    // A reference into the layer, so that the handle made below is remembered and later calls
    // return the same one. Index 0 is the empty pen, 1 the empty brush.
    GdiHandle& h = layer().stock[which];
    if (!h) {
        h = layer().next++;
        Object o;
        o.pen = which == 0;
        o.style = which == 0 ? kGdiPenNull : kGdiBrushNull;
        o.stock = true;
        layer().objects[h] = o;
    }
    return h;
}

GdiHandle PF_gdi_CreatePen(int style, int width, GdiColour colour) {
    const GdiHandle h = layer().next++;
    // Nothing is recorded yet, as no context is known; slotOf does that when the object is first
    // selected in one.
    layer().objects[h] = Object{true, style, width, colour, false};
    return h;
}

GdiHandle PF_gdi_CreateSolidBrush(GdiColour colour) {
    const GdiHandle h = layer().next++;
    layer().objects[h] = Object{false, kGdiBrushSolid, 0, colour, false};
    return h;
}

GdiHandle PF_gdi_SelectObject(GdiHandle h, GdiHandle object) {
    Dc* dc = dcOf(h);
    auto it = layer().objects.find(object);
    // The 0 returned for an unknown handle is also what the first selection of a pen or brush
    // returns, when there was none before.
    if (!dc || it == layer().objects.end()) return 0;
    // The object's own type decides which selection it replaces; the other one is untouched.
    GdiHandle& current = it->second.pen ? dc->pen : dc->brush;
    const GdiHandle before = current;
    current = object;
    // slotOf runs before record adds anything, so the creation record of a new object stands ahead
    // of the record that selects it.
    if (dc->kind != DcKind::screen) record(*dc, gdirec::selectObject, {slotOf(*dc, object)});
    return before;
}

int PF_gdi_DeleteObject(GdiHandle object) {
    auto it = layer().objects.find(object);
    if (it == layer().objects.end() || it->second.stock) return 0;
    for (auto& [h, dc] : layer().dcs) {
        if (dc.pen == object || dc.brush == object) return 0;  // still selected: refused
        for (std::size_t i = 0; i < dc.slots.size(); ++i)
            if (dc.slots[i] == object) {
                // The record names the slot and not the handle. Clearing the slot right after
                // makes it available to the next object, just as a reader of the file will treat
                // it.
                record(dc, gdirec::deleteObject, {static_cast<std::uint16_t>(i)});
                dc.slots[i] = 0;
            }
    }
    layer().objects.erase(it);
    return 1;
}

namespace {

int points(GdiHandle h, std::uint16_t function, const std::int32_t* xy, int count) {
    Dc* dc = dcOf(h);
    // The limit keeps the count well inside one 16-bit word.
    if (!dc || !xy || count < 1 || count > 16000) return 0;
    // The count, then x and y of each point in the given order: two points make five parameter
    // words and a record of eight.
    std::vector<std::uint16_t> words{static_cast<std::uint16_t>(count)};
    for (int i = 0; i < 2 * count; ++i) words.push_back(w16(xy[i]));
    record(*dc, function, words);
    return 1;
}

}  // namespace

int PF_gdi_Polyline(GdiHandle dc, const std::int32_t* xy, int count) { return points(dc, gdirec::polyline, xy, count); }
int PF_gdi_Polygon(GdiHandle dc, const std::int32_t* xy, int count) { return points(dc, gdirec::polygon, xy, count); }

int PF_gdi_Arc(GdiHandle h, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    Dc* dc = dcOf(h);
    if (!dc) return 0;
    record(*dc, gdirec::arc, {w16(ye), w16(xe), w16(ys), w16(xs), w16(bottom), w16(right), w16(top), w16(left)});
    return 1;
}

int PF_gdi_StretchDib(GdiHandle h, int x, int y, int w, int ht, int sx, int sy, int sw, int sh,
                      const std::vector<std::uint8_t>& bits, const std::vector<std::uint8_t>& info, std::uint32_t rop) {
    Dc* dc = dcOf(h);
    // 40 bytes is the size of a standard bitmap information header, and less than that cannot
    // describe the bits.
    if (!dc || info.size() < 40) return 0;
    // The header with any colour table and the pixel bits form one block at the end of the record,
    // in this order.
    std::vector<std::uint8_t> dib = info;
    dib.insert(dib.end(), bits.begin(), bits.end());
    record(*dc, gdirec::stretchDib,
           {static_cast<std::uint16_t>(rop & 0xFFFF), static_cast<std::uint16_t>(rop >> 16), 0, w16(sh), w16(sw),
            w16(sy), w16(sx), w16(ht), w16(w), w16(y), w16(x)},
           dib);
    return sh;
}

int PF_gdi_SetAbortProc(GdiHandle h, GdiAbortProc proc) {
    Dc* dc = dcOf(h);
    if (!dc || dc->kind != DcKind::printer) return kGdiStatusError;
    // Only stored here. PF_gdi_EndPage is where it is called, so a print can be stopped once per
    // page and not while a page is being drawn.
    dc->abortProc = proc;
    return 1;
}

int PF_gdi_StartDoc(GdiHandle h, const std::string& name) {
    Dc* dc = dcOf(h);
    if (!dc || dc->kind != DcKind::printer) return kGdiStatusError;
    // Nothing is written for the document itself; files appear one per page.
    dc->inDoc = true;
    dc->docName = name;
    return 1;
}

int PF_gdi_StartPage(GdiHandle h) {
    Dc* dc = dcOf(h);
    if (!dc || dc->kind != DcKind::printer || !dc->inDoc) return kGdiStatusError;
    // Every page is a file of its own: the selected objects are made again in it.
    dc->records.clear();
    // Without an empty table slotOf would find the old slots and the new file would select objects
    // it never creates. Clearing the records also drops the map mode, window and colours, which
    // the caller must set again on each page.
    dc->slots.clear();
    dc->slotsMax = 0;
    dc->inPage = true;
    if (dc->pen) record(*dc, gdirec::selectObject, {slotOf(*dc, dc->pen)});
    if (dc->brush) record(*dc, gdirec::selectObject, {slotOf(*dc, dc->brush)});
    return 1;
}

int PF_gdi_EndPage(GdiHandle h) {
    Dc* dc = dcOf(h);
    if (!dc || dc->kind != DcKind::printer || !dc->inPage) return kGdiStatusError;
    // Cleared before anything can fail, so a page is ended once whatever the outcome.
    dc->inPage = false;
    // An answer of 0 cancels: the page is thrown away and the document closed, so a following
    // PF_gdi_EndDoc returns an error. Pages written before stay on disk.
    if (dc->abortProc && dc->abortProc(h, 0) == 0) {
        dc->inDoc = false;
        return kGdiStatusUserAbort;
    }
    double w = 0, hmm = 0;
    int dpi = 300;
    printerPage(w, hmm, dpi);
    if (dc->landscape) std::swap(w, hmm);
    const std::vector<std::uint8_t> file =
        PF_gdi_RecordFile(dc->records, static_cast<int>(dc->slotsMax), 0, 0, static_cast<int>(w / 25.4 * dpi),
                          static_cast<int>(hmm / 25.4 * dpi), dpi);
    const char* stemSetting = C_regist_GetKey("KVDRAFT_PRINTER_PAGES");
    const std::string stem = stemSetting && *stemSetting ? stemSetting : "kvprint";
    // Tries kvprint0.wmf, kvprint1.wmf and so on until a name is free. Files of earlier runs are
    // kept and make the numbering go on after them.
    for (int i = 0; i < 10000; ++i) {
        const std::string name = stem + std::to_string(i) + ".wmf";
        if (writeFile(name, file, true)) {
            layer().printed.push_back(name);
            return 1;
        }
        // Any other failure would most likely repeat with the next name, so the search stops.
        if (errno != EEXIST) return kGdiStatusOutOfDisk;
    }
    return kGdiStatusOutOfDisk;
}

int PF_gdi_EndDoc(GdiHandle h) {
    Dc* dc = dcOf(h);
    if (!dc || dc->kind != DcKind::printer || !dc->inDoc) return kGdiStatusError;
    dc->inDoc = false;
    return 1;
}

// Grows over all documents, in the order written, until PF_gdi_Reset.
const std::vector<std::string>& PF_gdi_PrintedPages() { return layer().printed; }

int PF_gdi_OpenClipboard(GdiHandle, const std::string& file) {
    // Opening does not nest: a second call is refused until PF_gdi_CloseClipboard. The file name
    // is only remembered here.
    if (layer().clipboardOpen || file.empty()) return 0;
    layer().clipboardOpen = true;
    layer().clipboardFile = file;
    return 1;
}

// Only tells whether the clipboard is open; the file is not touched before a picture is set.
int PF_gdi_EmptyClipboard() { return layer().clipboardOpen ? 1 : 0; }

// Writes the picture to the clipboard file and takes it over: once past the first check, its
// handle is gone even if writing fails. When refused at that check the caller still owns it. The
// first argument is ignored.
int PF_gdi_SetClipboardPicture(int, int xExtent, int yExtent, GdiHandle metafile) {
    auto it = layer().pictures.find(metafile);
    if (!layer().clipboardOpen || it == layer().pictures.end()) return 0;
    // The picture's frame: its window extent, read from its records.
    int ex = xExtent, ey = yExtent;
    const auto& r = it->second.records;
    for (std::size_t at = 0; at + 6 <= r.size();) {
        const std::uint32_t size = le::u32(r.data() + at);
        if (size < 3) break;
        // Used only when the caller gave no extent, and the first one found that is not zero wins.
        // The words are stored y first, and a size of at least 5 ensures both are there.
        if (le::u16(r.data() + at + 4) == gdirec::setWindowExt && size >= 5 && ex == 0 && ey == 0) {
            ey = le::s16(r.data() + at + 6);
            ex = le::s16(r.data() + at + 8);
        }
        at += 2 * static_cast<std::size_t>(size);
    }
    const int mm = layer().screen.widthPx > 0 ? static_cast<int>(layer().screen.widthMm) : 0;
    // The scale makes the picture as wide as the screen: an extent of 1000 on a screen of 254 mm
    // is 1000 / 10 = 100 units per inch. Without a screen 100 is assumed.
    const int perInch = mm > 0 ? static_cast<int>(ex / (mm / 25.4) + 0.5) : 100;
    const auto file = PF_gdi_RecordFile(r, it->second.objects, 0, 0, ex, ey, perInch);
    const bool ok = writeFile(layer().clipboardFile, file, false);
    layer().pictures.erase(it);
    return ok ? 1 : 0;
}

int PF_gdi_CloseClipboard() {
    const bool open = layer().clipboardOpen;
    layer().clipboardOpen = false;
    layer().clipboardFile.clear();
    return open ? 1 : 0;
}

GdiHandle PF_gdi_CreateCancelDialog(GdiHandle, GdiDialogProc proc) {
    const GdiHandle h = layer().next++;
    // Stored before the procedure runs, because the procedure gets the handle and may already set
    // texts with it, while the creator does not have it yet.
    layer().dialogs[h] = Dialog{proc, "", {}};
    if (proc) proc(h, kGdiMessageInit);
    return h;
}

int PF_gdi_SetWindowText(GdiHandle window, const std::string& text) {
    auto it = layer().dialogs.find(window);
    if (it == layer().dialogs.end()) return 0;
    it->second.title = text;
    return 1;
}

int PF_gdi_SetDialogItemText(GdiHandle dialog, int item, const std::string& text) {
    auto it = layer().dialogs.find(dialog);
    if (it == layer().dialogs.end()) return 0;
    it->second.items[item] = text;
    return 1;
}

std::string PF_gdi_DialogItemText(GdiHandle dialog, int item) {
    auto it = layer().dialogs.find(dialog);
    if (it == layer().dialogs.end()) return {};
    auto t = it->second.items.find(item);
    return t == it->second.items.end() ? std::string() : t->second;
}

int PF_gdi_DestroyWindow(GdiHandle window) {
    // Messages still waiting for this window go too, so PF_gdi_PeekMessage cannot return one for a
    // dialog that no longer exists.
    std::erase_if(layer().messages, [window](const GdiMessage& m) { return m.window == window; });
    return layer().dialogs.erase(window) ? 1 : 0;
}

// Takes the oldest message off the queue. With an empty queue it returns 0 at once without waiting
// and leaves message unchanged.
int PF_gdi_PeekMessage(GdiMessage& message) {
    if (layer().messages.empty()) return 0;
    message = layer().messages.front();
    layer().messages.pop_front();
    return 1;
}

int PF_gdi_IsDialogMessage(GdiHandle dialog, const GdiMessage& message) {
    auto it = layer().dialogs.find(dialog);
    if (it == layer().dialogs.end() || message.window != dialog) return 0;
    // Delivery happens here, when the caller passes on a message it has peeked. A dialog without a
    // procedure still counts its message as handled.
    if (it->second.proc) it->second.proc(dialog, message.message);
    return 1;
}

// Only queues the command. The dialog hears of it when the program next peeks and passes it to
// PF_gdi_IsDialogMessage.
void PF_gdi_PostCommand(GdiHandle dialog) { layer().messages.push_back({dialog, kGdiMessageCommand}); }

void PF_gdi_SetScreen(double widthMm, double heightMm, int widthPx, int heightPx, int pens) {
    // Replaces all values at once, and contexts that exist already report the new ones.
    layer().screen = Screen{widthMm, heightMm, widthPx, heightPx, pens};
}

void PF_gdi_Reset() {
    // Drops everything, including the handle counter, which starts at 1 again. Handles kept from
    // before may then name new things and must not be used.
    layer() = Layer{};
    g_chosenPrinter.clear();
}
