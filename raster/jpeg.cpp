// raster/jpeg.cpp — the JPEG reader: the library's decoding run into grey or
// RGB bytes, colour pictures reduced to 256 colours by median cut.
#include "raster/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "raster/img.h"

namespace {

JpegAllocate g_allocate = std::malloc;
JpegReduce g_reduce = RAS_img_Quantize;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The error manager with the point the error exit jumps back to. Only plain
// C data lives in the frame that sets it: nothing with a destructor is ever
// jumped over.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf back;
    int cut;  // the library warned that the data ended early (it fills the rest grey)
};

void RAS_jpeg_ErrorExit(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);  // formatted and dropped
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->back, 1);
}

void RAS_jpeg_TraceMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
}

// Warnings (level -1) are counted by the library; the one of data that ends
// before the picture does is kept, so that a file cut short is refused.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(cinfo->err)->cut = 1;
    if (level < 0) ++cinfo->err->num_warnings;
    if (level <= cinfo->err->trace_level) (*cinfo->err->output_message)(cinfo);
}

// CMYK samples of one row to RGB: each component is what the cyan, magenta
// or yellow ink and the black ink leave of white.
void inkToRgb(const unsigned char* cmyk, unsigned char* rgb, std::uint32_t width, int inverted) {
    for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned left = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<unsigned char>((left * k + 127) / 255);
        }
    }
}

// What one decoding run gives back; pixels are malloc'd and owned by the caller.
struct Decoded {
    int grey;
    int ink;  // the file holds CMYK or YCCK
    std::uint32_t width, height;
    unsigned char* pixels;
};

// kNoMemory: the pixels could not be had; the size is known and nothing was
// decoded. kCut: the data ends before the picture does.
enum DecodeResult { kDecoded = 0, kFailed = -1, kTooLarge = -2, kNoMemory = -3, kCut = -4 };

// What the library is to deliver, chosen from the file's colour space: grey
// for a grey file, else RGB; the library's own colour quantisation is not
// asked for.
void RAS_jpeg_SelectMethods(jpeg_decompress_struct& cinfo, Decoded& out) {
    const int grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // The library makes no RGB of ink: CMYK (and YCCK, which it turns into
    // CMYK) comes out as CMYK and is turned into RGB row by row.
    const int ink = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : ink ? JCS_CMYK : JCS_RGB;
    cinfo.quantize_colors = FALSE;
    out.grey = grey;
    out.ink = ink;
}

// The size from the decoder and, unless only the description is read, the
// pixel buffer of width x height x 1 (grey) or 3 bytes. kDecoded (no buffer
// for a describe-only read), kTooLarge past the pixel limit or for an empty
// image, kNoMemory when the buffer cannot be had.
int RAS_jpeg_OutputInit(const jpeg_decompress_struct& cinfo, int readPixels, Decoded& out, unsigned char*& buffer) {
    buffer = nullptr;
    out.width = cinfo.image_width;
    out.height = cinfo.image_height;
    if (!readPixels) return kDecoded;
    const std::uint64_t components = out.grey ? 1 : 3;
    const std::uint64_t bytes = static_cast<std::uint64_t>(out.width) * out.height * components;
    if (bytes == 0 || !RAS_drv_WithinLimit(static_cast<std::int64_t>(bytes))) return kTooLarge;
    buffer = static_cast<unsigned char*>(g_allocate(static_cast<std::size_t>(bytes)));
    return buffer ? kDecoded : kNoMemory;
}

// Decodes the rows into the pixel buffer, top first: grey and RGB rows as
// they come, ink rows through inkRow turned into RGB. A row the library
// cannot give ends the rows.
void RAS_jpeg_PutPixelRows(jpeg_decompress_struct& cinfo, const Decoded& out, unsigned char* pixels,
                           unsigned char* inkRow) {
    const std::size_t stride = static_cast<std::size_t>(out.width) * (out.grey ? 1 : 3);
    // Files with an Adobe marker store ink inverted (0 is full ink), as the
    // library's documentation says of the files such writers make.
    const int inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* dst = pixels + static_cast<std::size_t>(cinfo.output_scanline) * stride;
        JSAMPROW row = out.ink ? inkRow : dst;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        if (out.ink) inkToRgb(inkRow, dst, out.width, inverted);
    }
}

