// Command 28, raster images: the option menu, placing, scaling, negative and
// inverted images, turning and TIFF output; and the raster file choices.
// The region tool is raster/cmd_move.cpp, the pixel work raster/cmd_turn.cpp.
#include "raster/cmd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "defaults/install.h"
#include "display/draw.h"
#include "platform/regist.h"
#include "platform/uidlg.h"
#include "raster/drop.h"
#include "raster/image.h"
#include "raster/tiff.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/start.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/msg.h"
#include "toolkit/fsel.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

// Runs the raster image command as a loop over options: RAS_cmd_Raster shows the menu, and each
// option function talks with the user until it hands back a Next value that tells the loop where
// to go. A function key pressed inside an option comes back as Next::key and is read again from
// the last key, so one option can lead straight to another. RASCMD keeps the option, the factors,
// the invert switch and the keep or delete choice; RASCHOICE keeps the directory and filter of the
// last file chosen. An image on the screen is drawn with operation 1 before it changes and with
// operation 0 afterwards.
RasterCommandState RASCMD;
RasterChoiceState RASCHOICE;

void RAS_cmd_ResetChoice() { RASCHOICE = RasterChoiceState{}; }

void RAS_cmd_Reset() {
    RASCMD = RasterCommandState{};
    RAS_cmd_ResetChoice();
}

namespace {

constexpr const char* kInitialDirectory = "\\images";
constexpr const char* kFilterNames[kRasterFilters] = {
    "All images", "TIFF files", "GIF files", "PCX files", "Windows bitmaps", "X window dumps", "Sun raster files",
    "JPEG files"};
// Matched to kFilterNames by index, so both lists must keep the same order. The first entry joins
// all the other patterns and is used when no pattern is kept.
constexpr const char* kFilterPatterns[kRasterFilters] = {
    "*.tif;*.gif;*.pcx;*.bmp;*.xwd;*.ras;*.jpg", "*.tif", "*.gif", "*.pcx", "*.bmp", "*.xwd", "*.ras", "*.jpg"};
constexpr const char* kOutputTitle = "Write the raster image as a TIFF file";
constexpr const char* kOutputFilter = "TIFF files (*.tif;*.tiff)|*.tif;*.tiff|All files|*";
constexpr const char* kDefaultInvertKeyword = "bits";
constexpr std::size_t kInvertKeywordChars = 4;

// Messages of section 28: field messages ...
constexpr std::int16_t kMsgTurning = 1, kMsgChoose = 2, kMsgPosition = 6, kMsgPlaceFailed = 7, kMsgSubContainer = 14,
                       kMsgPick = 16, kMsgFactors = 17, kMsgFactorsRefused = 26, kMsgTurnFailed = 31,
                       kMsgPickToWrite = 39;
// ... and the menus (line messages; a menu's keys are its key group).
constexpr std::int16_t kMenuDone = 3, kMenuOptions = 4, kMenuTurn = 5, kMenuKeep = 10;

// Input masks.
constexpr std::uint16_t kMaskMenu = 0x1e00;    // text, no data, function key, command
constexpr std::uint16_t kMaskPlace = 0x6200;   // locator, pick, command
constexpr std::uint16_t kMaskPick = 0x6600;    // locator, pick, function key, command
// The masks are sums of bits: 0x1000 is text, 0x0800 no data, 0x0400 a function key, 0x0200 a
// command, and 0x6000 locator and pick together. This one is kMaskPick with text added.
constexpr std::uint16_t kMaskInvert = 0x7600;  // locator, pick, text, function key, command
constexpr std::uint16_t kMaskTurn = 0x0600;    // function key, command
constexpr std::uint16_t kMaskCommand = 0x0200;

// What an option hands back to the menu.
enum class Next {
    menu,   // show the option menu again
    leave,  // leave the command
    key,    // a function key was pressed: a new option choice
    start,  // start again (after a placement), committing first
    // Used after a placement that failed: the command is set up again, but the commit is passed
    // over.
    startNoCommit,
};

std::int16_t wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    return word;
}

