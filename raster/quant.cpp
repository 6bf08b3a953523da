// raster/quant.cpp — the methods of colour reduction behind RAS_img_Quantize.
#include "raster/quant.h"

#include <algorithm>
#include <new>

#include "defaults/status.h"

namespace {

// Reduces 24-bit pixels to palette indices by three methods: exact colours, a fixed palette with
// error diffusion, and median cut. Median cut tries the exact method first and goes on to boxes
// when the picture has too many colours. Its state lives in one MedianCut object per call: the
// first box is taken, the histogram fills it, boxes are split, and cells are mapped to entries.
// The fast method shares these weight tables, which RAS_quant_InitTables must fill before they are
// read.
std::uint8_t weight1[256], weight3[256], weight5[256], weight7[256];
bool tablesBuilt = false;

constexpr int kCells = 32;

int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Two rows of components as ints, the current one and the next, each loaded
// from the image before use; errors are added into them.
struct DiffusionRows {
    // Rows are 3 * width components. The pixels are borrowed from the caller and must outlive the
    // object.
    const std::uint8_t* pixels;
    std::int32_t width, height;
    std::vector<int> current, next;
    bool make() {
        try {
            current.assign(static_cast<std::size_t>(width) * 3, 0);
            next.assign(static_cast<std::size_t>(width) * 3, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Row 1 exists only in pictures of two rows or more; for a single row next stays zero and
        // the diffusion loop leaves it alone.
        load(current, 0);
        if (height > 1) load(next, 1);
        return true;
    }
    // Overwrites the whole row, so it must run before errors for that row are added, or they would
    // be lost.
    void load(std::vector<int>& row, std::int32_t y) {
        const std::uint8_t* p = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = p[i];
    }
    // Called when row y is done. The swap makes row y + 1 current together with the errors it has
    // gathered, and the freed buffer takes row y + 2. Near the bottom nothing is loaded; the old
    // contents of next are then not read.
    void advance(std::int32_t y) {
        current.swap(next);
        if (y + 2 < height) load(next, y + 2);
    }
};

// --- Median cut ------------------------------------------------------------------

struct QuantBox {
    // A box of histogram cells. The bounds are cell numbers 0..31 with both ends included, and
    // pixels counts the pixels in the cells. The links are indices into the box array, -1 at the
    // end; a free box uses next to chain the free list.
    int next = -1, prev = -1;
    int min[3] = {0, 0, 0};
    int max[3] = {0, 0, 0};
    std::int64_t pixels = 0;
};

// The working state of one reduction. Boxes sit in an array sized once and move from the free list
// to the used list. Since the array does not grow during the splitting, references to boxes stay
// valid across takeFree.
struct MedianCut {
    std::vector<std::int32_t> histogram = std::vector<std::int32_t>(kCells * kCells * kCells, 0);
    std::vector<QuantBox> boxes;
    int freeHead = -1, usedHead = -1;
    // The sums of the red, green and blue values of the pixels of each cell.
    std::vector<std::int64_t> sums = std::vector<std::int64_t>(3 * kCells * kCells * kCells, 0);

    // Cell (1, 2, 3) is (1 * 32 + 2) * 32 + 3 = 1091; the sums of that cell start at three times
    // this index.
    static std::size_t at(int r, int g, int b) { return static_cast<std::size_t>((r * kCells + g) * kCells + b); }
    std::int32_t& cell(int r, int g, int b) { return histogram[at(r, g, b)]; }
    std::int32_t cellAt(const int (&c)[3]) { return cell(c[0], c[1], c[2]); }

    // Moves the first free box to the head of the used list. The caller must know that freeHead is
    // not -1. The newest box comes first, which settles ties in RAS_quant_LargestBox and the order
    // of palette entries.
    int takeFree() {
        const int b = freeHead;
        freeHead = boxes[static_cast<std::size_t>(b)].next;
        QuantBox& x = boxes[static_cast<std::size_t>(b)];
        x.prev = -1;
        x.next = usedHead;
        if (usedHead >= 0) boxes[static_cast<std::size_t>(usedHead)].prev = b;
        usedHead = b;
        return b;
    }

    // Sum of the cells of box b in slice s of axis a.
    std::int64_t slice(const QuantBox& b, int a, int s) {
        // The two axes other than a: green and blue for red, red and blue for green, red and green
        // for blue.
        const int o1 = a == 0 ? 1 : 0, o2 = a == 2 ? 1 : 2;
        std::int64_t sum = 0;
        int c[3];
        c[a] = s;
        for (c[o1] = b.min[o1]; c[o1] <= b.max[o1]; ++c[o1])
            for (c[o2] = b.min[o2]; c[o2] <= b.max[o2]; ++c[o2]) sum += cellAt(c);
        return sum;
    }
};

// Counts the pixels into the histogram (and the colour sums of each cell)
// and widens the first box, the only used one, to every cell met.
void RAS_quant_Histogram(MedianCut& m, const std::uint8_t* pixels, std::int64_t n) {
    std::fill(m.histogram.begin(), m.histogram.end(), 0);
    std::fill(m.sums.begin(), m.sums.end(), 0);
    // A box must already be in use here, so takeFree comes before this call.
    QuantBox& b0 = m.boxes[static_cast<std::size_t>(m.usedHead)];
    // The bounds start inverted, 31 and 0, so that the first pixel sets both ends.
    std::fill(std::begin(b0.min), std::end(b0.min), kCells - 1);
    std::fill(std::begin(b0.max), std::end(b0.max), 0);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint8_t* p = pixels + 3 * i;
        const int c[3] = {p[0] >> 3, p[1] >> 3, p[2] >> 3};
        const std::size_t k = MedianCut::at(c[0], c[1], c[2]);
        ++m.histogram[k];
        for (int a = 0; a < 3; ++a) {
            // The full 8-bit values are summed, not the 5-bit cell numbers, so that a palette
            // entry can be a true mean and not a multiple of 8.
            m.sums[3 * k + static_cast<std::size_t>(a)] += p[a];
            b0.min[a] = std::min(b0.min[a], c[a]);
            b0.max[a] = std::max(b0.max[a], c[a]);
        }
    }
    b0.pixels = n;
}

// Raises each minimum and lowers each maximum to the first and last slice
// that holds a counted cell, red, then green, then blue.
void RAS_quant_ShrinkBox(MedianCut& m, QuantBox& b) {
    // Later axes are measured within the bounds already tightened on earlier ones. Tight bounds
    // matter to the callers: a box whose bounds differ on an axis then has pixels at both ends and
    // can be split into two parts that both hold some.
    for (int a = 0; a < 3; ++a) {
        int lo = b.min[a], hi = b.max[a];
        while (lo <= hi && m.slice(b, a, lo) == 0) ++lo;
        while (hi >= lo && m.slice(b, a, hi) == 0) --hi;
        // A box without counted cells would cross its bounds; it keeps the old ones.
        if (lo <= hi) {
            b.min[a] = lo;
            b.max[a] = hi;
        }
    }
}

// The used box of the most pixels that can still be split (newest first; a
// later box wins only with strictly more), or -1.
int RAS_quant_LargestBox(const MedianCut& m) {
    int best = -1;
    std::int64_t most = -1;
    for (int b = m.usedHead; b >= 0; b = m.boxes[static_cast<std::size_t>(b)].next) {
        const QuantBox& x = m.boxes[static_cast<std::size_t>(b)];
        // A box of one cell cannot be cut further, however many pixels it holds.
        const bool splittable = x.min[0] < x.max[0] || x.min[1] < x.max[1] || x.min[2] < x.max[2];
        if (splittable && x.pixels > most) {
            most = x.pixels;
            best = b;
        }
    }
    return best;
}

// Splits box which at the median slice of its longest axis: a box from the
// free list takes the slices below it, the old box keeps the rest.
void RAS_quant_SplitBox(MedianCut& m, int which) {
    QuantBox& old = m.boxes[static_cast<std::size_t>(which)];
    const int er = old.max[0] - old.min[0], eg = old.max[1] - old.min[1], eb = old.max[2] - old.min[2];
    int axis = 0;
    // Equal lengths go to red first, then green. Lengths 5, 9 and 9 pick green; 10, 10 and 4 pick
    // red.
    if (er < eg || er < eb) axis = eg < eb ? 2 : 1;
    const std::int64_t half = old.pixels / 2;
    std::int64_t running = 0, below = 0;
    int i = old.min[axis];
    for (; i <= old.max[axis]; ++i) {
        const std::int64_t s = m.slice(old, axis, i);
        // The slice that reaches half the pixels goes to the upper part. Slices of 3, 4 and 5
        // pixels have half = 6, reached in the second: below is 3 and the upper box keeps 9. If
        // the first slice reaches half, as in 8, 1, 1, it goes alone to the lower part, which
        // would otherwise be empty.
        if (running + s >= half) {
            if (i == old.min[axis]) {
                below = s;
                ++i;
            } else {
                below = running;
            }
            break;
        }
        running += s;
    }
    if (i > old.max[axis]) i = old.max[axis];  // not reached: the box holds its own pixels
    const int nb = m.takeFree();
    QuantBox& lower = m.boxes[static_cast<std::size_t>(nb)];
    QuantBox& upper = m.boxes[static_cast<std::size_t>(which)];
    std::copy(std::begin(upper.min), std::end(upper.min), lower.min);
    std::copy(std::begin(upper.max), std::end(upper.max), lower.max);
    // The new bounds meet without overlap, i - 1 below and i above, so no cell belongs to two
    // boxes.
    lower.max[axis] = i - 1;
    lower.pixels = below;
    upper.min[axis] = i;
    // The count is carried over without a recount; it must stay equal to the cells of the box,
    // since the next median is half of it.
    upper.pixels -= below;
    // After the cut both parts may be narrower on the other axes too, so both are tightened again.
    RAS_quant_ShrinkBox(m, lower);
    RAS_quant_ShrinkBox(m, upper);
}

// Gives every counted cell the palette index of its box, walking the used
// boxes from the head; box k's entry k is the mean colour of its pixels,
// made in the same walk. The boxes part the counted cells between them.
// The number of entries.
int RAS_quant_MapCells(MedianCut& m, std::vector<std::uint8_t>& index, std::uint8_t red[256],
                       std::uint8_t green[256], std::uint8_t blue[256]) {
    // Cells without pixels stay at 0; no lookup reaches them, since the cell of each pixel was
    // counted.
    index.assign(m.histogram.size(), 0);
    int k = 0;
    for (int b = m.usedHead; b >= 0; b = m.boxes[static_cast<std::size_t>(b)].next, ++k) {
        const QuantBox& x = m.boxes[static_cast<std::size_t>(b)];
        std::int64_t sum[3] = {0, 0, 0}, pixelsIn = 0;
        for (int r = x.min[0]; r <= x.max[0]; ++r)
            for (int g = x.min[1]; g <= x.max[1]; ++g)
                for (int bl = x.min[2]; bl <= x.max[2]; ++bl) {
                    const std::size_t c = MedianCut::at(r, g, bl);
                    if (m.histogram[c] == 0) continue;
                    pixelsIn += m.histogram[c];
                    for (int a = 0; a < 3; ++a) sum[a] += m.sums[3 * c + static_cast<std::size_t>(a)];
                    index[c] = static_cast<std::uint8_t>(k);
                }
        // A box without pixels divides by 1 and gives black.
        const std::int64_t d = pixelsIn > 0 ? pixelsIn : 1;
        // Adding d / 2 rounds to the nearest value: a sum of 301 over 2 pixels gives (301 + 1) / 2
        // = 151.
        red[k] = static_cast<std::uint8_t>((sum[0] + d / 2) / d);
        green[k] = static_cast<std::uint8_t>((sum[1] + d / 2) / d);
        blue[k] = static_cast<std::uint8_t>((sum[2] + d / 2) / d);
    }
    return k;
}

}  // namespace

void RAS_quant_InitTables() {
    if (tablesBuilt) return;
    // The divisions cut off fractions, so a little of an error is dropped: 31 is passed on as 1 +
    // 5 + 9 + 13 = 28. A repeated call returns at once through tablesBuilt.
    for (int i = 0; i < 256; ++i) {
        weight1[i] = static_cast<std::uint8_t>(i / 16);
        weight3[i] = static_cast<std::uint8_t>(3 * i / 16);
        weight5[i] = static_cast<std::uint8_t>(5 * i / 16);
        weight7[i] = static_cast<std::uint8_t>(7 * i / 16);
    }
    tablesBuilt = true;
}

std::int32_t RAS_quant_ExactColours(const std::uint8_t* pixels, std::int64_t n, std::int32_t limit,
                                    std::uint8_t* out, std::uint8_t red[256], std::uint8_t green[256],
                                    std::uint8_t blue[256], std::int32_t* found) {
    // Kept sorted and without duplicates, so membership is a binary search and the position of a
    // colour is its palette index. It holds at most limit values; limit must not pass 256, because
    // the indices are bytes.
    std::vector<std::uint32_t> seen;
    seen.reserve(static_cast<std::size_t>(limit) + 1);
    auto value = [&](std::int64_t i) {
        const std::uint8_t* p = pixels + 3 * i;
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    };
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint32_t v = value(i);
        const auto at = std::lower_bound(seen.begin(), seen.end(), v);
        if (at != seen.end() && *at == v) continue;
        // Stops at the first colour too many, before out or the palette is touched, so the caller
        // can go on with another method.
        if (static_cast<std::int32_t>(seen.size()) >= limit) return 2;
        seen.insert(at, v);
    }
    // The indices need a second pass: a colour inserted late in the first one shifts the places of
    // those above it.
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(std::lower_bound(seen.begin(), seen.end(), value(i)) - seen.begin());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        red[i] = static_cast<std::uint8_t>(seen[i] >> 16);
        green[i] = static_cast<std::uint8_t>(seen[i] >> 8);
        blue[i] = static_cast<std::uint8_t>(seen[i]);
    }
    if (found) *found = static_cast<std::int32_t>(seen.size());
    return 0;
}

