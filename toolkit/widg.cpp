#include "toolkit/widg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "toolkit/bmp.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"

namespace {

// The constructors' globals; UIT_widg_Reset restores them.
struct WidgState {
    std::int32_t nextSegment = kFirstSegment;
    FrameRecord frame;   // the last frame drawn
    PlacedText placed;   // the last text placed
    static constexpr std::int32_t kFirstSegment = 0x30000001;
};

WidgState& W() {
    static WidgState state;
    return state;
}

constexpr std::int32_t kInterfacePenBase = 125;

// Colour slots of the style body (c1..c16 are colours[0..15]).
enum Slot {
    kBackground = 0, kText = 1, kShade = 2, kLit = 3, kFace = 4, kButtonLit = 5, kGreyed = 6,
    kHintPen = 7, kButtonShade = 8, kEntryText = 9, kPressedFace = 10, kTitleFace = 11,
    kHighlight = 12, kTitleText = 13, kEntryFace = 14, kMark = 15
};

std::int32_t Pen(const StyleBody& s, Slot slot) { return s.colours[slot]; }
std::int32_t InterfacePen(std::int32_t c) { return c + kInterfacePenBase; }

float U(float v) { return UIT_desc_ToUnit(v); }

// Opens a new segment inside whatever is open and returns its key.
std::int32_t OpenPart() {
    const std::int32_t key = W().nextSegment++;
    GW_seg_Open(key);
    return key;
}

std::vector<GwPoint> Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

void Draw(std::int32_t pen, const std::vector<GwPoint>& points) {
    GW_draw_SelectPen(pen);
    GW_draw_Polyline(points);
}

// Lit edges left and top, shaded edges bottom and right.
void Bevel(float x0, float y0, float x1, float y1, std::int32_t lit, std::int32_t shade) {
    Draw(lit, {{x0, y0}, {x0, y1}, {x1, y1}});
    Draw(shade, {{x1, y1}, {x1, y0}, {x0, y0}});
}

void Text(std::int32_t pen, float x, float y, const std::string& text) {
    GW_draw_SelectPen(pen);
    GW_draw_Text(x, y, text);
}

std::string Str(const char* s) { return s ? s : ""; }

// A new item of kind with its own picture segment, left open for the
// constructor's drawing; null when memory runs out.
ItemPtr Begin(std::int32_t kind, std::int32_t key, std::int32_t state, float x0, float y0, float x1, float y1) {
    ItemPtr item;
    try {
        item = std::make_unique<PanelItem>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    item->kind = kind;
    item->key = key;
    item->state = static_cast<std::uint8_t>(state ? 1 : 0);
    item->rect[0] = U(std::min(x0, x1));
    item->rect[1] = U(std::min(y0, y1));
    item->rect[2] = U(std::max(x0, x1));
    item->rect[3] = U(std::max(y0, y1));
    item->segment = OpenPart();
    return item;
}

ItemPtr End(ItemPtr item) {
    GW_seg_Close();
    return item;
}

// The frame of an item in description units, kept as its body.
void Frame(const StyleBody& s, PanelItem& item, std::int32_t kind, std::int32_t pressed, float x0, float y0,
           float x1, float y1) {
    item.body = UIT_widg_Build(s, kind, pressed, x0, y0, x1, y1, 0, 0, 1).handle;
}

// The label of a point item, drawn right of its indicator box.
void PointLabel(const StyleBody& s, PanelItem& item, float x, float y, const char* text) {
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, &item, text, x + 4, y, 0, w, h);
    item.text = Str(text);
    const PlacedText& placed = W().placed;
    item.textHandle = item.label ? item.label : placed.handle;
}

// Indicator of toggles, check boxes and choices: a small button frame.
ItemPtr PointItem(StyleBody& s, std::int32_t kind, float x, float y, const char* text, std::int32_t key,
                  std::int32_t state) {
    ItemPtr item = Begin(kind, key, state, x, y, x + 3, y + 3);
    if (!item) return nullptr;
    Frame(s, *item, FRAME_BUTTON, state, x, y, x + 3, y + 3);
    PointLabel(s, *item, x, y, text);
    return End(std::move(item));
}

}  // namespace

// --- helpers ---------------------------------------------------------------------