void lastKey(std::int16_t& group, std::int16_t& number) {
    // Zeroed first, so that a call that reports no key leaves a group that matches none of the
    // menus.
    group = number = 0;
    SES_input_GetLastKey(group, number);
}

void clearLines() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

void draw(int kind, int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    DSP_draw_Element(kind, op, h, drawn);
}

// The raster image the current event picks: a locator event's element when
// it is one (shown by its type); an indicated position (a pick event) or a
// locator event that names no element picks the raster image whose extent
// holds the point, since an image's pixels are no pick target of their own.
// {0, 0} when there is none.
ElementHandle pickedRaster(std::int16_t cls) {
    float point[2] = {INPEVT.x, INPEVT.y};
    if (cls == EV_LOCATOR) {
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, point);
        // A locator that names an element of another type ends the search with {0, 0}. The extent
        // below is tried only when it names nothing, so picking a line that lies over an image
        // does not select the image.
        if (picked.number != 0) {
            MS_msg_ShowElementType(picked);
            return pickedType[0] == etype::raster ? picked : ElementHandle{};
        }
    }
    ElementHandle under;
    RAS_cmd_FindRasterAt(under, point);
    if (under.number != 0) MS_msg_ShowElementType(under);
    return under;
}

bool picks(std::int16_t cls) { return cls == EV_LOCATOR || cls == EV_PICK; }

std::string invertKeyword() {
    const char* v = C_regist_GetKey("KVDRAFT_RASTER_INVERT");
    std::string word = v && *v ? v : kDefaultInvertKeyword;
    // Typed text is compared with at most four characters: a key set to "invert" is matched by
    // "inve".
    if (word.size() > kInvertKeywordChars) word.resize(kInvertKeywordChars);
    return word;
}

std::string tiffDirectory() {
    const char* v = C_regist_GetKey("KVDRAFT_TIFF_DIR");
    return v && *v ? v : ".";
}

// --- option 1: placement ---

Next place() {
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgChoose);
    std::string name;
    // Without a file the whole command ends; there is no way back to the menu from here.
    if (RAS_cmd_ChooseFile(name) != 0 || name.empty()) return Next::leave;
    SES_msg_Erase(0);
    float position[2] = {};
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgPosition);
        const std::int16_t cls = wait(kMaskPlace);
        if (cls == EV_LOCATOR) {
            ElementHandle h, picked;
            std::int16_t type[2] = {}, pickedType[2] = {};
            float point[2] = {};
            MS_input_ResolveLocator(h, type, picked, pickedType, point);
            // Only a point element can give the position; anything else asks again.
            if (picked.number == 0 || pickedType[0] != etype::point) continue;
            std::uint32_t d[2] = {};
            MS_elem_ReadData(picked, 2, 0, d);
            // The data words hold the bits of floats, so they are copied, not converted: a cast
            // would turn 1.0, stored as 0x3F800000, into 1065353216.
            std::memcpy(&position[0], &d[0], 4);
            std::memcpy(&position[1], &d[1], 4);
            break;
        }
        if (cls == EV_PICK) {
            position[0] = INPEVT.x;
            position[1] = INPEVT.y;
            break;
        }
        return Next::leave;
    }
    ElementHandle h;
    std::int16_t status = 0;
    RAS_drop_PlaceFile(1, position, name.c_str(), h, status);
    SES_msg_ShowOnLine(kMenuOptions, 1);
    SES_msg_SetHighlight(kMenuOptions, 1);
    SES_msg_ClearLine(3);
    if (status != RAS_DROP_PLACED) {
        SES_msg_Show(kMsgPlaceFailed);
        return Next::startNoCommit;
    }
    draw(5, 0, h);
    return Next::start;
}

// --- option 2: scaling ---

