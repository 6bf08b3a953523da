// raster/dump.cpp — the window image dump: options, numbered names, the
// rendering pass over the interface objects, the TIFF file.
#include "raster/dump.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "defaults/status.h"
#include "platform/file.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "raster/drv.h"
#include "raster/img.h"
#include "raster/tiff.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// lastRequest and count change on every request, also one that fails, while lastFile changes only
// once a dump is finished, so after a failure it still names the file of an earlier dump.
std::string lastRequest, lastFile;
std::int32_t count = 0;

constexpr const char* kOptionSetting = "dump_options";
constexpr const char* kOptionKey = "KVDRAFT_DUMP_OPTIONS";
constexpr const char* kNameSetting = "dump_name";
constexpr const char* kNameKey = "KVDRAFT_DUMP_NAME";
constexpr const char* kDelimiters = " \t,;=";
constexpr const char* kFileKey = "fil";
constexpr const char* kTypeKey = "typ";
// sameStart compares exactly three characters, so each word here, like the two keys above, has to
// be three characters long.
constexpr struct {
    const char* word;
    std::int32_t type;
} kTypeWords[4] = {{"rgb", kDumpRgb}, {"gre", kDumpGrey}, {"neg", kDumpNegative}, {"pal", kDumpPalette}};
constexpr char kSeparator = '.';
constexpr const char* kTiffExtension = ".tif";
constexpr const char* kPictureExtension = ".png";
// The layer's two command texts: the picture's file, then the write.
constexpr const char* kPictureFileCommand = "picture_file %s";
constexpr const char* kPictureWriteCommand = "picture_write %s";
// The command that names a window to the layer's rendering pass.
constexpr const char* kDumpWindowCommand = "dump_window 0x%x";
// The interface objects whose windows the picture is made of: the drawing
// area, the prompt, message and key areas and their neighbours (not the
// split handle, pop-ups, the tablet or the auxiliary pad).
constexpr std::int32_t kDumpedObjects[] = {1, 3, 4, 5, 6, 9, 10};

// A setting of the graphics layer, else of the settings library.
bool setting(const char* layerName, const char* key, std::string& value) {
    if (GW_query_Setting(layerName, value) == GW_OK) return true;
    if (const char* v = C_regist_GetKey(key)) {
        value = v;
        return true;
    }
    return false;
}

// Case counts and the rest of the token does not: "fil", "file" and "filename" all match "fil",
// while "fi" and "File" do not.
bool sameStart(const std::string& token, const char* key) { return token.compare(0, 3, key) == 0 && token.size() >= 3; }

// <base><n><extension>: the numbered names, n from 0.
std::string numbered(const char* extension, const std::string& base, int n) {
    return base + std::to_string(n) + extension;
}

bool exists(const std::string& name) {
    std::string native;
    if (PF_path_ToNative(name, native) != 0) return false;
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as a
    // taken name.
    return ::lstat(native.c_str(), &st) == 0;
}

std::string format(const char* fmt, const std::string& name) {
    // The two characters of %s vanish in the result, so the name's length plus the format's length
    // plus one for the zero is always enough.
    std::vector<char> buf(name.size() + std::strlen(fmt) + 1);
    std::snprintf(buf.data(), buf.size(), fmt, name.c_str());
    return buf.data();
}

