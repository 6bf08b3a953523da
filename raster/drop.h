// raster/drop.h — raster image files placed as raster image elements: a file
// chosen by the operator (mode 1) or dropped on a graphics window (mode 2)
// is read through its format driver, its rows packed into a new image block
// and the element stored in the current container at the placement point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/types.h"
#include "raster/drv.h"
#include "toolkit/panel.h"

struct InterfaceObject;  // toolkit/obj.h
struct RawEvent;         // session/input.h

// Placement status words.
inline constexpr std::int16_t RAS_DROP_PLACED = 0;
inline constexpr std::int16_t RAS_DROP_FAILED = 1;
inline constexpr std::int16_t RAS_DROP_CANCELLED = 3;

// The placement dialog's description (form and panel) and its fields by key.
inline constexpr const char* kPlacementForm = "rasplace";
inline constexpr std::int32_t DROP_KEY_PLACE = 1, DROP_KEY_CANCEL = 2, DROP_KEY_FILE = 3;
inline constexpr std::int32_t DROP_KEY_XRES = 4, DROP_KEY_YRES = 5, DROP_KEY_COMPRESSION = 6;
inline constexpr std::int32_t DROP_KEY_HEIGHT = 7, DROP_KEY_WIDTH = 8, DROP_KEY_BITS = 9;
inline constexpr std::int32_t DROP_KEY_COLOURS = 10, DROP_KEY_EXTRA = 11, DROP_KEY_SIZE = 12;
inline constexpr std::int32_t DROP_KEY_RESERVED = 13, DROP_KEY_FORMAT = 14, DROP_KEY_PERCENT = 15;
inline constexpr std::int32_t DROP_KEY_BAR = 16;
// What the wait of the dialog accepts: event classes 1 to 6.
inline constexpr std::uint16_t kPlacementWaitMask = 0x7e00;

// Placement state, kept between the calls of one placement.
struct PlacementState {
    std::string file;                  // a copy of the caller's file name
    float point[2] = {0, 0};           // placement point, model units
    ElementHandle element;             // handed in and out again
    std::int16_t status = RAS_DROP_CANCELLED;  // RAS_DROP_*, or the probe's or reader's code
    float xResolution = 0;             // dialog resolutions: pixels per inch, 0 = the file's
    float yResolution = 0;
    std::int32_t formId = -1;          // the dialog's form, -1 none
    std::unique_ptr<Panel> panel;      // the dialog's panel while it is open
    std::int32_t lastPercent = -1;     // last progress shown; no percentage equals -1
    std::string failure;               // why the last placement failed, for the caller's message
};
extern PlacementState PLACEMENT;
void RAS_drop_Reset();

// (mode, placement point, file name, &element, &status). Mode 2, or a silent
// session: placed at once. Mode 1 otherwise: the dialog describes the file and
// waits for the operator; place stores the image, cancel (or a wait that ends
// any other way) gives status 3 with nothing stored. Status 0 placed (element
// = the new raster element), 1 failed, or the probe's or reader's non-zero
// code; nothing is stored on failure, and PLACEMENT.failure says why.
void RAS_drop_PlaceFile(std::int32_t mode, const float point[2], const char* file, ElementHandle& element,
                        std::int16_t& status);
// Reads the kept file and stores the element; the status in PLACEMENT.
void RAS_drop_Place(std::int32_t mode);
// --- The dialog -------------------------------------------------------------------
// Describes the file; when that fails, prints why into the message area and
// returns the code; otherwise opens the dialog's form (its id in
// PLACEMENT.formId; a form that cannot be made gives 1) and returns 0.
std::int32_t RAS_drop_Dialog();
// Probes and describes the kept file (no pixels), filling the fields when
// fill is set. The first non-zero result of probe and read, else release's.
std::int32_t RAS_drop_Describe(std::int32_t fill);
// The dialog's fields from a description; the dialog resolutions become the
// file's; editing starts in the x resolution.
void RAS_drop_FillFields(const ImageDescriptor& d);
// The form's display callback: its frame, its panel, the file's description.
std::int32_t RAS_drop_DialogInit(InterfaceObject* record);
// The form's event handler: place, cancel, the two resolution fields.
std::int32_t RAS_drop_DialogEvent(RawEvent* raw, std::int16_t* result);
// A field's edit: 0 with text = the field's typed text (and editing moved to
// next) when the event completed it; otherwise -1 (a press on it edits it
// again).
std::int32_t RAS_drop_FieldDone(RawEvent* raw, Panel* panel, std::int32_t next, std::int32_t field,
                                std::string& text);
// Ends the edit, removes the handler, destroys the form and frees the panel:
// 4 (no data), the class that ends the dialog's wait.
std::int32_t RAS_drop_CloseDialog(std::int32_t word);
// The message area's callback while it explains a failed description: 4.
std::int32_t RAS_drop_AreaCallback(RawEvent* event, std::int16_t* result, std::int32_t code);

// The percentage of rows read, kept (and shown while a dialog is open).
void RAS_drop_ShowProgress(std::int32_t row, std::int32_t rows);
// The palette index 0..254 nearest in colour to entry 255 (sum of the
// absolute component differences; the first wins a tie).
void RAS_drop_NearestToLast(const ImageDescriptor& d, std::int32_t& index);

// Byte offsets of the 56-byte raster element payload.
namespace rasterpayload {
inline constexpr int centreX = 0, centreY = 4, directionX = 8, directionY = 12, scaleX = 16, scaleY = 20;
inline constexpr int rows = 24, width = 28, xResolution = 32, yResolution = 36;
inline constexpr int imageNumber = 40;  // units digit in byte 40, tens digit in byte 41
inline constexpr int negative = 42, encoding = 43, bitsPerPixel = 46, imageBlock = 50, dataLength = 52;
inline constexpr int bytes = 56, dwords = 14;
}  // namespace rasterpayload