Next scale() {
    SES_msg_SetHighlight(kMenuOptions, 2);
    for (;;) {
        clearLines();
        SES_msg_Show(kMsgPick);
        const std::int16_t cls = wait(kMaskPick);
        if (cls == EV_FKEY) return Next::key;
        if (!picks(cls)) return Next::leave;
        const ElementHandle h = pickedRaster(cls);
        if (h.number == 0) continue;
        for (;;) {
            SES_msg_ClearLine(2);
            // The factors shown are the ones accepted last. An empty entry does not apply them
            // again; it goes back to picking.
            MS_msg_ShowMessageDwords(kMsgFactors, 2, RASCMD.factor);
            const std::int16_t entry = wait(kMaskMenu);
            if (entry == EV_FKEY) return Next::key;
            if (entry == EV_NODATA) break;  // the next element
            if (entry != EV_TEXT) return Next::leave;
            float values[2] = {};
            std::int16_t count = 0, end = 0;
            SES_num_ReadReals(2, count, values, end);
            bool error = end != 0;
            float pair[2] = {};
            if (!RAS_cmd_ScalePair(count, values, error, RASCMD.factor, pair)) {
                SES_msg_Show(kMsgFactorsRefused);
                continue;
            }
            SES_msg_ClearLine(3);
            RASCMD.factor[0] = pair[0];
            RASCMD.factor[1] = pair[1];
            RasterImage im;
            // Read afresh on every round, because the round before has written new scales: a
            // factor of 2 entered twice leaves the image four times as large. If the element
            // cannot be read, the user picks again.
            if (!RAS_image_Read(h, im)) break;
            draw(5, 1, h);
            im.scale[0] *= pair[0];
            im.scale[1] *= pair[1];
            RAS_image_Write(h, im);
            // The whole container again, so that the image stays behind the rest.
            draw(1, 0, ElementHandle{});
        }
    }
}

// --- option 4: negative and inverted pixels ---

Next negative() {
    SES_msg_SetHighlight(kMenuOptions, 4);
    // The switch starts off and is cleared after each use, so the keyword must be typed anew for
    // each image whose bits are to be inverted. Without it a pick changes the negative flag.
    RASCMD.invertBits = false;
    clearLines();
    const std::string keyword = invertKeyword();
    bool prompt = true;
    for (;;) {
        if (prompt) SES_msg_Show(kMsgPick);
        prompt = true;
        const std::int16_t cls = wait(kMaskInvert);
        if (cls == EV_FKEY) return Next::key;
        if (cls == EV_TEXT) {
            std::int16_t length = 0;
            std::uint8_t text[kTypedTextBytes] = {};
            SES_text_GetTyped(length, text);
            // Only the start of the typed text counts, and case matters: for the keyword "bits",
            // "bitsmap" matches, but "Bits" and "bit" do not. The length is tested first so that a
            // short entry cannot match on leftover bytes. A mismatch leaves an earlier match in
            // force.
            if (length >= static_cast<std::int16_t>(keyword.size()) &&
                std::memcmp(text, keyword.data(), keyword.size()) == 0)
                RASCMD.invertBits = true;
            prompt = false;
            continue;
        }
        if (!picks(cls)) return Next::leave;
        const ElementHandle h = pickedRaster(cls);
        // A pick that finds no image goes back to the menu here, as it does in turn() and
        // output(), while scale() asks again.
        if (h.number == 0) return Next::menu;
        draw(5, 1, h);
        if (RASCMD.invertBits) {
            std::int16_t status = 0;
            RAS_cmd_InvertBits(h, status);
            RASCMD.invertBits = false;
        } else {
            RasterImage im;
            if (RAS_image_Read(h, im)) {
                // The flag is turned over, so a second pick of the same image restores it; any
                // value other than 1 becomes 1.
                im.negative = im.negative == 1 ? 0 : 1;
                RAS_image_Write(h, im);
            }
        }
        draw(5, 0, h);
    }
}