const FrameRecord& UIT_widg_Build(const StyleBody& s, std::int32_t kind, std::int32_t pressed, float x0, float y0,
                                  float x1, float y1, float gapStart, float gapEnd, std::int32_t coordFlag) {
    if (coordFlag) {
        x0 = U(x0), y0 = U(y0), x1 = U(x1), y1 = U(y1);
        gapStart = U(gapStart), gapEnd = U(gapEnd);
    } else {
        const float b = s.numbers[4];
        x0 += b, y0 += b, x1 -= b, y1 -= b;
    }
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    FrameRecord& f = W().frame;
    f.handle = OpenPart();
    f.outline = Box(x0, y0, x1, y1);
    const float b = std::max(s.numbers[4], 0.0f);
    Draw(Pen(s, kBackground), f.outline);
    switch (kind) {
    case FRAME_RAISED:
        Bevel(x0, y0, x1, y1, pressed ? Pen(s, kShade) : Pen(s, kLit), Pen(s, kShade));
        break;
    case FRAME_BUTTON: {
        const std::int32_t lit = Pen(s, kButtonLit), shade = Pen(s, kButtonShade);
        Bevel(x0, y0, x1, y1, pressed ? shade : lit, pressed ? lit : shade);
        std::int32_t face = Pen(s, kFace);
        if (face == Pen(s, kText)) face = InterfacePen(2);
        if (pressed) face = Pen(s, kPressedFace);
        Draw(face, Box(x0 + b, y0 + b, x1 - b, y1 - b));
        break;
    }
    case FRAME_ETCHED: {
        const std::int32_t face = InterfacePen(1) == Pen(s, kText) ? InterfacePen(2) : InterfacePen(1);
        Bevel(x0, y0, x1, y1, Pen(s, kShade), Pen(s, kLit));
        Draw(face, Box(x0 + b, y0 + b, x1 - b, y1 - b));
        break;
    }
    case FRAME_GROUP: {
        // Two nested rectangles; the top edges stop at the gap for a title.
        for (int i = 0; i < 2; ++i) {
            const float d = i * b;
            const std::int32_t pen = i == 0 ? Pen(s, kShade) : Pen(s, kLit);
            if (gapEnd <= gapStart) {
                Draw(pen, Box(x0 + d, y0 + d, x1 - d, y1 - d));
            } else {
                Draw(pen, {{gapStart, y1 - d}, {x0 + d, y1 - d}, {x0 + d, y0 + d}, {x1 - d, y0 + d},
                           {x1 - d, y1 - d}, {gapEnd, y1 - d}});
            }
        }
        break;
    }
    case FRAME_TITLE_BAR: {
        const float h = (y1 - y0) * 0.25f;
        Bevel(x0, y0, x1, y1, Pen(s, kLit), Pen(s, kShade));
        Draw(pressed ? Pen(s, kHighlight) : Pen(s, kTitleFace), Box(x0 + b, y1 - h, x1 - b, y1 - b));
        Draw(Pen(s, kFace), Box(x0 + b, y0 + b, x1 - b, y1 - h));
        GW_win_SetOptions(pressed ? "text=title-pressed" : "text=title");
        break;
    }
    default: break;
    }
    GW_seg_Close();
    return f;
}

void UIT_widg_TextExtent(const std::string& text, float& width, float& height) {
    width = 0;
    height = 0;
    float pw = 0, ph = 0, ww = 0, wh = 0;
    if (GW_draw_TextExtent(text, pw, ph) != GW_OK || GW_win_GetSize(ww, wh) != GW_OK || ww <= 0 || wh <= 0) return;
    width = pw / ww * 2;
    height = ph / wh * 2;
}

const PlacedText& UIT_widg_PlaceText(const StyleBody& s, float x, float y, const char* text) {
    PlacedText& p = W().placed;
    p.text = Str(text);
    p.handle = OpenPart();
    Text(Pen(s, kText), U(x), U(y), p.text);
    GW_seg_Close();
    return p;
}

std::int32_t UIT_widg_SetLabel(const StyleBody& s, PanelItem* item, const char* label, float x, float y,
                               std::int32_t number, float& width, float& height) {
    width = 0;
    height = 0;
    if (item == nullptr) return -1;
    const std::string text = Str(label);
    const std::int32_t option = UIT_desc_Option();
    std::string picture;
    const std::string prefix = kPicturePrefix;
    if ((option & 1) && text.compare(0, prefix.size(), prefix) == 0) {
        picture = text.substr(prefix.size());
    } else if ((option & 4) && number > 0) {
        char name[32];
        std::snprintf(name, sizeof name, "pic%03d.bmp", static_cast<int>(number));
        picture = name;
    }
    bool drawText = true;
    if (!picture.empty()) {
        std::int32_t w = 0, h = 0, images[2] = {};
        if (UIT_bmp_Read(picture.c_str(), Pen(s, kText), Pen(s, kBackground), w, h, images) == 0) {
            item->hasPicture = true;
            item->picture[0] = images[0];
            item->picture[1] = images[1];
            width = static_cast<float>(w);
            height = static_cast<float>(h);
            drawText = (option & 2) != 0;
        }
    }
    if (drawText && !text.empty()) {
        item->label = OpenPart();
        Text(item->greyed ? Pen(s, kGreyed) : Pen(s, kText), U(x), U(y), text);
        GW_seg_Close();
        if (!item->hasPicture) UIT_widg_TextExtent(text, width, height);
    }
    return 0;
}

