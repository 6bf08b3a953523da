// platform/clipgtk.cpp — the clipboard's source on GTK 3: reading the desktop's clipboard
// selection as text and images.
#include "platform/clipgtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/clip.h"

namespace {

// Gives the clipboard layer its view of the desktop through two callbacks held in kSource, which
// installing registers and uninstalling withdraws. formats turns GTK's target list into format
// numbers; read calls it first, then fetches and converts the kinds it named. A picture passes
// through pixelsOf, the installed colour reducer and PF_clip_MakeDib8, while metafile bytes are
// copied as they come. Nothing is kept between calls, and a kind whose fetch fails is left out
// without stopping the others.
constexpr const char* kMetafileTargets[] = {"image/x-wmf", "image/wmf"};
// The largest picture taken from the desktop (pixels).
constexpr std::int64_t kPictureMax = 64ll << 20;

// Null when there is no default display; both callbacks then give an empty result. The clipboard
// belongs to GTK and must not be freed.
GtkClipboard* desktop() {
    GdkDisplay* display = gdk_display_get_default();
    return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

bool hasTarget(GdkAtom* targets, gint n, const char* name) {
    // Atoms are interned, so equal names compare equal as atoms. The static variant keeps the
    // pointer it is given, so name must be a string that lives as long as the program.
    const GdkAtom wanted = gdk_atom_intern_static_string(name);
    for (gint i = 0; i < n; ++i)
        if (targets[i] == wanted) return true;
    return false;
}

void formats(std::vector<int>& out) {
    out.clear();
    GtkClipboard* c = desktop();
    GdkAtom* targets = nullptr;
    gint n = 0;
    if (!c || !gtk_clipboard_wait_for_targets(c, &targets, &n)) return;
    if (gtk_targets_include_text(targets, n)) out.push_back(PF_CLIP_TEXT);
    // A picture is listed only while a reducer is installed; read relies on this and calls the
    // reducer without a null test.
    if (gtk_targets_include_image(targets, n, FALSE) && PF_clip_ImageReducer()) out.push_back(PF_CLIP_DIB);
    for (const char* t : kMetafileTargets)
        if (hasTarget(targets, n, t)) {
            out.push_back(PF_CLIP_METAFILE);
            break;
        }
    g_free(targets);
}

// A picture's pixels over white, as 24-bit rows.
bool pixelsOf(GdkPixbuf* pix, std::vector<std::uint8_t>& rgb, int& width, int& height) {
    width = gdk_pixbuf_get_width(pix);
    height = gdk_pixbuf_get_height(pix);
    const int channels = gdk_pixbuf_get_n_channels(pix);
    // The product is taken in 64 bits so that large sides cannot overflow: 8192 by 8192 is exactly
    // the limit and passes.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kPictureMax ||
        gdk_pixbuf_get_bits_per_sample(pix) != 8 || channels < 3)
        return false;
    const bool alpha = gdk_pixbuf_get_has_alpha(pix);
    const int stride = gdk_pixbuf_get_rowstride(pix);
    const guchar* data = gdk_pixbuf_read_pixels(pix);
    rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const guchar* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<std::ptrdiff_t>(x) * channels;
            const int a = alpha ? p[3] : 255;
            std::uint8_t* out = rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
            // Blends over white, with 127 added to round to nearest. Black at alpha 128 gives (0 +
            // 255 * 127 + 127) / 255 = 127; at alpha 255 the channel comes out unchanged.
            for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>((p[k] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return true;
}

void read(ClipContents& out) {
    out = ClipContents{};
    GtkClipboard* c = desktop();
    if (!c) return;
    std::vector<int> have;
    formats(have);
    auto has = [&](int f) { return std::find(have.begin(), have.end(), f) != have.end(); };
    if (has(PF_CLIP_TEXT)) {
        if (gchar* text = gtk_clipboard_wait_for_text(c)) {
            const std::string latin = PF_clip_Utf8ToLatin1(text);
            out.data[PF_CLIP_TEXT] = std::vector<std::uint8_t>(latin.begin(), latin.end());
            g_free(text);
        }
    }
    if (has(PF_CLIP_DIB)) {
        if (GdkPixbuf* pix = gtk_clipboard_wait_for_image(c)) {
            std::vector<std::uint8_t> rgb, indices;
            int w = 0, h = 0;
            std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
            // Index count is checked because PF_clip_MakeDib8 gets a bare pointer and cannot tell
            // how many there are.
            if (pixelsOf(pix, rgb, w, h) && PF_clip_ImageReducer()(rgb.data(), w, h, red, green, blue, indices) == 0 &&
                indices.size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
                out.data[PF_CLIP_DIB] = PF_clip_MakeDib8(w, h, indices.data(), red, green, blue, 256);
            g_object_unref(pix);
        }
    }
    if (has(PF_CLIP_METAFILE)) {
        for (const char* t : kMetafileTargets) {
            GtkSelectionData* sel = gtk_clipboard_wait_for_contents(c, gdk_atom_intern_static_string(t));
            if (!sel) continue;
            const gint n = gtk_selection_data_get_length(sel);
            const guchar* d = gtk_selection_data_get_data(sel);
            // GTK reports a failed transfer as a negative length, so this test also keeps such a
            // length out of the copy. Without an entry the loop goes on to the next target name.
            if (n > 0 && d) out.data[PF_CLIP_METAFILE] = std::vector<std::uint8_t>(d, d + n);
            gtk_selection_data_free(sel);
            if (out.data.count(PF_CLIP_METAFILE)) break;
        }
    }
}

const ClipSource kSource = {formats, read};

}  // namespace

void PF_clipgtk_Install() { PF_clip_SetSource(&kSource); }
void PF_clipgtk_Uninstall() { PF_clip_SetSource(nullptr); }