std::int32_t RAS_quant_Fast332(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                               std::uint8_t* out, std::uint8_t red[256], std::uint8_t green[256],
                               std::uint8_t blue[256]) {
    RAS_quant_InitTables();
    for (int i = 0; i < 256; ++i) {
        // The bits of each component are stretched to 0..255: red 0xE0 gives 255 and red 0x20
        // gives 32 * 255 / 224 = 36.
        red[i] = static_cast<std::uint8_t>((i & 0xE0) * 255 / 224);
        green[i] = static_cast<std::uint8_t>((i & 0x1C) * 255 / 28);
        blue[i] = static_cast<std::uint8_t>((i & 3) * 255 / 3);
    }
    DiffusionRows rows{pixels, width, height, {}, {}};
    if (!rows.make()) {
        kvdtrdv_status_printf("Colour reduction: no memory for the row buffers\n");
        return 1;
    }
    // The low bits that the 3-3-2 index drops: five of red, five of green, six of blue. They are
    // the error handed on to the neighbours.
    static constexpr int keep[3] = {0x1F, 0x1F, 0x3F};
    for (std::int32_t y = 0; y < height; ++y) {
        std::vector<int>& cur = rows.current;
        std::vector<int>& nxt = rows.next;
        for (std::int32_t x = 0; x < width; ++x) {
            int* p = &cur[static_cast<std::size_t>(x) * 3];
            // Errors added from earlier pixels can push a component past 255; unclamped, its
            // higher bits would spoil the index.
            for (int a = 0; a < 3; ++a) p[a] = clamp255(p[a]);
            // Red takes bits 7..5, green 4..2, blue 1..0. The colour (200, 100, 50) gives 0xC0 |
            // 0x0C | 0 = 204, and leaves errors of 8, 4 and 50.
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((p[0] & 0xE0) | ((p[1] >> 3) & 0x1C) | (p[2] >> 6));
            for (int a = 0; a < 3; ++a) {
                const int e = p[a] & keep[a];
                // Floyd-Steinberg weights: 7/16 to the right, then 5/16 below, 3/16 below left and
                // 1/16 below right. Shares that would fall outside the picture are dropped.
                if (x + 1 < width) p[3 + a] += weight7[e];
                if (y + 1 < height) {
                    int* q = &nxt[static_cast<std::size_t>(x) * 3];
                    q[a] += weight5[e];
                    if (x > 0) q[a - 3] += weight3[e];
                    if (x + 1 < width) q[a + 3] += weight1[e];
                }
            }
        }
        rows.advance(y);
    }
    return 0;
}

