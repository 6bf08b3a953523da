// platform/syslib.cpp — the system's graphics and image libraries (Cairo, libtiff, libjpeg)
// loaded when the program first calls into them, not when it starts.
//
// The program is not linked against these libraries: each function of theirs the system
// calls is defined here and forwards to the library's own, found by dlopen and dlsym on
// its first call. A run that draws nothing on a screen and reads or writes no image (a
// CGM plot, say) maps none of them nor the 27 libraries they pull in, which were most of
// its start-up. The definitions are hidden: a shared library of the system does
// not export them, and in a program that also links a library itself (the tests) the
// library's own calls stay within it.
//
// A function of these libraries called anywhere in the system needs its line here, or
// the program does not link. The compiler checks each line against the library's header.
#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#pragma GCC visibility push(hidden)
#include <cairo.h>
#include <tiffio.h>
#include <jpeglib.h>

namespace {

// Calls pass through three stages: a forwarder below expands KV_REAL, which on its first run asks
// symbolOf for the function's address, and symbolOf asks handleOf for the library, opening it if
// this is the first need of it. A failure at either stage ends in missing, which does not return,
// so forwarders never see a null pointer. The enumerators double as indices into kLibraries and
// into the two arrays of handleOf, so their values must stay 0, 1, 2 and a new library needs its
// place in each.
enum class Library { Cairo, Tiff, Jpeg };

// What soname holds goes to dlopen and into the failure message; what appears in that message
// only.
struct Named {
    const char* soname;
    const char* what;
};

// The order must match the enumerators of Library, as entries are found by index: Library::Tiff is
// 1 and so picks the TIFF entry. Swapped entries would still compile, but would look functions up
// in the wrong library.
constexpr std::array<Named, 3> kLibraries = {{
    {KV_SONAME_CAIRO, "graphics"},
    {KV_SONAME_TIFF, "TIFF images"},
    {KV_SONAME_JPEG, "JPEG images"},
}};

// A library that cannot be loaded, or lacks a function it was built with, leaves the
// program nothing to continue with: as the loader does for a library missing at start,
// the run ends with the loader's status and a line saying which library it lacked.
[[noreturn]] void missing(Library lib, const char* name) {
    // A null name means the library itself did not open; otherwise name is the function that dlsym
    // did not find.
    const Named& n = kLibraries[static_cast<std::size_t>(lib)];
    // This is read before anything else, because dlerror reports only the latest failure and
    // another dl call would replace it. It can be null, as when a symbol exists but its value is
    // null; the message then falls back on name.
    const char* why = ::dlerror();
    // For Library::Tiff with a null name the line reads "(TIFF images) cannot be loaded:" followed
    // by the text of dlerror; with a name it reads "lacks a function:" instead.
    std::fprintf(stderr, "kvdraft: the system library %s (%s) %s: %s\n", n.soname, n.what,
                 name ? "lacks a function" : "cannot be loaded", why ? why : (name ? name : "unknown"));
    // std::_Exit is not bound to flush streams, so the message is pushed out here in case stderr
    // has been given a buffer.
    std::fflush(stderr);
    // No atexit handlers or static destructors run, so nothing else in the process can call back
    // into the library that is lacking. Output still buffered in other streams may be lost.
    std::_Exit(127);
}

// Opens the library on the first request and gives the same handle from then on. Handles are never
// closed, which keeps the function addresses cached by KV_REAL valid until the process ends.
void* handleOf(Library lib) {
    static std::array<void*, 3> handles{};
    // With one flag per library, two threads asking for the same one open it once and the second
    // waits for the first, while loading one library does not hold up a thread that needs another.
    static std::array<std::once_flag, 3> once;
    const std::size_t i = static_cast<std::size_t>(lib);
    // A dlopen that fails still returns normally from the lambda, so the flag counts as done and
    // there is no second try.
    std::call_once(once[i], [&] {
        ::dlerror();
        // RTLD_NOW resolves the library's undefined functions at once, so an unusable library
        // fails here and not in the middle of a drawing. RTLD_LOCAL keeps its names out of the
        // scope in which libraries loaded later resolve theirs.
        handles[i] = ::dlopen(kLibraries[i].soname, RTLD_NOW | RTLD_LOCAL);
    });
    // The test stands after call_once so that a thread that merely waited for the opening sees the
    // failure too.
    if (!handles[i]) missing(lib, nullptr);
    return handles[i];
}

// The search goes through the library's own handle, not the program's global scope. That matters
// because the forwarders bear the same names: a lookup that found one of them would make it call
// itself without end.
void* symbolOf(Library lib, const char* name) {
    void* handle = handleOf(lib);
    ::dlerror();
    // A null result is taken as failure without asking dlerror, which suits functions, since a
    // usable one has no null address.
    void* f = ::dlsym(handle, name);
    if (!f) missing(lib, name);
    return f;
}

}  // namespace

