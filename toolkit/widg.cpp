// toolkit/widg.cpp — the widget constructors, one per kind of panel item, and their drawing.
#include "toolkit/widg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>

#include "toolkit/bmp.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

// The constructors' globals; UIT_widg_Reset restores them.
struct WidgState {
    // Segment keys count up from kFirstSegment and are not reused until UIT_widg_Reset puts the
    // counter back, so a key stays unique among parts opened since the last reset.
    std::int32_t nextSegment = kFirstSegment;
    // UIT_widg_Build returns a reference to this record and the next build overwrites it. Callers
    // therefore copy the handle straight away rather than keep the reference.
    FrameRecord frame;   // the last frame drawn
    // Shared in the same way by UIT_widg_PlaceText: the returned reference shows the newest placed
    // text.
    PlacedText placed;   // the last text placed
    static constexpr std::int32_t kFirstSegment = 0x30000001;
};

WidgState& W() {
    // Created on first use, so the state exists however early a constructor is called.
    static WidgState state;
    return state;
}


// Colour slots of the style body (c1..c16 are colours[0..15]).
enum Slot {
    // The values index the colour array directly, so renumbering a slot changes which colour is
    // drawn. Slot n here is style colour c(n+1): kMark = 15 is c16.
    kBackground = 0, kText = 1, kShade = 2, kLit = 3, kFace = 4, kButtonLit = 5, kGreyed = 6,
    kHintPen = 7, kButtonShade = 8, kEntryText = 9, kPressedFace = 10, kTitleFace = 11,
    kHighlight = 12, kTitleText = 13, kEntryFace = 14, kMark = 15
};

std::int32_t Pen(const StyleBody& s, Slot slot) { return s.colours[slot]; }
std::int32_t InterfacePen(std::int32_t c) { return UIT_style_InterfacePen(c); }

float U(float v) { return UIT_desc_ToUnit(v); }

// Opens a new segment inside whatever is open and returns its key.
std::int32_t OpenPart() {
    // The key is taken before the segment is opened, so a nested part opened later gets a higher
    // number. Every call needs a matching GW_seg_Close, which OpenPart leaves to its caller.
    const std::int32_t key = W().nextSegment++;
    GW_seg_Open(key);
    return key;
}