std::int32_t RAS_quant_MedianCut(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                 std::int32_t count, std::uint8_t* out, std::uint8_t red[256],
                                 std::uint8_t green[256], std::uint8_t blue[256]) {
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    // Bounds the count to what a byte index can name; 0 or less becomes one colour.
    const std::int32_t wanted = std::clamp(count, 1, 256);
    // A picture of no more colours than wanted keeps them all.
    std::int32_t found = 0;
    if (RAS_quant_ExactColours(pixels, n, wanted, out, red, green, blue, &found) == 0) return found;
    MedianCut m;
    try {
        m.boxes.resize(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        kvdtrdv_status_printf("Colour reduction: no memory for the colour boxes\n");
        return -1;
    }
    // Chains the boxes into the free list. Its length is the limit on palette entries, as each
    // split uses one box.
    for (std::size_t i = 0; i < m.boxes.size(); ++i) m.boxes[i].next = i + 1 < m.boxes.size() ? static_cast<int>(i + 1) : -1;
    m.freeHead = 0;
    m.takeFree();
    RAS_quant_Histogram(m, pixels, n);
    // Ends when the boxes run out or when none can be split. Pixels lying in 100 cells give at
    // most 100 entries even if 256 were wanted, so the result can be less than count.
    while (m.freeHead >= 0) {
        const int b = RAS_quant_LargestBox(m);
        if (b < 0) break;
        RAS_quant_SplitBox(m, b);
    }
    std::vector<std::uint8_t> index;
    const int k = RAS_quant_MapCells(m, index, red, green, blue);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint8_t* p = pixels + 3 * i;
        // A pixel takes the entry of its cell, so colours that agree in the upper five bits of
        // each component get the same index.
        out[i] = index[MedianCut::at(p[0] >> 3, p[1] >> 3, p[2] >> 3)];
    }
    return k;
}