// The library's own function of that name, looked up once.
#define KV_REAL(lib, name)                                                                          \
    ([]() -> decltype(&::name) {                                                                    \
        static const auto f = reinterpret_cast<decltype(&::name)>(symbolOf(Library::lib, #name)); \
        return f;                                                                                   \
    }())

extern "C" {

// libtiff; the functions that take their values as variadic arguments pass them on through
// the library's va_list forms.
TIFF* TIFFClientOpen(const char* a0, const char* a1, thandle_t a2, TIFFReadWriteProc a3, TIFFReadWriteProc a4,
                     TIFFSeekProc a5, TIFFCloseProc a6, TIFFSizeProc a7, TIFFMapFileProc a8, TIFFUnmapFileProc a9) {
    // Each expansion of KV_REAL is a lambda of its own with its own static pointer, so the lookup
    // happens once for this function, guarded by the language's thread-safe initialisation, and
    // later calls cost little more than an indirect call. The pointer's type comes from the
    // header's declaration, so arguments that do not fit it fail to compile.
    return KV_REAL(Tiff, TIFFClientOpen)(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
thandle_t TIFFClientdata(TIFF* a0) {
    return KV_REAL(Tiff, TIFFClientdata)(a0);
}
void TIFFClose(TIFF* a0) {
    KV_REAL(Tiff, TIFFClose)(a0);
}
TIFF* TIFFFdOpenExt(int a0, const char* a1, const char* a2, TIFFOpenOptions* a3) {
    return KV_REAL(Tiff, TIFFFdOpenExt)(a0, a1, a2, a3);
}
int TIFFFlush(TIFF* a0) {
    return KV_REAL(Tiff, TIFFFlush)(a0);
}
// Variadic arguments cannot be handed on to another variadic function, so they travel as a
// va_list. The symbol looked up is therefore TIFFVGetField, and that is the name a failure would
// report.
int TIFFGetField(TIFF* a0, uint32_t a1, ...) {
    va_list ap;
    va_start(ap, a1);
    // The library takes from ap as many pointers, of such types, as the tag a1 calls for. Nothing
    // here can check them, so the caller's arguments must match the tag.
    const int r = KV_REAL(Tiff, TIFFVGetField)(a0, a1, ap);
    // The result waits in r because va_end has to run in this function before it returns.
    va_end(ap);
    return r;
}
int TIFFGetFieldDefaulted(TIFF* a0, uint32_t a1, ...) {
    va_list ap;
    va_start(ap, a1);
    const int r = KV_REAL(Tiff, TIFFVGetFieldDefaulted)(a0, a1, ap);
    va_end(ap);
    return r;
}
int TIFFIsTiled(TIFF* a0) {
    return KV_REAL(Tiff, TIFFIsTiled)(a0);
}
uint32_t TIFFNumberOfStrips(TIFF* a0) {
    return KV_REAL(Tiff, TIFFNumberOfStrips)(a0);
}
TIFFOpenOptions* TIFFOpenOptionsAlloc() {
    return KV_REAL(Tiff, TIFFOpenOptionsAlloc)();
}
void TIFFOpenOptionsFree(TIFFOpenOptions* a0) {
    KV_REAL(Tiff, TIFFOpenOptionsFree)(a0);
}
void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* a0, TIFFErrorHandlerExtR a1, void* a2) {
    KV_REAL(Tiff, TIFFOpenOptionsSetErrorHandlerExtR)(a0, a1, a2);
}
void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* a0, TIFFErrorHandlerExtR a1, void* a2) {
    KV_REAL(Tiff, TIFFOpenOptionsSetWarningHandlerExtR)(a0, a1, a2);
}
tmsize_t TIFFReadRawStrip(TIFF* a0, uint32_t a1, void* a2, tmsize_t a3) {
    return KV_REAL(Tiff, TIFFReadRawStrip)(a0, a1, a2, a3);
}
int TIFFReadScanline(TIFF* a0, void* a1, uint32_t a2, uint16_t a3) {
    return KV_REAL(Tiff, TIFFReadScanline)(a0, a1, a2, a3);
}
tmsize_t TIFFScanlineSize(TIFF* a0) {
    return KV_REAL(Tiff, TIFFScanlineSize)(a0);
}
int TIFFSetDirectory(TIFF* a0, tdir_t a1) {
    return KV_REAL(Tiff, TIFFSetDirectory)(a0, a1);
}
// Even installing a handler counts as a first call: it loads libtiff, and ends the run if that
// cannot be done, though no image may follow. The handler it returns is the previous one, for a
// caller that wants to put it back.
TIFFErrorHandler TIFFSetErrorHandler(TIFFErrorHandler a0) {
    return KV_REAL(Tiff, TIFFSetErrorHandler)(a0);
}
// The values arrive after the usual promotions, a uint16_t as int and a float as double, and the
// library reads them from the va_list in that form.
int TIFFSetField(TIFF* a0, uint32_t a1, ...) {
    va_list ap;
    va_start(ap, a1);
    const int r = KV_REAL(Tiff, TIFFVSetField)(a0, a1, ap);
    va_end(ap);
    return r;
}
TIFFErrorHandler TIFFSetWarningHandler(TIFFErrorHandler a0) {
    return KV_REAL(Tiff, TIFFSetWarningHandler)(a0);
}
tmsize_t TIFFStripSize(TIFF* a0) {
    return KV_REAL(Tiff, TIFFStripSize)(a0);
}
int TIFFWriteDirectory(TIFF* a0) {
    return KV_REAL(Tiff, TIFFWriteDirectory)(a0);
}
tmsize_t TIFFWriteEncodedStrip(TIFF* a0, uint32_t a1, void* a2, tmsize_t a3) {
    return KV_REAL(Tiff, TIFFWriteEncodedStrip)(a0, a1, a2, a3);
}
// Cairo.
void cairo_arc_negative(cairo_t* a0, double a1, double a2, double a3, double a4, double a5) {
    // The Cairo forwarders share one handle, so contexts, surfaces and patterns made through one
    // of them can be passed to any other.
    KV_REAL(Cairo, cairo_arc_negative)(a0, a1, a2, a3, a4, a5);
}
void cairo_clip(cairo_t* a0) {
    KV_REAL(Cairo, cairo_clip)(a0);
}
void cairo_close_path(cairo_t* a0) {
    KV_REAL(Cairo, cairo_close_path)(a0);
}
// The list belongs to the caller and goes back through cairo_rectangle_list_destroy, not free.
cairo_rectangle_list_t* cairo_copy_clip_rectangle_list(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_copy_clip_rectangle_list)(a0);
}
cairo_t* cairo_create(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_create)(a0);
}
void cairo_destroy(cairo_t* a0) {
    KV_REAL(Cairo, cairo_destroy)(a0);
}
void cairo_fill(cairo_t* a0) {
    KV_REAL(Cairo, cairo_fill)(a0);
}
cairo_surface_t* cairo_get_group_target(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_get_group_target)(a0);
}
void cairo_get_matrix(cairo_t* a0, cairo_matrix_t* a1) {
    KV_REAL(Cairo, cairo_get_matrix)(a0, a1);
}
cairo_operator_t cairo_get_operator(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_get_operator)(a0);
}
// The pattern is borrowed from the context: the caller must not destroy it without taking a
// reference of its own.
cairo_pattern_t* cairo_get_source(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_get_source)(a0);
}
cairo_surface_t* cairo_get_target(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_get_target)(a0);
}
cairo_bool_t cairo_has_current_point(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_has_current_point)(a0);
}
cairo_surface_t* cairo_image_surface_create(cairo_format_t a0, int a1, int a2) {
    return KV_REAL(Cairo, cairo_image_surface_create)(a0, a1, a2);
}
// The surface draws straight into the caller's buffer a0, which must outlive it; a4 is the length
// of a row in bytes, not in pixels.
cairo_surface_t* cairo_image_surface_create_for_data(unsigned char* a0, cairo_format_t a1, int a2, int a3, int a4) {
    return KV_REAL(Cairo, cairo_image_surface_create_for_data)(a0, a1, a2, a3, a4);
}
// Direct access to the pixels belongs between cairo_surface_flush, before it, and
// cairo_surface_mark_dirty, after any change, or cairo may work from stale contents.
unsigned char* cairo_image_surface_get_data(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_image_surface_get_data)(a0);
}
cairo_format_t cairo_image_surface_get_format(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_image_surface_get_format)(a0);
}
int cairo_image_surface_get_height(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_image_surface_get_height)(a0);
}
int cairo_image_surface_get_stride(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_image_surface_get_stride)(a0);
}
int cairo_image_surface_get_width(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_image_surface_get_width)(a0);
}
void cairo_line_to(cairo_t* a0, double a1, double a2) {
    KV_REAL(Cairo, cairo_line_to)(a0, a1, a2);
}
void cairo_mask_surface(cairo_t* a0, cairo_surface_t* a1, double a2, double a3) {
    KV_REAL(Cairo, cairo_mask_surface)(a0, a1, a2, a3);
}
void cairo_move_to(cairo_t* a0, double a1, double a2) {
    KV_REAL(Cairo, cairo_move_to)(a0, a1, a2);
}
void cairo_new_path(cairo_t* a0) {
    KV_REAL(Cairo, cairo_new_path)(a0);
}
void cairo_new_sub_path(cairo_t* a0) {
    KV_REAL(Cairo, cairo_new_sub_path)(a0);
}
void cairo_paint(cairo_t* a0) {
    KV_REAL(Cairo, cairo_paint)(a0);
}
cairo_status_t cairo_pattern_get_rgba(cairo_pattern_t* a0, double* a1, double* a2, double* a3, double* a4) {
    return KV_REAL(Cairo, cairo_pattern_get_rgba)(a0, a1, a2, a3, a4);
}
cairo_pattern_type_t cairo_pattern_get_type(cairo_pattern_t* a0) {
    return KV_REAL(Cairo, cairo_pattern_get_type)(a0);
}
void cairo_pattern_set_extend(cairo_pattern_t* a0, cairo_extend_t a1) {
    KV_REAL(Cairo, cairo_pattern_set_extend)(a0, a1);
}
void cairo_pattern_set_filter(cairo_pattern_t* a0, cairo_filter_t a1) {
    KV_REAL(Cairo, cairo_pattern_set_filter)(a0, a1);
}
void cairo_rectangle(cairo_t* a0, double a1, double a2, double a3, double a4) {
    KV_REAL(Cairo, cairo_rectangle)(a0, a1, a2, a3, a4);
}
void cairo_rectangle_list_destroy(cairo_rectangle_list_t* a0) {
    KV_REAL(Cairo, cairo_rectangle_list_destroy)(a0);
}
void cairo_restore(cairo_t* a0) {
    KV_REAL(Cairo, cairo_restore)(a0);
}
void cairo_save(cairo_t* a0) {
    KV_REAL(Cairo, cairo_save)(a0);
}
void cairo_scale(cairo_t* a0, double a1, double a2) {
    KV_REAL(Cairo, cairo_scale)(a0, a1, a2);
}
void cairo_set_antialias(cairo_t* a0, cairo_antialias_t a1) {
    KV_REAL(Cairo, cairo_set_antialias)(a0, a1);
}
void cairo_set_line_cap(cairo_t* a0, cairo_line_cap_t a1) {
    KV_REAL(Cairo, cairo_set_line_cap)(a0, a1);
}
void cairo_set_line_join(cairo_t* a0, cairo_line_join_t a1) {
    KV_REAL(Cairo, cairo_set_line_join)(a0, a1);
}
void cairo_set_line_width(cairo_t* a0, double a1) {
    KV_REAL(Cairo, cairo_set_line_width)(a0, a1);
}
void cairo_set_operator(cairo_t* a0, cairo_operator_t a1) {
    KV_REAL(Cairo, cairo_set_operator)(a0, a1);
}
void cairo_set_source_rgb(cairo_t* a0, double a1, double a2, double a3) {
    KV_REAL(Cairo, cairo_set_source_rgb)(a0, a1, a2, a3);
}
void cairo_set_source_surface(cairo_t* a0, cairo_surface_t* a1, double a2, double a3) {
    KV_REAL(Cairo, cairo_set_source_surface)(a0, a1, a2, a3);
}
cairo_status_t cairo_status(cairo_t* a0) {
    return KV_REAL(Cairo, cairo_status)(a0);
}
void cairo_stroke(cairo_t* a0) {
    KV_REAL(Cairo, cairo_stroke)(a0);
}
void cairo_surface_destroy(cairo_surface_t* a0) {
    KV_REAL(Cairo, cairo_surface_destroy)(a0);
}
void cairo_surface_flush(cairo_surface_t* a0) {
    KV_REAL(Cairo, cairo_surface_flush)(a0);
}
void cairo_surface_get_device_offset(cairo_surface_t* a0, double* a1, double* a2) {
    KV_REAL(Cairo, cairo_surface_get_device_offset)(a0, a1, a2);
}
void cairo_surface_get_device_scale(cairo_surface_t* a0, double* a1, double* a2) {
    KV_REAL(Cairo, cairo_surface_get_device_scale)(a0, a1, a2);
}
cairo_surface_type_t cairo_surface_get_type(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_surface_get_type)(a0);
}
void cairo_surface_mark_dirty(cairo_surface_t* a0) {
    KV_REAL(Cairo, cairo_surface_mark_dirty)(a0);
}
cairo_status_t cairo_surface_status(cairo_surface_t* a0) {
    return KV_REAL(Cairo, cairo_surface_status)(a0);
}
cairo_status_t cairo_surface_write_to_png(cairo_surface_t* a0, const char* a1) {
    return KV_REAL(Cairo, cairo_surface_write_to_png)(a0, a1);
}
// The library calls a1 back with pieces of the encoded file while this call runs, passing a2
// through untouched, so what a2 points to must live until the return.
cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* a0, cairo_write_func_t a1, void* a2) {
    return KV_REAL(Cairo, cairo_surface_write_to_png_stream)(a0, a1, a2);
}
void cairo_translate(cairo_t* a0, double a1, double a2) {
    KV_REAL(Cairo, cairo_translate)(a0, a1, a2);
}
// libjpeg.
void jpeg_CreateDecompress(j_decompress_ptr a0, int a1, size_t a2) {
    // Code normally reaches this through the header's macro jpeg_create_decompress, which adds the
    // header's version number and structure size. The library compares both with its own, so a
    // loaded library that differs from the header is reported through the error handler.
    KV_REAL(Jpeg, jpeg_CreateDecompress)(a0, a1, a2);
}
void jpeg_destroy_decompress(j_decompress_ptr a0) {
    KV_REAL(Jpeg, jpeg_destroy_decompress)(a0);
}
boolean jpeg_finish_decompress(j_decompress_ptr a0) {
    return KV_REAL(Jpeg, jpeg_finish_decompress)(a0);
}
int jpeg_read_header(j_decompress_ptr a0, boolean a1) {
    return KV_REAL(Jpeg, jpeg_read_header)(a0, a1);
}
// The count returned can be smaller than a2, so callers need to loop until the rows they want have
// come.
JDIMENSION jpeg_read_scanlines(j_decompress_ptr a0, JSAMPARRAY a1, JDIMENSION a2) {
    return KV_REAL(Jpeg, jpeg_read_scanlines)(a0, a1, a2);
}
boolean jpeg_start_decompress(j_decompress_ptr a0) {
    return KV_REAL(Jpeg, jpeg_start_decompress)(a0);
}
// This comes before jpeg_CreateDecompress, whose own errors already go through the manager set in
// the structure. If a caller's error_exit leaves by longjmp, it jumps across the forwarder's
// frame, so the jpeg forwarders must not gain local objects with destructors.
struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* a0) {
    return KV_REAL(Jpeg, jpeg_std_error)(a0);
}
// The stream stays the caller's: the library reads from it but does not close it.
void jpeg_stdio_src(j_decompress_ptr a0, FILE* a1) {
    KV_REAL(Jpeg, jpeg_stdio_src)(a0, a1);
}

}  // extern "C"

#pragma GCC visibility pop