std::vector<GwPoint> Box(float x0, float y0, float x1, float y1) {
    // Five points, the last repeating the first, because the polyline does not close itself.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

void Draw(std::int32_t pen, const std::vector<GwPoint>& points) {
    GW_draw_SelectPen(pen);
    GW_draw_Polyline(points);
}

// Lit edges left and top, shaded edges bottom and right.
void Bevel(float x0, float y0, float x1, float y1, std::int32_t lit, std::int32_t shade) {
    // The two strokes meet at the lower left and upper right corners. The shaded one is drawn
    // second, so it covers the lit one there.
    Draw(lit, {{x0, y0}, {x0, y1}, {x1, y1}});
    Draw(shade, {{x1, y1}, {x1, y0}, {x0, y0}});
}

void Text(std::int32_t pen, float x, float y, const std::string& text) {
    GW_draw_SelectPen(pen);
    GW_draw_Text(x, y, text);
}

// A null string becomes an empty one, which is why constructors can take null for texts that are
// absent.
std::string Str(const char* s) { return s ? s : ""; }

// The pen of text drawn greyed: the style's greyed slot, else interface colour 8.
std::int32_t GreyPen(const StyleBody& s) { return Pen(s, kGreyed) != 0 ? Pen(s, kGreyed) : InterfacePen(8); }

// A new item of kind with its own picture segment, left open for the
// constructor's drawing; null when memory runs out.
ItemPtr Begin(std::int32_t kind, std::int32_t key, std::int32_t state, float x0, float y0, float x1, float y1) {
    ItemPtr item;
    try {
        // The allocation comes before any segment is opened, so a null result leaves nothing for
        // the caller to close.
        item = std::make_unique<PanelItem>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    item->kind = kind;
    item->key = key;
    item->state = static_cast<std::uint8_t>(state ? 1 : 0);
    // The corners may be given in any order. The stored rectangle is in panel coordinates with the
    // smaller values first, and the code that redraws looks relies on that order.
    item->rect[0] = U(std::min(x0, x1));
    item->rect[1] = U(std::min(y0, y1));
    item->rect[2] = U(std::max(x0, x1));
    item->rect[3] = U(std::max(y0, y1));
    // From here the item's segment is open. A constructor must finish through End, or call
    // GW_seg_Close itself when it gives up, or later parts would nest inside this item.
    item->segment = OpenPart();
    // The item's area starts as its whole segment. Constructors whose sensitive part is smaller,
    // such as the numeric and cycle fields, replace it afterwards.
    item->area = item->segment;
    return item;
}

ItemPtr End(ItemPtr item) {
    GW_seg_Close();
    return item;
}

// The frame of an item in description units, kept as its body.
void Frame(const StyleBody& s, PanelItem& item, std::int32_t kind, std::int32_t pressed, float x0, float y0,
           float x1, float y1) {
    // The last argument says the coordinates are description units, so the build converts them and
    // does not take the bevel width off.
    item.body = UIT_widg_Build(s, kind, pressed, x0, y0, x1, y1, 0, 0, 1).handle;
}

// The label of a point item, drawn right of its indicator box.
void PointLabel(const StyleBody& s, PanelItem& item, float x, float y, const char* text) {
    float w = 0, h = 0;
    // The indicator is 3 units wide, so x + 4 leaves a gap of 1 unit. The number 0 rules out a
    // numbered picture for these items.
    UIT_widg_SetLabel(s, &item, text, x + 4, y, 0, w, h);
    item.text = Str(text);
    item.labelString = item.text;
    // Text and label are the same segment here, so UIT_widg_ShowText replaces the same drawing
    // whichever of the two it is asked for.
    item.textHandle = item.label;
    item.textAt[0] = item.labelAt[0];
    item.textAt[1] = item.labelAt[1];
}

// Indicator of toggles, check boxes and choices: a small button frame.
ItemPtr PointItem(StyleBody& s, std::int32_t kind, float x, float y, const char* text, std::int32_t key,
                  std::int32_t state) {
    // The rectangle covers the 3 by 3 indicator and not the label. UIT_widg_DrawState later
    // redraws the indicator from this rectangle.
    ItemPtr item = Begin(kind, key, state, x, y, x + 3, y + 3);
    if (!item) return nullptr;
    Frame(s, *item, FRAME_BUTTON, state, x, y, x + 3, y + 3);
    PointLabel(s, *item, x, y, text);
    // The item comes back with its segment closed. A caller that wants to add parts, as
    // UIT_widg_Choice does, must open the segment again.
    return End(std::move(item));
}

}  // namespace

// --- helpers ---------------------------------------------------------------------

const FrameRecord& UIT_widg_Build(const StyleBody& s, std::int32_t kind, std::int32_t pressed, float x0, float y0,
                                  float x1, float y1, float gapStart, float gapEnd, std::int32_t coordFlag) {
    // With the flag set, the input is in description units and is converted as it stands. Without
    // it, the input is already in panel coordinates and is moved inwards by the bevel width on
    // each side.
    if (coordFlag) {
        x0 = U(x0), y0 = U(y0), x1 = U(x1), y1 = U(y1);
        gapStart = U(gapStart), gapEnd = U(gapEnd);
    } else {
        const float b = s.numbers[4];
        x0 += b, y0 += b, x1 -= b, y1 -= b;
    }
    // This orders corners given the wrong way round, and also a box narrower than two bevels. With
    // x from 0 to 0.02 and a bevel of 0.015, the inset gives 0.015 and 0.005, which are swapped
    // back into order.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    FrameRecord& f = W().frame;
    // The frame gets its own segment inside whatever is open, so a look can later be replaced by
    // deleting this one key without touching the label.
    f.handle = OpenPart();
    f.outline = Box(x0, y0, x1, y1);
    // A negative bevel width in the style counts as 0 for the inner outlines, which therefore
    // cannot fall outside the frame.
    const float b = std::max(s.numbers[4], 0.0f);
    Draw(Pen(s, kBackground), f.outline);
    switch (kind) {
    case FRAME_RAISED:
        // Pressing turns the lit edges to the shade colour as well, so all four edges are then the
        // same.
        Bevel(x0, y0, x1, y1, pressed ? Pen(s, kShade) : Pen(s, kLit), Pen(s, kShade));
        break;
    case FRAME_BUTTON: {
        const std::int32_t lit = Pen(s, kButtonLit), shade = Pen(s, kButtonShade);
        // Pressing swaps the two edge colours, which makes the button look pushed in.
        Bevel(x0, y0, x1, y1, pressed ? shade : lit, pressed ? lit : shade);
        std::int32_t face = Pen(s, kFace);
        // A face in the text colour would hide the label, so interface colour 2 stands in for it.
        // The pressed face on the next line is taken without that test.
        if (face == Pen(s, kText)) face = InterfacePen(2);
        if (pressed) face = Pen(s, kPressedFace);
        Draw(face, Box(x0 + b, y0 + b, x1 - b, y1 - b));
        break;
    }
    case FRAME_ETCHED: {
        const std::int32_t face = InterfacePen(1) == Pen(s, kText) ? InterfacePen(2) : InterfacePen(1);
        // The edge colours are the reverse of a raised frame, so the area looks cut into the
        // panel.
        Bevel(x0, y0, x1, y1, Pen(s, kShade), Pen(s, kLit));
        Draw(face, Box(x0 + b, y0 + b, x1 - b, y1 - b));
        break;
    }
    case FRAME_GROUP: {
        // Two nested rectangles; the top edges stop at the gap for a title.
        for (int i = 0; i < 2; ++i) {
            // The first pass draws the outer rectangle in shade and the second the inner one, a
            // bevel width further in, in the lit colour. Together they read as a groove.
            const float d = i * b;
            const std::int32_t pen = i == 0 ? Pen(s, kShade) : Pen(s, kLit);
            // Equal gap ends mean no gap: callers pass 0 and 0, both convert to the same value,
            // and the rectangles are drawn closed.
            if (gapEnd <= gapStart) {
                Draw(pen, Box(x0 + d, y0 + d, x1 - d, y1 - d));
            } else {
                // An open path that starts at the left end of the gap, runs left, down, right and
                // up, and stops at the right end of the gap. The stretch between the two ends
                // stays free for the title.
                Draw(pen, {{gapStart, y1 - d}, {x0 + d, y1 - d}, {x0 + d, y0 + d}, {x1 - d, y0 + d},
                           {x1 - d, y1 - d}, {gapEnd, y1 - d}});
            }
        }
        break;
    }
    case FRAME_TITLE_BAR: {
        // The strip for the title is the top quarter of the height: a frame 0.4 high gets a strip
        // of 0.1, and the face takes the rest below it.
        const float h = (y1 - y0) * 0.25f;
        Bevel(x0, y0, x1, y1, Pen(s, kLit), Pen(s, kShade));
        Draw(pressed ? Pen(s, kHighlight) : Pen(s, kTitleFace), Box(x0 + b, y1 - h, x1 - b, y1 - b));
        Draw(Pen(s, kFace), Box(x0 + b, y0 + b, x1 - b, y1 - h));
        GW_win_SetOptions(pressed ? "text=title-pressed" : "text=title");
        break;
    }
    // An unknown kind still yields a valid segment that holds the background outline.
    default: break;
    }
    GW_seg_Close();
    return f;
}

void UIT_widg_TextExtent(const std::string& text, float& width, float& height) {
    width = 0;
    height = 0;
    float pw = 0, ph = 0, ww = 0, wh = 0;
    // Both results stay 0 when the text or the window cannot be measured, so callers lay out as if
    // the text had no width instead of dividing by zero.
    if (GW_draw_TextExtent(text, pw, ph) != GW_OK || GW_win_GetSize(ww, wh) != GW_OK || ww <= 0 || wh <= 0) return;
    // The window is 2 panel units across. A text of 50 pixels in a window of 400 gives 50 / 400 *
    // 2 = 0.25.
    width = pw / ww * 2;
    height = ph / wh * 2;
}

const PlacedText& UIT_widg_PlaceText(const StyleBody& s, float x, float y, const char* text) {
    PlacedText& p = W().placed;
    p.text = Str(text);
    // The segment nests in whatever is open. To make the text part of an item, the caller must
    // have the item's segment open, as UIT_widg_Choice does for its second text.
    p.handle = OpenPart();
    Text(Pen(s, kText), U(x), U(y), p.text);
    GW_seg_Close();
    return p;
}

// Draws an item's label as a picture, as text or as both, depending on the option word: bit 1
// allows a picture named after the prefix, bit 4 a numbered picture, and bit 2 keeps the text
// beside a picture. The caller must have the item's segment open and item->disabled set
// beforehand, because the greyed form is chosen here. It answers -1 for a null item, else 0, even
// when a picture could not be read.
std::int32_t UIT_widg_SetLabel(const StyleBody& s, PanelItem* item, const char* label, float x, float y,
                               std::int32_t number, float& width, float& height) {
    width = 0;
    height = 0;
    if (item == nullptr) return -1;
    const std::string text = Str(label);
    const std::int32_t option = UIT_desc_Option();
    std::string picture;
    const std::string prefix = kPicturePrefix;
    // The named picture wins over the numbered one. A label without the prefix falls through to
    // the number test.
    if ((option & 1) && text.compare(0, prefix.size(), prefix) == 0) {
        picture = text.substr(prefix.size());
    } else if ((option & 4) && number > 0) {
        char name[32];
        // The number is padded to three digits: 7 gives pic007.bmp. Numbers of 0 or below do not
        // get here.
        std::snprintf(name, sizeof name, "pic%03d.bmp", static_cast<int>(number));
        picture = name;
    }
    bool drawText = true;
    if (!picture.empty()) {
        std::int32_t w = 0, h = 0;
        std::vector<std::uint8_t> image;
        // A picture that cannot be read is not an error. drawText is still true, so the whole
        // label string, prefix included, is drawn as text.
        if (UIT_bmp_Read(picture.c_str(), Pen(s, kBackground), Pen(s, kText), w, h, image) == 0) {
            // The picture's lower left corner at the label's place: the normal
            // image, or the greyed copy for a disabled item.
            item->hasPicture = true;
            item->picture[1] = OpenPart();
            const std::array<float, 3> at{U(x), U(y), 0};
            std::array<float, 3> device{};
            // The image is placed in device pixels, so the label's point has to be converted
            // first. If that fails the segment stays empty, but the item still counts as having a
            // picture.
            if (GW_conv_Point(GwSpace::world, GwSpace::device, at, device) == GW_OK) {
                const std::size_t first = item->disabled ? static_cast<std::size_t>(h + 1) * static_cast<std::size_t>(w) : 0;
                // Device rows run downwards from the top, so the start is moved up by the height:
                // a label point at row 300 with a picture 20 high starts at row 280.
                GW_draw_ImageRows(static_cast<std::int32_t>(device[0]), static_cast<std::int32_t>(device[1]) - h, w, h,
                                  image.data() + first);
            }
            GW_seg_Close();
            width = static_cast<float>(w);
            height = static_cast<float>(h);
            // With a picture shown, the text is drawn as well only if bit 2 of the option word is
            // set.
            drawText = (option & 2) != 0;
        }
    }
    // Kept even when nothing was drawn, because UIT_widg_ShowText redraws a label from this place
    // and string.
    item->labelAt[0] = U(x);
    item->labelAt[1] = U(y);
    item->labelString = text;
    if (drawText && !text.empty()) {
        item->label = OpenPart();
        item->labelText = item->label;
        Text(item->disabled ? GreyPen(s) : Pen(s, kText), U(x), U(y), text);
        GW_seg_Close();
        // When a picture was drawn too, its size stands and the text does not replace it.
        if (!item->hasPicture) UIT_widg_TextExtent(text, width, height);
    }
    return 0;
}

std::int32_t UIT_widg_SetLook(const StyleBody& s, PanelItem* item, std::int32_t state) {
    if (item == nullptr) return -1;
    // The state is recorded for every kind, but only a picture button is redrawn here. Other kinds
    // get their look from UIT_widg_DrawState.
    item->state = static_cast<std::uint8_t>(state ? 1 : 0);
    if (item->kind != ITEM_PICTURE_BUTTON) return 0;
    // The old frame goes first. The new one is built under a new key inside the item's reopened
    // segment, so item->body changes and a copy of the old key is of no use.
    if (item->body) GW_seg_Delete(item->body);
    GW_seg_Open(item->segment);
    item->body = UIT_widg_Build(s, FRAME_TITLE_BAR, item->state, item->rect[0], item->rect[1], item->rect[2],
                                item->rect[3], 0, 0, 0)
                     .handle;
    GW_seg_Close();
    GW_draw_Update();
    return 0;
}

// Converts a point between the window and world spaces of one interface object: from world to
// window when the flag is set, the other way otherwise. The object's window is selected for this
// and stays selected. On failure the answer is -1 and out is left as it was.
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
    // This frame belongs to no item and its key is not returned, so it can be removed only with
    // the segment that contains it.
    if (flag == BACKGROUND_NONE) return;
    UIT_widg_Build(s, FRAME_RAISED, 0, x0, y0, x1, y1, 0, 0, 1);
}