// Writes the TIFF on an open replacement: false when the library fails.
bool writeTiff(int fd, const std::string& name, std::int32_t width, std::int32_t height, std::int32_t type,
               const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
               const std::uint8_t* pixels) {
    TIFF* t = RAS_tiff_OpenDescriptor(fd, name.c_str(), "w");
    if (!t) return false;
    const std::uint16_t samples = type == kDumpRgb ? 3 : 1;
    // Grey and negative dumps hold the same pixel bytes; only this tag tells a viewer whether 0
    // means black or white.
    const std::uint16_t photometric = type == kDumpRgb       ? PHOTOMETRIC_RGB
                                      : type == kDumpGrey     ? PHOTOMETRIC_MINISBLACK
                                      : type == kDumpNegative ? PHOTOMETRIC_MINISWHITE
                                                              : PHOTOMETRIC_PALETTE;
    // The && chain stops at the first tag the library refuses. Width and height are cast because
    // TIFFSetField takes variable arguments and reads these tags as 32-bit unsigned values.
    // ROWSPERSTRIP equal to the height puts the whole image into one strip, which is why a single
    // strip write is enough below.
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    if (ok && type == kDumpPalette) {
        // For 8 bits per sample the library reads 256 entries from each of the three arrays. It
        // sizes the colour map by the BITSPERSAMPLE already set, so this step has to follow the
        // tags above.
        std::vector<std::uint16_t> r(256), g(256), b(256);
        for (int i = 0; i < 256; ++i) {
            // TIFF colour maps hold 16-bit values: 0 stays 0, 128 becomes 32896 and 255 becomes
            // 65535.
            r[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(red[i] * 65535 / 255);
            g[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(green[i] * 65535 / 255);
            b[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(blue[i] * 65535 / 255);
        }
        ok = TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const tmsize_t size = static_cast<tmsize_t>(width) * height * samples;
    if (ok) ok = TIFFWriteEncodedStrip(t, 0, const_cast<std::uint8_t*>(pixels), size) >= 0;
    // The flush is checked here because a full disk may show only when buffered data goes out, and
    // the close below reports nothing to this function.
    if (ok) ok = TIFFFlush(t) == 1;
    RAS_tiff_Close(t, nullptr);
    return ok;
}

}  // namespace

// Works in two steps: the text is cut into tokens, then each key is paired with the token after
// it. "file=plot, type grey" gives file, plot, type, grey, and so the name "plot" and the type
// kDumpGrey.
void RAS_dump_ParseOptions(const std::string& text, DumpOptions& o) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(kDelimiters, at);
        if (start == std::string::npos) break;
        const std::size_t end = text.find_first_of(kDelimiters, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? text.size() : end;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // A key needs a token after it; as the last token it is ignored. ++i consumes the value,
        // so a file called "type" is not taken for a key. A later file name replaces an earlier
        // one.
        if (sameStart(tokens[i], kFileKey) && i + 1 < tokens.size()) {
            o.file = tokens[++i];
        } else if (sameStart(tokens[i], kTypeKey) && i + 1 < tokens.size()) {
            const std::string& word = tokens[++i];
            for (const auto& w : kTypeWords)
                if (sameStart(word, w.word)) {
                    o.type = w.type;
                    break;
                }
        }
    }
}

std::string RAS_dump_BaseName(const std::string& name) {
    // The '.' of the file's own name: a directory may hold one too.
    const std::size_t slash = name.find_last_of("/\\");
    // "/out/v1.2/plan.old.tif" gives "/out/v1.2/plan": the search starts after the last slash, so
    // the dot in "v1.2" is passed over, and it stops at the first dot, not the last.
    const std::size_t dot = name.find(kSeparator, slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::int32_t RAS_dump_WriteTiff(const char* file, std::int32_t width, std::int32_t height, std::int32_t type,
                                const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                                const std::uint8_t* pixels, std::string* written) {
    if (!file || !pixels || width <= 0 || height <= 0) return -1;
    const std::string base = RAS_dump_BaseName(file);
    for (int n = 0; n < kDumpNumbers; ++n) {
        const std::string name = numbered(kTiffExtension, base, n);
        std::string native;
        if (PF_path_ToNative(name, native) != 0) break;
        PF_Replacement out;
        const int begun = out.Begin(native, PF_REPLACE_NEW | PF_REPLACE_LINK_ITSELF);
        if (begun == PF_FILE_EXISTS) continue;
        if (begun != PF_FILE_OK) {
            kvdtrdv_status_printf("Window dump: %s cannot be made; nothing was written.\n", name.c_str());
            return -1;
        }
        // A failed write returns before Commit is reached, so an incomplete TIFF is never
        // committed under the name.
        if (!writeTiff(out.fd(), name, width, height, type, red, green, blue, pixels)) {
            kvdtrdv_status_printf("Window dump: the TIFF library cannot write %s; nothing was written.\n", name.c_str());
            return -1;
        }
        const int committed = out.Commit();
        if (committed == PF_FILE_EXISTS) continue;  // made meanwhile: the next number
        if (committed != PF_FILE_OK) {
            kvdtrdv_status_printf("Window dump: %s cannot be written to its end; nothing was written.\n", name.c_str());
            return -1;
        }
        lastFile = name;
        if (written) *written = name;
        return 0;
    }
    kvdtrdv_status_printf("Window dump: every name %s0.tif to %s%d.tif is taken; nothing was written.\n", base.c_str(),
                          base.c_str(), kDumpNumbers - 1);
    return -1;
}

std::int32_t RAS_dump_Request(const char* picture) {
    lastRequest = picture ? picture : "";
    ++count;
    // Null and the empty string both stand for the main picture; lastRequest keeps what was asked
    // for, as empty text.
    const std::string name = picture && *picture ? picture : GW_MAIN_PICTURE;
    std::string text;
    // The option setting alone decides the path: when it is there, a failure on the TIFF path
    // returns -1 and the layer's own picture is not tried.
    if (setting(kOptionSetting, kOptionKey, text)) {
        DumpOptions o;
        RAS_dump_ParseOptions(text, o);
        std::string size;
        int w = 0, h = 0;
        if (GW_pict_GetSizeText(name, size) != GW_OK || std::sscanf(size.c_str(), "%d,%d", &w, &h) != 2 || w <= 0 ||
            h <= 0) {
            kvdtrdv_status_printf("Window dump: the picture %s has no size; nothing was written.\n", name.c_str());
            return -1;
        }
        std::vector<std::uint8_t> rgb;
        const std::int64_t bytes = static_cast<std::int64_t>(w) * h * 3;
        try {
            // A size over the limit is thrown as bad_alloc, so that a refusal and a real lack of
            // memory end in the same message.
            if (!RAS_drv_WithinLimit(bytes)) throw std::bad_alloc();
            rgb.assign(static_cast<std::size_t>(bytes), 0);
        } catch (const std::bad_alloc&) {
            kvdtrdv_status_printf("Window dump: there is no memory for a picture of %d x %d; nothing was written.\n", w, h);
            return -1;
        }
        // The rendering pass: the layer is told the windows of the picture,
        // renders it into the buffer and is updated.
        UIT_obj_Visit(0, RAS_dump_VisitObject, nullptr);
        // The windows have to be named before this call. The result is only kept here and tested
        // after the update, so the layer is updated even when rendering fails.
        const int rendered = GW_pict_Render(name, w, h, rgb.data());
        GW_draw_Update();
        if (rendered != GW_OK) {
            kvdtrdv_status_printf("Window dump: the picture %s cannot be rendered; nothing was written.\n", name.c_str());
            return -1;
        }
        std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
        if (o.type == kDumpRgb) return RAS_dump_WriteTiff(o.file.c_str(), w, h, o.type, red, green, blue, rgb.data());
        std::vector<std::uint8_t> pixels;
        const bool palette = o.type == kDumpPalette;
        // From here on there is one byte a pixel. Grey and negative make the same call and differ
        // only in the tag written later.
        if (RAS_img_Quantize(rgb.data(), w, h, red, green, blue, palette ? 256 : 0, pixels, palette ? 1 : 0) != 0) {
            kvdtrdv_status_printf("Window dump: there is no memory to reduce the picture's colours; nothing was written.\n");
            return -1;
        }
        rgb.clear();
        rgb.shrink_to_fit();
        return RAS_dump_WriteTiff(o.file.c_str(), w, h, o.type, red, green, blue, pixels.data());
    }
    std::string base;
    if (!setting(kNameSetting, kNameKey, base)) {
        kvdtrdv_status_printf("Window dump: neither %s nor %s is set; nothing was written.\n", kOptionKey, kNameKey);
        return -1;
    }
    base = RAS_dump_BaseName(base);
    for (int n = 0; n < kDumpNumbers; ++n) {
        const std::string file = numbered(kPictureExtension, base, n);
        if (exists(file)) continue;
        GW_draw_Update();
        // The layer is told the file, then told to write it, with an update after each command;
        // only the result of the write command is looked at.
        GW_cmd_Send(format(kPictureFileCommand, file));
        GW_draw_Update();
        const int r = GW_cmd_Send(format(kPictureWriteCommand, file));
        GW_draw_Update();
        if (r == GW_OK) {
            lastFile = file;
            return 0;
        }
        if (exists(file)) continue;  // made meanwhile: the next number
        kvdtrdv_status_printf("Window dump: the picture %s cannot be written.\n", file.c_str());
        return -1;
    }
    kvdtrdv_status_printf("Window dump: every name %s0.png to %s%d.png is taken; nothing was written.\n", base.c_str(),
                          base.c_str(), kDumpNumbers - 1);
    return -1;
}

std::int32_t RAS_dump_VisitObject(InterfaceObject* record, void*) {
    if (!record || !record->visible || record->noPlatform) return 0;
    std::int32_t button = 0;
    // The test for a button above 0 keeps the start value from matching an object whose id is 0.
    bool dumped = UIT_smenu_GetCurrentButton(button) == 0 && button > 0 && record->id == button;
    for (std::int32_t id : kDumpedObjects) dumped = dumped || record->id == id;
    if (!dumped) return 0;
    // "dump_window 0x" is 14 characters and a 32-bit handle adds at most 8 digits, so 40 leaves
    // room for the closing zero.
    char text[40];
    std::snprintf(text, sizeof text, kDumpWindowCommand, static_cast<unsigned>(record->handle));
    GW_cmd_Send(text);
    return 0;
}

// The reference is to the live text: a later request or reset changes what the caller sees, so
// copy it to keep it.
const std::string& RAS_dump_LastRequest() { return lastRequest; }
const std::string& RAS_dump_LastFile() { return lastFile; }
std::int32_t RAS_dump_Count() { return count; }

void RAS_dump_Reset() {
    lastRequest.clear();
    lastFile.clear();
    count = 0;
}