// --- option 5: turns and mirrors ---

Next turn() {
    SES_msg_SetHighlight(kMenuOptions, 5);
    for (;;) {
        clearLines();
        SES_msg_Show(kMsgPick);
        const std::int16_t cls = wait(kMaskPick);
        if (cls == EV_FKEY) return Next::key;
        if (!picks(cls)) return Next::leave;
        const ElementHandle h = pickedRaster(cls);
        if (h.number == 0) return Next::menu;
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgTurning);
        SES_msg_ShowOnLine(kMenuDone, 0);
        SES_msg_ShowOnLine(kMenuTurn, 0);
        // The image stays chosen while this loop runs, so several turns can follow one pick. The
        // Done key ends the loop and lets another image be picked.
        for (;;) {
            const std::int16_t key = wait(kMaskTurn);
            if (key != EV_FKEY) return Next::leave;
            SES_msg_ClearLine(3);
            std::int16_t group = 0, number = 0;
            lastKey(group, number);
            SES_msg_SetHighlight(group, number);
            if (group == kMenuTurn) {
                static constexpr struct {
                    std::int32_t mode;
                    float angle;
                } kKeys[6] = {{kTurn, 90.0f},        {kTurn, 180.0f},      {kTurn, 270.0f},
                              {kMirrorAcross, 0.0f}, {kMirrorDown, 0.0f}, {kMirrorBoth, 0.0f}};
                // The table is read at number - 1, so key 3 is the turn by 270 degrees; numbers
                // outside 1 to 6 have no entry and are passed over.
                if (number < 1 || number > 6) continue;
                draw(5, 1, h);
                const std::int32_t r = RAS_cmd_Rotate(h, 1, kKeys[number - 1].mode, kKeys[number - 1].angle);
                // Drawn whether or not the turn worked, since operation 1 came before it in both
                // cases.
                draw(5, 0, h);
                if (r == -1) SES_msg_Show(kMsgTurnFailed);
                continue;
            }
            if (group == kMenuDone && number == 1) {
                SES_msg_Erase(0);
                SES_msg_ShowOnLine(kMenuOptions, 5);
                SES_msg_SetHighlight(kMenuOptions, 5);
                break;
            }
        }
    }
}

// --- option 6: TIFF output ---

Next output() {
    SES_msg_SetHighlight(kMenuOptions, 6);
    // Each entry starts with keeping, so a choice to delete made in an earlier round does not
    // carry over unseen.
    RASCMD.keepOrDelete = 1;
    SES_msg_ShowOnLine(kMenuKeep, 1);
    for (;;) {
        clearLines();
        SES_msg_Show(kMsgPickToWrite);
        const std::int16_t cls = wait(kMaskPick);
        if (cls == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            lastKey(group, number);
            // Keys of the keep menu are used up here. A key of another menu is handed back, and
            // RAS_cmd_Raster reads it again as an option choice.
            if (group == kMenuKeep) {
                RASCMD.keepOrDelete = number == 2 ? 2 : 1;
                SES_msg_SetHighlight(kMenuKeep, RASCMD.keepOrDelete);
                continue;
            }
            SES_msg_ShowOnLine(kMenuKeep, RASCMD.keepOrDelete);
            return Next::key;
        }
        if (!picks(cls)) return Next::leave;
        const ElementHandle h = pickedRaster(cls);
        if (h.number == 0) return Next::menu;
        std::string file;
        if (RAS_cmd_ChooseOutput(file) != 0 || file.empty()) continue;
        // This has to come while the element still exists, because RAS_cmd_WriteTiff deletes it
        // after a good write. If the write fails the element is still there, and it is drawn
        // again.
        if (RASCMD.keepOrDelete == 2) draw(5, 1, h);
        if (RAS_cmd_WriteTiff(h, file, RASCMD.keepOrDelete) != 0 && RASCMD.keepOrDelete == 2) draw(5, 0, h);
    }
}