ItemPtr UIT_widg_Label(StyleBody& s, float x, float y, const char* text, std::int32_t key) {
    // The rectangle is a single point, since both corners are the same. The text is drawn from
    // there, but its extent is not stored.
    ItemPtr item = Begin(ITEM_LABEL, key, 0, x, y, x, y);
    if (!item) return nullptr;
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), text, x, y, 0, w, h);
    item->text = Str(text);
    item->textHandle = item->label;
    item->textAt[0] = item->labelAt[0];
    item->textAt[1] = item->labelAt[1];
    item->textPen = Pen(s, kText);
    return End(std::move(item));
}

namespace {

// An entry field's box and, inside it, its text: field and text object.
void EntryBox(const StyleBody& s, PanelItem& item, float x0, float y0, float x1, float y1) {
    // Two nested segments, the text inside the field. textIn records the field so that
    // UIT_widg_ShowText can reopen the same path and put a replaced text back inside it. The
    // coordinates are panel units, already ordered.
    item.field = OpenPart();
    Draw(Pen(s, kEntryFace), Box(x0, y0, x1, y1));
    item.textHandle = OpenPart();
    item.textIn = item.field;
    item.textPen = Pen(s, kEntryText);
    item.textAt[0] = x0;
    item.textAt[1] = y0;
    Text(item.textPen, x0, y0, item.text);
    GW_seg_Close();
    GW_seg_Close();
}

// The inner mark of a radio button: shown while it is on.
void RadioMark(const StyleBody& s, PanelItem& item) {
    // The mark is deleted and opened again under the same key, inside the item's segment, so
    // item.field stays valid. When the button is off, the segment is left empty instead of
    // missing.
    GW_seg_Delete(item.field);
    GW_seg_Open(item.segment);
    GW_seg_Open(item.field);
    if (item.state) {
        const float cx = (item.rect[0] + item.rect[2]) / 2, cy = (item.rect[1] + item.rect[3]) / 2;
        // A quarter of the indicator's width: for 3 description units, 0.06 in panel units, this
        // is 0.015, half the reach of the outline diamond drawn by UIT_widg_Radio.
        const float r = (item.rect[2] - item.rect[0]) / 4;
        // A mark slot of 0 counts as not set and the text colour is used instead.
        GW_draw_SelectPen(Pen(s, kMark) != 0 ? Pen(s, kMark) : Pen(s, kText));
        GW_draw_Polygon({{cx - r, cy}, {cx, cy + r}, {cx + r, cy}, {cx, cy - r}});
    }
    GW_seg_Close();
    GW_seg_Close();
}

// The mark of a switch: a tick while it is on.
void SwitchMark(const StyleBody& s, PanelItem& item) {
    // Without a reserved key there is nothing to replace, so the call does nothing.
    if (item.mark == 0) return;
    GW_seg_Delete(item.mark);
    GW_seg_Open(item.segment);
    GW_seg_Open(item.mark);
    if (item.state) {
        const float* r = item.rect;
        const float w = r[2] - r[0], h = r[3] - r[1];
        // The tick is given in shares of the box: from the left at half height, down to 0.2 of the
        // height, then up to the right at 0.8. It scales with the indicator.
        Draw(Pen(s, kMark) != 0 ? Pen(s, kMark) : Pen(s, kText),
             {{r[0] + 0.2f * w, r[1] + 0.5f * h}, {r[0] + 0.45f * w, r[1] + 0.2f * h}, {r[0] + 0.8f * w, r[1] + 0.8f * h}});
    }
    GW_seg_Close();
    GW_seg_Close();
}

}  // namespace