std::int32_t UIT_widg_SetLook(const StyleBody& s, PanelItem* item, std::int32_t state) {
    if (item == nullptr) return -1;
    item->state = static_cast<std::uint8_t>(state ? 1 : 0);
    if (item->kind != ITEM_PICTURE_BUTTON) return 0;
    if (item->body) GW_seg_Delete(item->body);
    GW_seg_Open(item->segment);
    item->body = UIT_widg_Build(s, FRAME_TITLE_BAR, item->state, item->rect[0], item->rect[1], item->rect[2],
                                item->rect[3], 0, 0, 0)
                     .handle;
    GW_seg_Close();
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_widg_ConvertPoint(std::int32_t flag, const float in[2], std::int32_t object, float out[2]) {
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(object, rec) != 0 || rec == nullptr) return -1;
    GW_win_Select(rec->handle);
    const std::array<float, 3> p{in[0], in[1], 0};
    std::array<float, 3> q{};
    const int r = flag ? GW_conv_Point(GwSpace::world, GwSpace::window, p, q)
                       : GW_conv_Point(GwSpace::window, GwSpace::world, p, q);
    if (r != GW_OK) return -1;
    out[0] = q[0];
    out[1] = q[1];
    return 0;
}

// --- constructors ----------------------------------------------------------------------------

void UIT_widg_Background(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t flag) {
    if (flag == BACKGROUND_NONE) return;
    UIT_widg_Build(s, FRAME_RAISED, 0, x0, y0, x1, y1, 0, 0, 1);
}

ItemPtr UIT_widg_Label(StyleBody& s, float x, float y, const char* text, std::int32_t key) {
    ItemPtr item = Begin(ITEM_LABEL, key, 0, x, y, x, y);
    if (!item) return nullptr;
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), text, x, y, 0, w, h);
    item->text = Str(text);
    return End(std::move(item));
}