// --- option 3: the region tool ---

Next region() {
    SES_msg_SetHighlight(kMenuOptions, 3);
    for (;;) {
        const std::int32_t cls = RAS_cmd_Move();
        if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) return Next::leave;
        SES_msg_ShowOnLine(kMenuOptions, 3);
        SES_msg_Show(kMsgTurning);
        if (cls == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            lastKey(group, number);
            if (group == kMenuOptions) return Next::key;
            if (group == kMenuDone) {
                ElementHandle only;
                // The Done key leads back to the main loop only when this finds an image;
                // otherwise the region tool runs once more.
                RAS_cmd_FindOnlyRaster(only);
                if (only.number != 0) return Next::key;
            }
        }
    }
}

}  // namespace

// Turns one or two typed numbers into a factor for each axis: 2 alone gives 2 and 2, while 2 and 3
// stay apart. The pair may already be filled when the answer is false, so callers use it only
// after true. The error flag is cleared on success and otherwise left as it came.
bool RAS_cmd_ScalePair(std::int16_t count, const float* values, bool& error, const float factor[2], float pair[2]) {
    if (error || count < 1 || !values) return false;
    if (count == 1 || std::fabs(values[0] - values[1]) < kRasterFactorTolerance) {
        pair[0] = pair[1] = values[0];
    } else {
        pair[0] = values[0];
        pair[1] = values[1];
    }
    for (int i = 0; i < 2; ++i) {
        // Scales are multiplied, so a factor of 0 could never be undone by a later one. Negative
        // factors are let through, as the limits look at the size without its sign.
        if (!std::isfinite(pair[i]) || pair[i] == 0.0f) return false;
        const float total = std::fabs(factor[i] * pair[i]);
        if (!(total >= kRasterScaleMin && total <= kRasterScaleMax)) return false;
    }
    error = false;
    return true;
}

// The value 2 deletes the element after a good write; any other value keeps it. The result is that
// of the write, with 0 for success.
std::int32_t RAS_cmd_WriteTiff(const ElementHandle& h, const std::string& file, std::int16_t keepOrDelete) {
    const std::int32_t r = RAS_tiff_WriteElement(h, kRasterCommandTiff, file.c_str());
    // The element goes only once its image is safely written.
    if (r == 0 && keepOrDelete == 2) RAS_image_Delete(h);
    return r;
}

void RAS_cmd_Raster(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners
    // (registered once, as the construction commands do).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    bool commit = true;
    for (;;) {
        // Start, and again after every placement.
        if (commit) MS_cont_CommitOrRollback(1);
        std::int16_t st = 0;
        SES_msg_SelectSection(kRasterCommand, st);
        SES_msg_Erase(0);
        clearLines();
        std::int16_t isSub = 0;
        ElementHandle container;
        MS_cont_GetCurrent(isSub, container);
        // Inside a subcontainer no option is offered: the message stays until a new command or the
        // end of the input.
        if (isSub) {
            SES_msg_Show(kMsgSubContainer);
            for (;;) {
                const std::int16_t cls = wait(kMaskCommand);
                if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) break;
            }
            status = 1;
            return;
        }
        Next next = Next::menu;
        for (;;) {
            if (next == Next::menu) {
                SES_msg_ShowOnLine(kMenuOptions, RASCMD.option);
                SES_msg_ClearLine(2);
                SES_msg_SetHighlight(kMenuOptions, RASCMD.option);
                if (RASCMD.option == 1) SES_msg_ShowOnLine(kMenuDone, 0);
                SES_msg_ClearLine(3);
                const std::int16_t cls = wait(kMaskMenu);
                // An empty entry starts a placement while option 1 is current. With any other
                // option it leaves the command, as every other answer but a function key does.
                if (cls == EV_FKEY) next = Next::key;
                else if (cls == EV_NODATA && RASCMD.option == 1) next = place();
                else next = Next::leave;
                if (next != Next::key) {
                    if (next == Next::menu) continue;
                    break;
                }
            }
            if (next == Next::key) {
                std::int16_t group = 0, number = 0;
                lastKey(group, number);
                // Number 1 runs nothing at once: it falls to the default case and shows the menu
                // with option 1 set, where an empty entry starts the placement.
                RASCMD.option = static_cast<std::uint8_t>(number);
                switch (number) {
                case 2: next = scale(); break;
                case 3: next = region(); break;
                case 4: next = negative(); break;
                case 5: next = turn(); break;
                case 6: next = output(); break;
                default: next = Next::menu; break;
                }
                // After Next::key the loop reads the last key again, so pressing key 5 of the
                // option menu while scaling goes straight to turning.
                if (next == Next::menu || next == Next::key) continue;
                break;
            }
        }
        // Only place() hands back these two. The command is then set up anew, with the message
        // section and the container check included.
        if (next == Next::start || next == Next::startNoCommit) {
            commit = next == Next::start;
            continue;
        }
        break;
    }
    status = 1;
    clearLines();
    SES_msg_Show(kMsgTurning);
    SES_msg_Show(kMsgChoose);
}