ItemPtr UIT_widg_Entry(StyleBody& s, float x0, float y0, float x1, float y1, const char* text, std::int32_t key) {
    ItemPtr item = Begin(ITEM_ENTRY, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->entry = 1;
    item->plainEcho = 1;
    item->text = Str(text);
    // The rectangle is already converted and ordered by Begin, so the field gets panel coordinates
    // and not the caller's.
    EntryBox(s, *item, item->rect[0], item->rect[1], item->rect[2], item->rect[3]);
    item->second = item->field;
    return End(std::move(item));
}

ItemPtr UIT_widg_Button(StyleBody& s, float x0, float y0, float x1, float y1, const char* text, std::int32_t key,
                        std::int32_t state) {
    ItemPtr item = Begin(ITEM_BUTTON, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    Frame(s, *item, FRAME_BUTTON, state, x0, y0, x1, y1);
    float w = 0, h = 0;
    // The label starts 1 unit inside the lower left corner. The minimum is taken again because x0
    // and x1 are still in the caller's order.
    UIT_widg_SetLabel(s, item.get(), text, std::min(x0, x1) + 1, std::min(y0, y1) + 1, 0, w, h);
    item->text = Str(text);
    item->textHandle = item->label;
    item->textAt[0] = item->labelAt[0];
    item->textAt[1] = item->labelAt[1];
    item->textPen = Pen(s, kText);
    try {
        item->ext = ButtonExt{};
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return End(std::move(item));
}

// Adds one button to the next free cell of a button box. The cell follows from the number of
// buttons already there, so the order of calls sets the layout. The result is null, with the grid
// unchanged, when box is null or not a button box, when it has no columns or rows, when it is
// full, or when memory runs out.
ItemPtr UIT_widg_BoxButton(StyleBody& s, PanelItem* box, const char* label, const char* picture, std::int32_t key,
                           std::int32_t firstCode, const char* command, std::int32_t secondCode, std::int32_t mask,
                           std::int32_t state, const char* text4) {
    ButtonBoxExt* grid = box ? std::get_if<ButtonBoxExt>(&box->ext) : nullptr;
    if (grid == nullptr || grid->columns <= 0 || grid->rows <= 0) return nullptr;
    std::int32_t column = 0, row = 0;
    // Order 0 fills row by row: with 3 columns, the fifth button (count 4) goes to column 1, row
    // 1. Otherwise it fills column by column: with 2 rows, count 3 gives row 1, column 1.
    if (grid->order == 0) {
        column = grid->count % grid->columns;
        row = grid->count / grid->columns;
    } else {
        row = grid->count % grid->rows;
        column = grid->count / grid->rows;
    }
    // With 3 columns and 2 rows filled row by row, count 6 gives row 2, which is outside the grid.
    if (row >= grid->rows || column >= grid->columns) return nullptr;  // the grid is full
    // Cells in panel coordinates; rows count from the top of the box.
    const float cw = (grid->rect[2] - grid->rect[0]) / static_cast<float>(grid->columns);
    const float ch = (grid->rect[3] - grid->rect[1]) / static_cast<float>(grid->rows);
    const float share = grid->cellScale;
    const float cx0 = grid->rect[0] + cw * static_cast<float>(column);
    const float cy1 = grid->rect[3] - ch * static_cast<float>(row);
    // The margin that centres the button in its cell. A cell 0.5 wide with a share of 0.8 leaves
    // 0.05 on each side and a button 0.4 wide.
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
    // A greyed button starts as its enabling would leave it: drawn flat.
    item->disabled = state ? 0 : 1;
    item->sunken = item->disabled;
    item->rect[0] = x0, item->rect[1] = y0, item->rect[2] = x1, item->rect[3] = y1;
    // The box was closed when it was made, so its segment is reopened and the button becomes part
    // of it. The two closes at the end match this open and the button's own.
    GW_seg_Open(grid->segment);
    item->segment = OpenPart();
    item->area = item->segment;
    // The cell is already in panel coordinates, so the flag is 0 and the frame is drawn a bevel
    // width inside the stored rectangle.
    item->body = UIT_widg_Build(s, FRAME_BUTTON, 0, x0, y0, x1, y1, 0, 0, 0).handle;
    // The label sits in the lower left of the cell; the picture buffer names a
    // picture when the option word allows it.
    const char* shown = picture && *picture && (UIT_desc_Option() & 1) ? picture : label;
    float w = 0, h = 0;
    // UIT_widg_SetLabel expects description units, so the panel coordinate is turned back: -0.5
    // becomes 25, plus 1 unit of margin. The picture number is count + 1, as 0 would mean no
    // picture.
    UIT_widg_SetLabel(s, item.get(), shown, (x0 + 1) * 50 + 1, (y0 + 1) * 50 + 1, grid->count + 1, w, h);
    item->textHandle = item->label;
    item->textAt[0] = item->labelAt[0];
    item->textAt[1] = item->labelAt[1];
    item->textPen = Pen(s, kText);
    GW_seg_Close();
    GW_seg_Close();
    // Advanced last, so a button that could not be made does not use up a cell.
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
            // The group collects the keys of its buttons in the order they are made. The segment
            // is already open here, hence the close before giving up.
            group->keys.push_back(key);
        } catch (const std::bad_alloc&) {
            GW_seg_Close();
            return nullptr;
        }
        // A plain pointer to an item the caller will own. Moving the unique pointer does not move
        // the item, but the group must not be read through this pointer after the item is
        // destroyed. If several buttons are made with state on, the last one is the member.
        if (state) group->member = item.get();
    }
    const float cx = U(x + 1.5f), cy = U(y + 1.5f), r = 1.5f * 0.02f;  // 1.5 description units
    item->mark = OpenPart();
    Draw(Pen(s, kShade), {{cx - r, cy}, {cx, cy + r}, {cx + r, cy}, {cx, cy - r}, {cx - r, cy}});
    GW_seg_Close();
    // The segment is made even when the button is off, so that RadioMark has a key to replace
    // later.
    item->field = OpenPart();
    if (state) GW_draw_Marker(cx, cy);
    GW_seg_Close();
    PointLabel(s, *item, x, y, text);
    item->textPen = Pen(s, kText);
    return End(std::move(item));
}

ItemPtr UIT_widg_Toggle(StyleBody& s, float x, float y, const char* text, std::int32_t key, std::int32_t state) {
    ItemPtr item = PointItem(s, ITEM_TOGGLE, x, y, text, key, state);
    if (item) item->textPen = Pen(s, kText);
    return item;
}

ItemPtr UIT_widg_Check(StyleBody& s, float x, float y, const char* text, std::int32_t key, std::int32_t state) {
    ItemPtr item = PointItem(s, ITEM_CHECK, x, y, text, key, state);
    if (item) item->textPen = Pen(s, kText);
    return item;
}

ItemPtr UIT_widg_Choice(StyleBody& s, float x, float y, float value, const char* text1, const char* text2,
                        const char* text3, std::int32_t key, std::int32_t state) {
    ItemPtr item = PointItem(s, ITEM_CHOICE, x, y, text1, key, state);
    if (!item) return nullptr;
    // The fraction is cut off towards zero: 2.9 is kept as 2.
    item->value = static_cast<std::int32_t>(value);
    item->textPen = Pen(s, kText);
    try {
        item->extra = Str(text3);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    GW_seg_Open(item->segment);
    // An empty segment reserves the key. SwitchMark, which returns at once when the key is 0, then
    // fills it according to the state.
    item->mark = OpenPart();
    GW_seg_Close();
    GW_seg_Close();
    SwitchMark(s, *item);
    if (text2 && *text2) {
        GW_seg_Open(item->segment);
        // The second text starts 24 units right of the indicator, and its key is kept in second.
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
    item->plainEcho = 1;
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), label, x, y, 0, w, h);
    try {
        item->text = Str(text);
        // A length of 0 or below means no limit. With 5, the text 1234567 is cut to 12345.
        if (fieldLength > 0 && item->text.size() > static_cast<std::size_t>(fieldLength))
            item->text.resize(static_cast<std::size_t>(fieldLength));
    } catch (const std::bad_alloc&) {
        GW_seg_Close();
        return nullptr;
    }
    // The field starts after the label and runs to the item's width.
    const float fx0 = std::min(item->rect[0] + w, item->rect[2]);
    EntryBox(s, *item, fx0, item->rect[1], item->rect[2], item->rect[3]);
    item->second = item->field;
    return End(std::move(item));
}

ItemPtr UIT_widg_PlainArea(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t key,
                           std::int32_t state) {
    ItemPtr item = Begin(ITEM_PLAIN_AREA, key, state, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->body = OpenPart();
    // Drawn straight from the stored rectangle, without the bevels of UIT_widg_Build.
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
    // The mark reaches 90 percent of the way from the centre to the edges: in a box 0.2 wide, hx
    // is 0.09.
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
    // Opened and closed empty. Its key is what UIT_widg_ShowText later replaces with the written
    // text, so it must exist from the start.
    item->label = OpenPart();  // the text object that programs write into
    item->labelText = item->label;
    item->textHandle = item->label;
    // A small inset of 0.01 panel units keeps the text off the frame. Both places are set to the
    // same value because label and text share one segment.
    item->labelAt[0] = item->textAt[0] = item->rect[0] + 0.01f;
    item->labelAt[1] = item->textAt[1] = item->rect[1] + 0.01f;
    item->textPen = Pen(s, kText);
    GW_seg_Close();
    return End(std::move(item));
}

ItemPtr UIT_widg_Area(StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t value) {
    ItemPtr item = Begin(ITEM_ETCHED, ITEM_KEY_NONE, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    // This writes to the style body itself, so the value outlives the item and is seen by whoever
    // uses the same style next.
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
    // UIT_widg_BoxButton reopens this segment for each button, so the buttons live inside the box
    // and go with it.
    ext.segment = item->segment;
    // The scale is a percentage: 80 becomes 0.8. Values of 0 or below, or above 100, give a button
    // that fills its cell.
    ext.cellScale = cellScale > 0 && cellScale <= 100 ? cellScale / 100 : 1;
    // The cells are worked out from this copy, which is in panel coordinates like item->rect.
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
    // The title is measured before the frame is drawn, because the gap in the frame's top edge
    // depends on its width.
    UIT_widg_TextExtent(item->text, w, h);
    const float left = std::min(x0, x1), right = std::max(x0, x1), top = std::max(y0, y1);
    const float wd = w * 50;  // panel units to description units
    float gx = left + 2;
    // Alignment 1 centres the title: between 10 and 90, a title 20 wide starts at 40. Alignment 2
    // ends it 2 units before the right edge, and other values start it 2 units after the left
    // edge.
    if (alignment == 1) gx = (left + right - wd) / 2;
    if (alignment == 2) gx = right - 2 - wd;
    // Alignment 3 or an empty title leaves the frame unbroken. Otherwise the gap is half a unit
    // wider than the title at each end: 39.5 to 60.5 for a title from 40 to 60.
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
    // The same kind of plain pointer as in UIT_widg_Radio: the group does not own the item.
    if (group && state) group->member = item.get();
    item->text = Str(label);
    Frame(s, *item, FRAME_TITLE_BAR, state, x0, y0, x1, y1);
    float w = 0, h = 0;
    UIT_widg_SetLabel(s, item.get(), label, std::min(x0, x1) + 1, std::min(y0, y1) + 1, 0, w, h);
    item->textHandle = item->label;
    item->textAt[0] = item->labelAt[0];
    item->textAt[1] = item->labelAt[1];
    item->textPen = Pen(s, kText);
    return End(std::move(item));
}

ItemPtr UIT_widg_Numeric(StyleBody& s, float x0, float y0, float x1, float y1, float value, float step, float lower,
                         float upper, const char* label, const char* text, const char* unit,
                         std::int32_t arrowSwitch, std::int32_t key) {
    ItemPtr item = Begin(ITEM_NUMERIC, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    item->entry = 1;
    item->plainEcho = 1;
    NumberLimits ext;
    try {
        item->text = Str(text);
    } catch (const std::bad_alloc&) {
        GW_seg_Close();
        return nullptr;
    }
    // A field whose first text has a fraction shows reals; an integer field
    // steps by whole units.
    const bool real = item->text.find('.') != std::string::npos;
    ext.formatKind = real ? 1 : 0;
    std::snprintf(ext.format, sizeof ext.format, "%s", real ? "%g" : "%d");
    // An integer field drops the fraction of the step, so 2.7 steps by 2. A step of 0.4 becomes 0,
    // and the next line turns that into 1 so that the arrows still change the value.
    const float whole = real ? step : std::trunc(step);
    ext.step = whole == 0 ? 1.0f : whole;
    ext.minimum = lower;
    ext.maximum = upper;
    (void)value;
    Frame(s, *item, FRAME_BUTTON, 1, x0, y0, x1, y1);
    const float* r = item->rect;
    // The field (its area): the typed value; the arrows lie outside it.
    EntryBox(s, *item, r[0], r[1], r[2], r[3]);
    // Narrowed from the whole item to the field, so that the arrows, which are part of the same
    // segment, do not count as the area.
    item->area = item->field;
    if (arrowSwitch == 0) {
        // Spin arrows in a box as high as the field beside its right edge.
        const float size = r[3] - r[1];
        // The arrows' centre lies half the field's height beyond its right edge: with a height of
        // 0.08, that is 0.04 to the right. Both triangles are drawn as shares of h around it.
        const float ax = r[2] + size / 2, ay = (r[1] + r[3]) / 2, h = size / 2;
        ext.up = OpenPart();
        Draw(Pen(s, kShade), {{ax - 0.7f * h, ay + 0.1f * h}, {ax, ay + 0.7f * h}, {ax + 0.7f * h, ay + 0.1f * h},
                              {ax - 0.7f * h, ay + 0.1f * h}});
        GW_seg_Close();
        ext.down = OpenPart();
        Draw(Pen(s, kShade), {{ax - 0.7f * h, ay - 0.1f * h}, {ax, ay - 0.7f * h}, {ax + 0.7f * h, ay - 0.1f * h},
                              {ax - 0.7f * h, ay - 0.1f * h}});
        GW_seg_Close();
        // Set only when there are arrows.
        item->second = ext.up;
    }
    const float left = std::min(x0, x1), right = std::max(x0, x1), bottom = std::min(y0, y1);
    if (label && *label) {
        item->label = UIT_widg_PlaceText(s, left, bottom + 1, label).handle;
        item->labelText = item->label;
        item->labelString = label;
    }
    // The unit is placed 6 units out to clear the arrows, or 1 unit out without them. It is part
    // of the item's segment, but its key is not kept.
    if (unit && *unit) UIT_widg_PlaceText(s, right + (arrowSwitch == 0 ? 6 : 1), bottom + 1, unit);
    // Moved in last, after the arrow keys have been filled in.
    item->ext = std::move(ext);
    return End(std::move(item));
}

std::unique_ptr<PanelItem> UIT_panel_NewList(const StyleBody& s, float x0, float y0, float x1, float y1, std::int32_t,
                                             std::int32_t key) {
    ItemPtr item = Begin(ITEM_LIST, key, 0, x0, y0, x1, y1);
    if (!item) return nullptr;
    ChoiceList ext;
    ext.listWindow = 0;
    item->ext = std::move(ext);
    // The frame and the area are one object, the rectangle widened by the
    // style's margin.
    const float m = s.numbers[4];
    const float* r = item->rect;
    // The widened outline is drawn only; item->rect keeps the rectangle without the margin.
    item->body = OpenPart();
    Draw(Pen(s, kShade), Box(r[0] - m, r[1] - m, r[2] + m, r[3] + m));
    GW_seg_Close();
    return End(std::move(item));
}

std::unique_ptr<PanelItem> UIT_panel_NewCycle(const StyleBody& s, float labelX, float y, float fieldX,
                                              float fieldWidth, const char* label, const char* initial,
                                              std::int32_t editable, std::int32_t key) {
    constexpr float kHeight = 6;  // description units
    ItemPtr item = Begin(ITEM_CYCLE, key, 0, fieldX, y, fieldX + fieldWidth, y + kHeight);
    if (!item) return nullptr;
    item->plainEcho = 1;
    try {
        item->text = Str(initial);
        ChoiceList ext;
        // Starts at -1, where a plain list starts at 0, so the two kinds can be told apart by this
        // value before any list window is set.
        ext.listWindow = -1;
        item->ext = std::move(ext);
    } catch (const std::bad_alloc&) {
        GW_seg_Close();
        return nullptr;
    }
    if (label && *label) {
        float w = 0, h = 0;
        UIT_widg_SetLabel(s, item.get(), label, labelX, y + 1, 0, w, h);
    }
    const float* r = item->rect;
    Frame(s, *item, FRAME_BUTTON, 0, fieldX, y, fieldX + fieldWidth, y + kHeight);
    // The field is the item's area; editable, it is also its edit field.
    item->area = OpenPart();
    item->textHandle = OpenPart();
    item->textIn = item->area;
    item->textPen = Pen(s, kEntryText);
    item->textAt[0] = r[0] + 0.01f;
    item->textAt[1] = r[1] + 0.01f;
    Text(item->textPen, item->textAt[0], item->textAt[1], item->text);
    GW_seg_Close();
    if (editable) {
        // item.field is set only for an editable cycle, and item.mark only for one that is not.
        item->field = item->area;
    } else {
        // The pointer mark: a small bar at the field's right end.
        item->mark = OpenPart();
        const float h = r[3] - r[1];
        Draw(Pen(s, kShade), {{r[2] - 0.3f * h, r[1] + 0.2f * h}, {r[2] - 0.3f * h, r[3] - 0.2f * h}});
        GW_seg_Close();
    }
    GW_seg_Close();
    // The pop-up button beside the field: the down-arrow outline of eight
    // points in its own -1..1 space.
    const float h = r[3] - r[1], bx = r[2] + h / 2, by = (r[1] + r[3]) / 2, half = h / 2;
    static constexpr float kArrow[8][2] = {{-0.1f, 0.6f}, {0.1f, 0.6f}, {0.1f, -0.1f}, {0.5f, -0.1f},
                                           {0, -0.6f},    {-0.5f, -0.1f}, {-0.1f, -0.1f}, {-0.1f, 0.6f}};
    std::vector<GwPoint> arrow;
    // Each point is scaled by half the button's size and moved to its centre. The last point
    // repeats the first, which closes the outline.
    for (const auto& p : kArrow) arrow.push_back({bx + p[0] * half, by + p[1] * half});
    // The extension was set to a ChoiceList above, so this access cannot throw.
    std::get<ChoiceList>(item->ext).button = OpenPart();
    Draw(Pen(s, kButtonShade), Box(bx - half, by - half, bx + half, by + half));
    Draw(Pen(s, kText), arrow);
    GW_seg_Close();
    return End(std::move(item));
}

// --- looks ------------------------------------------------------------------------------------

void UIT_widg_ShowText(const StyleBody& s, PanelItem& item, bool label) {
    // A label is redrawn through labelText if that is set, else through label. The item's value is
    // redrawn through textHandle.
    const std::int32_t seg = label ? (item.labelText != 0 ? item.labelText : item.label) : item.textHandle;
    if (seg == 0 || item.segment == 0) return;
    const bool sameAsLabel = seg == item.label;
    // When text and label share one segment, the label's place is used for both, so the two cannot
    // drift apart.
    const float* at = label || sameAsLabel ? item.labelAt : item.textAt;
    const std::string& text = label ? item.labelString : item.text;
    // Greyed comes first. A label, or an item without a text pen of its own, uses the style's text
    // colour.
    const std::int32_t pen = item.disabled ? GreyPen(s) : (label || item.textPen == 0 ? Pen(s, kText) : item.textPen);
    // The segment is deleted and opened again under the same key, so the item's handles stay
    // valid. The parents are reopened from the outside in, first the item and then the field, to
    // put the text back where it was nested.
    GW_seg_Delete(seg);
    GW_seg_Open(item.segment);
    const bool nested = !label && item.textIn != 0 && item.textIn != item.segment;
    if (nested) GW_seg_Open(item.textIn);
    GW_seg_Open(seg);
    Text(pen, at[0], at[1], text);
    GW_seg_Close();
    if (nested) GW_seg_Close();
    GW_seg_Close();
    GW_draw_Update();
}

void UIT_widg_DrawState(const StyleBody& s, PanelItem& item) {
    switch (item.kind) {
    // A radio button and a choice replace only their mark. The frame or outline around it stays as
    // it was built.
    case ITEM_RADIO: RadioMark(s, item); break;
    case ITEM_TOGGLE:
    case ITEM_CHECK: {
        // The indicator is drawn again over the item's whole box, as it was
        // built: panel coordinates are taken inside by the bevel width, which
        // is added back here so that on and off differ only in the look.
        if (item.body != 0) GW_seg_Delete(item.body);
        GW_seg_Open(item.segment);
        const float b = s.numbers[4];
        item.body = UIT_widg_Build(s, FRAME_BUTTON, item.state, item.rect[0] - b, item.rect[1] - b,
                                   item.rect[2] + b, item.rect[3] + b, 0, 0, 0)
                        .handle;
        GW_seg_Close();
        break;
    }
    case ITEM_CHOICE: SwitchMark(s, item); break;
    case ITEM_PICTURE_BUTTON: UIT_widg_SetLook(s, &item, item.state); break;
    default: break;
    }
    GW_draw_Update();
}

void UIT_widg_DrawSunken(PanelItem& item) {
    // The frame is preferred, so a label outside it keeps its colour. Items without a frame, such
    // as labels and radio buttons, are changed as a whole.
    const std::int32_t target = item.body != 0 ? item.body : item.segment;
    if (target != 0) GW_seg_SetPen(target, item.sunken ? InterfacePen(8) : -1);
}

// The key counter starts again too, so new parts get the same keys as earlier ones. Segments and
// items from before the reset must be gone by then.
void UIT_widg_Reset() { W() = WidgState{}; }