ItemPtr UIT_widg_Entry(StyleBody& s, float x0, float y0, float x1, float y1, const char* text, std::int32_t key) {
    ItemPtr item = Begin(ITEM_ENTRY, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->entry = 1;
    item->text = Str(text);
    item->second = OpenPart();
    Draw(Pen(s, kEntryFace), Box(item->rect[0], item->rect[1], item->rect[2], item->rect[3]));
    Text(Pen(s, kEntryText), item->rect[0], item->rect[1], item->text);
    GW_seg_Close();
    return End(std::move(item));
}

ItemPtr UIT_widg_Button(StyleBody& s, float x0, float y0, float x1, float y1, const char* text, std::int32_t key,
                        std::int32_t state) {
    ItemPtr item = Begin(ITEM_BUTTON, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    Frame(s, *item, FRAME_BUTTON, state, x0, y0, x1, y1);
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), text, std::min(x0, x1) + 1, std::min(y0, y1) + 1, 0, w, h);
    item->text = Str(text);
    try {
        item->ext = ButtonExt{};
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return End(std::move(item));
}

ItemPtr UIT_widg_BoxButton(StyleBody& s, PanelItem* box, const char* label, const char* picture, std::int32_t key,
                           std::int32_t firstCode, const char* command, std::int32_t secondCode, std::int32_t mask,
                           std::int32_t state, const char* text4) {
    ButtonBoxExt* grid = box ? std::get_if<ButtonBoxExt>(&box->ext) : nullptr;
    if (grid == nullptr || grid->columns <= 0 || grid->rows <= 0) return nullptr;
    std::int32_t column = 0, row = 0;
    if (grid->order == 0) {
        column = grid->count % grid->columns;
        row = grid->count / grid->columns;
    } else {
        row = grid->count % grid->rows;
        column = grid->count / grid->rows;
    }
    if (row >= grid->rows || column >= grid->columns) return nullptr;  // the grid is full
    // Cells in panel coordinates; rows count from the top of the box.
    const float cw = (grid->rect[2] - grid->rect[0]) / static_cast<float>(grid->columns);
    const float ch = (grid->rect[3] - grid->rect[1]) / static_cast<float>(grid->rows);
    const float share = grid->cellScale;
    const float cx0 = grid->rect[0] + cw * static_cast<float>(column);
    const float cy1 = grid->rect[3] - ch * static_cast<float>(row);
    const float mx = cw * (1 - share) / 2, my = ch * (1 - share) / 2;
    const float x0 = cx0 + mx, x1 = cx0 + cw - mx, y0 = cy1 - ch + my, y1 = cy1 - my;

    ItemPtr item;
    try {
        item = std::make_unique<PanelItem>();
        ButtonExt ext;
        ext.mask = mask;
        ext.firstCode = firstCode;
        ext.secondCode = secondCode;
        ext.hasCommand = command != nullptr;
        ext.command = Str(command);
        item->ext = std::move(ext);
        item->text = Str(label);
        item->extra = Str(text4);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    item->kind = ITEM_BUTTON;
    item->key = key;
    item->state = static_cast<std::uint8_t>(state ? 1 : 0);
    item->greyed = state ? 0 : 1;
    item->rect[0] = x0, item->rect[1] = y0, item->rect[2] = x1, item->rect[3] = y1;
    GW_seg_Open(grid->segment);
    item->segment = OpenPart();
    item->body = UIT_widg_Build(s, FRAME_BUTTON, 0, x0, y0, x1, y1, 0, 0, 0).handle;
    // The label sits in the lower left of the cell; the picture buffer names a
    // picture when the option word allows it.
    const char* shown = picture && *picture && (UIT_desc_Option() & 1) ? picture : label;
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), shown, (x0 + 1) * 50 + 1, (y0 + 1) * 50 + 1, grid->count + 1, w, h);
    GW_seg_Close();
    GW_seg_Close();
    ++grid->count;
    return item;
}

ItemPtr UIT_widg_Radio(StyleBody& s, float x, float y, const char* text, std::int32_t key, std::int32_t state,
                       RadioGroup* group) {
    ItemPtr item = Begin(ITEM_RADIO, key, state, x, y, x + 3, y + 3);
    if (!item) return nullptr;
    item->group = group;
    if (group) {
        try {
            group->keys.push_back(key);
        } catch (const std::bad_alloc&) {
            GW_seg_Close();
            return nullptr;
        }
    }
    const float cx = U(x + 1.5f), cy = U(y + 1.5f), r = 1.5f * 0.02f;  // 1.5 description units
    Draw(Pen(s, kShade), {{cx - r, cy}, {cx, cy + r}, {cx + r, cy}, {cx, cy - r}, {cx - r, cy}});
    if (state) GW_draw_Marker(cx, cy);
    PointLabel(s, *item, x, y, text);
    return End(std::move(item));
}

ItemPtr UIT_widg_Toggle(StyleBody& s, float x, float y, const char* text, std::int32_t key, std::int32_t state) {
    return PointItem(s, ITEM_TOGGLE, x, y, text, key, state);
}

ItemPtr UIT_widg_Check(StyleBody& s, float x, float y, const char* text, std::int32_t key, std::int32_t state) {
    return PointItem(s, ITEM_CHECK, x, y, text, key, state);
}

ItemPtr UIT_widg_Choice(StyleBody& s, float x, float y, float value, const char* text1, const char* text2,
                        const char* text3, std::int32_t key, std::int32_t state) {
    ItemPtr item = PointItem(s, ITEM_CHOICE, x, y, text1, key, state);
    if (!item) return nullptr;
    item->value = static_cast<std::int32_t>(value);
    try {
        item->extra = Str(text3);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (text2 && *text2) {
        GW_seg_Open(item->segment);
        item->second = UIT_widg_PlaceText(s, x + 24, y, text2).handle;
        GW_seg_Close();
    }
    return item;
}

ItemPtr UIT_widg_LabelledEntry(StyleBody& s, float x, float y, float width, std::int32_t fieldLength,
                               const char* label, const char* text, std::int32_t key) {
    ItemPtr item = Begin(ITEM_LABELLED_ENTRY, key, 0, x, y, x + width, y + 4);
    if (!item) return nullptr;
    item->entry = 1;
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), label, x, y, 0, w, h);
    try {
        item->text = Str(text);
        if (fieldLength > 0 && item->text.size() > static_cast<std::size_t>(fieldLength))
            item->text.resize(static_cast<std::size_t>(fieldLength));
    } catch (const std::bad_alloc&) {
        GW_seg_Close();
        return nullptr;
    }
    // The field starts after the label and runs to the item's width.
    const float fx0 = std::min(item->rect[0] + w, item->rect[2]);
    item->second = OpenPart();
    Draw(Pen(s, kEntryFace), Box(fx0, item->rect[1], item->rect[2], item->rect[3]));
    Text(Pen(s, kEntryText), fx0, item->rect[1], item->text);
    item->textHandle = item->second;
    GW_seg_Close();
    return End(std::move(item));
}