// --- the file choices ---

std::string RAS_cmd_ImageDirectory(const std::string& kept, char drive) {
    std::string dir = kept;
    for (char& c : dir)
        if (c == '/') c = '\\';
    // With drive C, "/images/old" becomes "C:\images\old", "scans" becomes "C:\scans" and
    // "E:\pics" keeps its own drive. An empty directory gives the root of the drive.
    if (!dir.empty() && dir[0] == '\\') dir = std::string{drive, ':'} + dir;
    else if (dir.size() < 2 || dir[1] != ':') dir = std::string{drive, ':', '\\'} + dir;
    std::vector<char> text(dir.begin(), dir.end());
    // The next call works in place on zero-terminated text, hence the copy. The returned string is
    // built from the pointer and ends at the first zero.
    text.push_back('\0');
    kvdtrdv_cut_at_blank(text.data());
    return text.data();
}

std::int32_t RAS_cmd_ChooseFile(std::string& name) {
    if (RASCHOICE.directory.empty()) RASCHOICE.directory = kInitialDirectory;
    if (RASCHOICE.pattern.empty()) RASCHOICE.pattern = kFilterPatterns[0];
    RASCHOICE.directory = RAS_cmd_ImageDirectory(RASCHOICE.directory, DRIVE.letter);
    FileListing listing;
    std::string result;
    const std::int32_t r = UIT_fsel_ChooseFile(RASCHOICE.directory.c_str(), kFilterNames, kFilterPatterns,
                                               RASCHOICE.pattern.c_str(), kRasterFilters, nullptr, &listing, &result);
    // A choice that was not completed leaves the name and the kept pattern as they were; the
    // directory has already been stored with its drive.
    if (r != 0) return r;
    name = result;
    RASCHOICE.directory = listing.directory;
    RASCHOICE.pattern = listing.pattern;
    return 0;
}

std::int32_t RAS_cmd_ChooseOutput(std::string& name) {
    // The platform's file chooser (the toolkit's chooser does not choose yet);
    // a name without a directory lands in the TIFF directory.
    char chosen[4096] = {};
    // Both a cancelled dialog and an empty name answer 1, upon which output() asks for another
    // pick.
    if (UI_dlg_ChooseFile(UI_MAIN_WINDOW, kOutputTitle, kOutputFilter, chosen, sizeof chosen) != 1 || !*chosen)
        return 1;
    std::string file = chosen;
    // With no TIFF directory set, "plan.tif" becomes "./plan.tif"; a name that holds a slash stays
    // as chosen.
    if (file.find('/') == std::string::npos) file = tiffDirectory() + "/" + file;
    name = file;
    return 0;
}