// Decodes the open file. readPixels 0 stops after the header. Plain C only.
int decode(std::FILE* f, int readPixels, Decoded* out) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    unsigned char* volatile pixels = nullptr;
    out->pixels = nullptr;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = RAS_jpeg_ErrorExit;
    err.pub.output_message = RAS_jpeg_TraceMessage;
    err.pub.emit_message = emitMessage;
    err.cut = 0;
    unsigned char* volatile inkRow = nullptr;
    if (setjmp(err.back)) {
        std::free(inkRow);
        std::free(pixels);
        jpeg_destroy_decompress(&cinfo);
        return kFailed;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    RAS_jpeg_SelectMethods(cinfo, *out);
    unsigned char* buffer = nullptr;
    const int init = RAS_jpeg_OutputInit(cinfo, readPixels, *out, buffer);
    pixels = buffer;
    if (init != kDecoded || !pixels) {
        jpeg_destroy_decompress(&cinfo);
        return init;
    }
    const int grey = out->grey, ink = out->ink;
    const std::uint64_t components = grey ? 1 : 3;
    jpeg_start_decompress(&cinfo);
    const std::uint64_t produced = ink ? 4 : components;
    if (cinfo.output_width != out->width || static_cast<std::uint64_t>(cinfo.output_components) != produced) {
        std::free(pixels);
        jpeg_destroy_decompress(&cinfo);
        return kFailed;
    }
    inkRow = ink ? static_cast<unsigned char*>(g_allocate(static_cast<std::size_t>(out->width) * 4)) : nullptr;
    if (ink && !inkRow) {
        std::free(pixels);
        jpeg_destroy_decompress(&cinfo);
        return kNoMemory;
    }
    RAS_jpeg_PutPixelRows(cinfo, *out, pixels, inkRow);
    std::free(inkRow);
    inkRow = nullptr;
    const int rowsMissing = cinfo.output_scanline < cinfo.output_height;
    if (!rowsMissing) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.cut || rowsMissing) {
        std::free(pixels);
        return kCut;
    }
    out->pixels = pixels;
    return kDecoded;
}

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

}  // namespace

std::int32_t RAS_jpeg_Probe(const char*, RasterDriver& drv) {
    drv = {RAS_jpeg_Read, RAS_buf_RowBytes, RAS_buf_GetRow, RAS_buf_Release};
    return 0;
}

void RAS_jpeg_SetAllocator(JpegAllocate allocate) { g_allocate = allocate ? allocate : std::malloc; }
void RAS_jpeg_SetReduction(JpegReduce reduce) { g_reduce = reduce ? reduce : RAS_img_Quantize; }

std::int32_t RAS_jpeg_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    RAS_drv_Begin(d, name);
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    if (!f) return -1;
    Decoded out{};
    const int decoded = decode(f.get(), readPixels ? 1 : 0, &out);
    if (decoded == kCut) RAS_drv_Refuse("damaged JPEG file: it is cut short, its data ends before the picture does");
    if (decoded != kDecoded && decoded != kNoMemory) return -1;
    std::unique_ptr<unsigned char, FreeDeleter> pixels(out.pixels);
    if (out.width > INT32_MAX || out.height > INT32_MAX) return -1;
    RAS_drv_SetText(d.formatName, "JPEG");
    RAS_drv_SetText(d.compression, "JPEG");
    RAS_drv_SetText(d.colourKind, out.grey ? "grey scale" : out.ink ? "CMYK" : "colour");
    RAS_drv_SetText(d.extra, "");
    d.xResolution = d.yResolution = 72.0f;
    d.width = static_cast<std::int32_t>(out.width);
    d.height = static_cast<std::int32_t>(out.height);
    d.bitsPerPixel = 8;
    d.samplesPerPixel = 1;
    d.paletteCount = 256;
    // Without the memory for the pixels the image is described and has none.
    if (!readPixels || !pixels) return 0;
    const std::size_t n = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
    if (out.grey) {
        for (int i = 0; i < 256; ++i) d.red[i] = d.green[i] = d.blue[i] = static_cast<std::uint8_t>(i);
        try {
            d.pixels.assign(pixels.get(), pixels.get() + n);
        } catch (const std::bad_alloc&) {
            RAS_buf_Release(d);
        }
        return 0;
    }
    // A reduction that fails (no memory) leaves the image without pixels:
    // its index buffer would hold anything.
    if (g_reduce(pixels.get(), d.width, d.height, d.red, d.green, d.blue, 256, d.pixels, kQuantMedianCut) != 0)
        RAS_buf_Release(d);
    return 0;
}