ItemPtr UIT_widg_PlainArea(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t key,
                           std::int32_t state) {
    ItemPtr item = Begin(ITEM_PLAIN_AREA, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->body = OpenPart();
    Draw(Pen(s, kText), Box(item->rect[0], item->rect[1], item->rect[2], item->rect[3]));
    GW_seg_Close();
    return End(std::move(item));
}

ItemPtr UIT_widg_MarkBox(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t mode,
                         std::int32_t key, std::int32_t state) {
    ItemPtr item = Begin(ITEM_MARK_BOX, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    const float* r = item->rect;
    item->body = OpenPart();
    Draw(Pen(s, kShade), Box(r[0], r[1], r[2], r[3]));
    GW_seg_Close();
    const float cx = (r[0] + r[2]) / 2, cy = (r[1] + r[3]) / 2;
    const float hx = (r[2] - r[0]) / 2 * 0.9f, hy = (r[3] - r[1]) / 2 * 0.9f;
    item->second = OpenPart();
    if (mode == 0) {
        Draw(Pen(s, kMark), {{cx - hx, cy - hy}, {cx + hx, cy + hy}});
        Draw(Pen(s, kMark), {{cx - hx, cy + hy}, {cx + hx, cy - hy}});
    } else {
        // An arrow head pointing right (1), up (2) or down (3).
        const float dx = mode == 1 ? hx : 0, dy = mode == 2 ? hy : (mode == 3 ? -hy : 0);
        Draw(Pen(s, kMark), {{cx - dy - dx, cy - dx + dy}, {cx + dx, cy + dy}, {cx + dy - dx, cy + dx + dy}});
    }
    GW_seg_Close();
    return End(std::move(item));
}

ItemPtr UIT_widg_Text(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t key, std::int32_t state) {
    ItemPtr item = Begin(ITEM_TEXT, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    Frame(s, *item, FRAME_BUTTON, 1, x0, y0, x1, y1);
    item->label = OpenPart();  // the text object that programs write into
    GW_seg_Close();
    return End(std::move(item));
}

ItemPtr UIT_widg_Area(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t value) {
    ItemPtr item = Begin(ITEM_ETCHED, ITEM_KEY_NONE, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    s.word = value;
    Frame(s, *item, FRAME_ETCHED, 0, x0, y0, x1, y1);
    return End(std::move(item));
}

ItemPtr UIT_widg_ButtonBox(StyleBody& s, float x0, float y0, float x1, float y1, float cellScale,
                           std::int32_t columns, std::int32_t rows, std::int32_t order, std::int32_t value,
                           std::int32_t key) {
    ItemPtr item = Begin(ITEM_BUTTON_BOX, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    ButtonBoxExt ext;
    ext.count = 0;
    ext.columns = columns;
    ext.rows = rows;
    ext.order = order ? 1 : 0;
    ext.value = value;
    ext.segment = item->segment;
    ext.cellScale = cellScale > 0 && cellScale <= 100 ? cellScale / 100 : 1;
    std::copy(item->rect, item->rect + 4, ext.rect);
    item->ext = ext;
    Frame(s, *item, FRAME_RAISED, 0, x0, y0, x1, y1);
    return End(std::move(item));
}

ItemPtr UIT_widg_TitleText(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t alignment,
                           const char* text, std::int32_t key) {
    ItemPtr item = Begin(ITEM_TITLE_TEXT, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->text = Str(text);
    float w = 0, h = 0;
    UIT_widg_TextExtent(item->text, w, h);
    const float left = std::min(x0, x1), right = std::max(x0, x1), top = std::max(y0, y1);
    const float wd = w * 50;  // panel units to description units
    float gx = left + 2;
    if (alignment == 1) gx = (left + right - wd) / 2;
    if (alignment == 2) gx = right - 2 - wd;
    const bool gap = alignment != 3 && !item->text.empty();
    item->body = UIT_widg_Build(s, FRAME_GROUP, 0, x0, y0, x1, y1, gap ? gx - 0.5f : 0, gap ? gx + wd + 0.5f : 0, 1)
                     .handle;
    float lw = 0, lh = 0;
    UIT_widg_SetLabel(s, item.get(), text, gx, top - 1, 0, lw, lh);
    return End(std::move(item));
}

ItemPtr UIT_widg_PictureButton(StyleBody& s, float x0, float y0, float x1, float y1, const char* label,
                               std::int32_t key, std::int32_t state, RadioGroup* group) {
    ItemPtr item = Begin(ITEM_PICTURE_BUTTON, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->group = group;
    item->text = Str(label);
    Frame(s, *item, FRAME_TITLE_BAR, state, x0, y0, x1, y1);
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), label, std::min(x0, x1) + 1, std::min(y0, y1) + 1, 0, w, h);
    return End(std::move(item));
}

ItemPtr UIT_widg_Numeric(StyleBody& s, float x0, float y0, float x1, float y1, float value, float step, float lower,
                         float upper, const char* label, const char* text, const char* unit,
                         std::int32_t arrowSwitch, std::int32_t key) {
    ItemPtr item = Begin(ITEM_NUMERIC, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->entry = 1;
    NumericExt ext;
    try {
        ext.value = value;
        ext.step = step == 0 ? 1.0f : step;
        ext.lower = lower;
        ext.upper = upper;
        ext.arrowSwitch = arrowSwitch;
        ext.unit = Str(unit);
        item->text = Str(text);
    } catch (const std::bad_alloc&) {
        GW_seg_Close();
        return nullptr;
    }
    Frame(s, *item, FRAME_BUTTON, 1, x0, y0, x1, y1);
    const float* r = item->rect;
    if (arrowSwitch == 0) {
        // Spin arrows in a box as high as the field beside its right edge.
        const float size = r[3] - r[1];
        const float ax = r[2] + size / 2, ay = (r[1] + r[3]) / 2, h = size / 2;
        ext.arrows = {ax - 0.7f * h, ay + 0.1f * h, ax, ay + 0.7f * h, ax + 0.7f * h, ay + 0.1f * h,
                      ax - 0.7f * h, ay - 0.1f * h, ax, ay - 0.7f * h, ax + 0.7f * h, ay - 0.1f * h};
        item->second = OpenPart();
        for (int a = 0; a < 2; ++a) {
            const float* p = &ext.arrows[static_cast<std::size_t>(a) * 6];
            Draw(Pen(s, kShade), {{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {p[0], p[1]}});
        }
        GW_seg_Close();
    }
    const float left = std::min(x0, x1), right = std::max(x0, x1), bottom = std::min(y0, y1);
    if (label && *label) item->label = UIT_widg_PlaceText(s, left, bottom + 1, label).handle;
    item->textHandle = UIT_widg_PlaceText(s, left + 1, bottom + 1, item->text.c_str()).handle;
    if (!ext.unit.empty()) UIT_widg_PlaceText(s, right + (arrowSwitch == 0 ? 6 : 1), bottom + 1, ext.unit.c_str());
    item->ext = std::move(ext);
    return End(std::move(item));
}

ItemPtr UIT_widg_ListBox(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t, std::int32_t key) {
    ItemPtr item = Begin(ITEM_LIST, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    ListExt ext;
    std::copy(item->rect, item->rect + 4, ext.rect);
    item->ext = ext;
    Frame(s, *item, FRAME_BUTTON, 1, x0, y0, x1, y1);
    return End(std::move(item));
}

ItemPtr UIT_widg_CycleChoice(StyleBody& s, float x0, float y0, float x1, float y1, const char* text1,
                             const char* text2, std::int32_t flag, std::int32_t key) {
    ItemPtr item = Begin(ITEM_CYCLE, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    try {
        item->ext = CycleExt{Str(text1), Str(text2), flag};
        item->text = Str(text1);
    } catch (const std::bad_alloc&) {
        GW_seg_Close();
        return nullptr;
    }
    Frame(s, *item, FRAME_BUTTON, 0, x0, y0, x1, y1);
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), text1, std::min(x0, x1) + 1, std::min(y0, y1) + 1, 0, w, h);
    if (text2 && *text2) item->second = UIT_widg_PlaceText(s, std::max(x0, x1) + 1, std::min(y0, y1) + 1, text2).handle;
    return End(std::move(item));
}

void UIT_widg_Reset() { W() = WidgState{}; }
