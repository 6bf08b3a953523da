// ofi/job.cpp — the plot job, the plot window set-up and the area lists.
#include "ofi/job.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/le.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "ofi/cmd.h"
#include "ofi/info.h"
#include "ofi/ofi.h"
#include "ofi/sched.h"
#include "platform/kv410c01.h"
#include "platform/kv410drm.h"
#include "platform/kv410f02.h"
#include "platform/kv410msg.h"
#include "platform/kv410sys.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

using namespace ofijob;

namespace {

// Runs the scheduled plot job: for each entry it opens the drawing, sets the plot window, writes
// the elements, adds overplot and format drawings, and closes the plot file before its
// control-file line is written. OFI_ofi_MakeOfiFile checks the counts, saves renderer settings,
// calls runEntry per entry and restores the settings. Data passes mainly through the shared blocks
// of KV_u02_Blocks and the static Job state. When area lists are in use, OFI_ofi_SetAreaTransform
// must fill DRMCM.area before OFI_ofi_SetPlotScale derives window and clip rectangle from it.
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxLists = 51;            // lists 0..50 fit the area-list block
constexpr int kMaxAreas = 64;            // areas of one list
constexpr int kMaxOverplots = 50;        // identifiers an entry holds
constexpr int kMaxEntries = 100;

SharedBlocks& B() { return KV_u02_Blocks(); }

std::int32_t i32(std::size_t at) { return le::s32(B().OFIBT.bytes + at); }
double f64(std::size_t at) {
    // Copied bytewise because the block is a byte array and the offset need not be aligned for a
    // double.
    double v;
    std::memcpy(&v, B().OFIBT.bytes + at, sizeof v);
    return v;
}

bool areaLists() { return i32(BlockOFIBT::kInUse) != 0; }
int lastList() { return i32(BlockOFIBT::kLastList); }
// A list number outside 0..50 counts as empty, so callers do not read beyond the block.
int areaCount(int k) { return k >= 0 && k < kMaxLists ? i32(BlockOFIBT::areaCount(k)) : 0; }

// Area j of list k: six given-flags, then x, y, height, width, angle, scale,
// position x, position y.
struct Area {
    std::int32_t given[6];
    double v[8];
};
Area areaOf(int k, int j) {
    Area a{};
    const std::size_t at = BlockOFIBT::area(k, j);
    // The six flags take 24 bytes, so the doubles start at offset 24: flag 5 is at +20, v[0] at
    // +24 and v[7] at +80.
    for (int i = 0; i < 6; ++i) a.given[i] = i32(at + 4 * std::size_t(i));
    for (int i = 0; i < 8; ++i) a.v[i] = f64(at + 24 + 8 * std::size_t(i));
    return a;
}

// The run's state.
struct Job {
    int currentList = 0;
    double lastScale = 1.0;
    bool formatNow = false;
    double savedArea[7] = {};
    std::int32_t savedOrigin[2] = {};
};
Job& job() {
    static Job j;
    return j;
}

std::string field(const char* p, std::size_t n) { return std::string(p, strnlen(p, n)); }

// Fills with blanks and adds no terminator: "AB" into four bytes gives "AB" and two blanks. A
// longer source is cut at n.
void padCopy(char* dst, std::size_t n, const char* src, std::size_t srcMax) {
    std::memset(dst, ' ', n);
    std::memcpy(dst, src, std::min(n, strnlen(src, srcMax)));
}

// Reads and clears the shared error in one step, so a second call in a row returns its own
// fallback. Call it once per failure.
int takeError(int otherwise) {
    std::int32_t& e = B().MDFIL.error;
    const int r = e != 0 ? e : otherwise;
    e = 0;
    return r;
}

void activate(int model) {
    C_mltmi_miactv(model);
    C_mltmi_micrnt(model);
}

void traversal(int flag) {
    const std::int32_t classes[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    C_mgoper_sttrvs(classes, flag);
}

int symbolMode() {
    std::int32_t m = 0;
    C_intsc_stsymint(2, &m);
    return m;
}

bool listed(const char* list, std::size_t n, const std::string& dev) {
    const std::string l(list, strnlen(list, n));
    // A plain substring match, so "A1" is also found inside "XA12". The empty name is ruled out
    // first because find would report it in every list.
    return !dev.empty() && l.find(dev) != std::string::npos;
}

// The counts the run walks must lie inside their blocks.
bool boundsHold() {
    const BlockSCHEDULE& s = B().SCHEDULE;
    if (s.count < 0 || s.count > kMaxEntries) return false;
    for (int i = 0; i < s.count; ++i) {
        // Entry numbers in order[] count from 1, while the entry array counts from 0.
        const int n = s.order[i];
        if (n < 1 || n > kMaxEntries) return false;
        const int o = s.entry[n - 1].overplots;
        if (o < 0 || o > kMaxOverplots) return false;
    }
    if (areaLists()) {
        const int last = lastList();
        if (last < 0 || last >= kMaxLists) return false;
        for (int k = 0; k <= last; ++k)
            if (areaCount(k) < 0 || areaCount(k) > kMaxAreas) return false;
    }
    return true;
}

// Writes the current model's elements once, or once per area of the current
// list. 0, or the failure's code.
int elementsPerArea(const double area[11], bool perArea) {
    // This first pass relies on the transform the caller has set, which is area 1 when lists are
    // in use; the loop therefore starts at 2.
    if (OFI_ofi_WriteElements() != 0) return takeError(kRecordNotWritten);
    // With perArea false the function ends here and area is not touched, so null is allowed in
    // that case.
    if (!perArea || !areaLists()) return 0;
    for (int j = 2;; ++j) {
        double a[11];
        std::memcpy(a, area, sizeof a);
        // Each pass starts again from the saved drawing values and origin, so settings of one area
        // do not leak into the next. The copy in a keeps the caller's array unchanged.
        OFI_ofi_SaveAreaState(2, a);
        // A result of 0 means the list has no area j, which is the normal end of the loop.
        if (OFI_ofi_SetAreaTransform(job().currentList, j, a) == 0) break;
        OFI_ofi_SetPlotScale(0);
        if (OFI_ofi_WriteElements() != 0) return takeError(kRecordNotWritten);
    }
    return 0;
}

// Opens a drawing of the schedule; 0 and its model, or the run's code.
int openDrawing(int base, const char* id, int drive, const char* group, const char* user, std::int32_t& model) {
    std::int32_t word = 0;
    const int flags = symbolMode() == 2 || symbolMode() == 3 ? kFlagsSymbol : kFlags;
    const int r = C_dwgut_dwgcall(0, drive, group, user, id, flags, &OFI_ofi_DrawingCallback, &model, &word);
    // base tells which kind of drawing failed to open: the entry's own, an overplot or the format
    // drawing.
    if (r != 0) return OFI_ofi_OpenCode(base, r);
    CLM_mltcl_GetModelColor(model);
    return 0;
}

// Overlays or elements of an open drawing of kind `kind`.
int drawingBody(char kind, int model, int drive, const char* group, const char* user, const double area[11],
                bool& missing) {
    // Kind 'O' has its content written through its overlays, once and not per area. An overlay
    // that cannot be opened is noted in missing and does not stop the entry.
    if (kind == 'O') {
        const int r = OFI_ofi_WriteOverlays(model, drive, group, user);
        if (r == 1) missing = true;
        else if (r != 0) return r == 2 ? kRecordNotWritten : r;
        return 0;
    }
    return elementsPerArea(area, true);
}

// One entry; 0, or the code that ends the run. `closeFailure` gets the code
// of a failed close (the run goes on).
int runEntry(int i, int n, int remembered, bool& missing, int& closeFailure) {
    SharedBlocks& b = B();
    ScheduleEntry& e = b.SCHEDULE.entry[n - 1];
    BlockMDFIL& f = b.MDFIL;
    Job& J = job();
    J.formatNow = false;
    J.currentList = 0;

    // 1. State of the entry.
    b.SCHEDULE.position = i;
    f.lineWeight = 0;
    b.FMTOVPLT.formatWord = 0;
    f.error = 0;
    padCopy(b.FMTOVPLT.group, 4, e.group, sizeof e.group);
    padCopy(b.FMTOVPLT.user, 6, e.user, sizeof e.user);
    padCopy(b.FMTOVPLT.drawing, 20, e.drawing, sizeof e.drawing);
    C_drm_cfguid(b.FMTOVPLT.userId);
    const std::string fileName = field(e.fileName, sizeof e.fileName);
    std::memset(f.fileName, 0, sizeof f.fileName);
    // The size less one, after the zero fill, keeps the last byte as terminator.
    std::memcpy(f.fileName, fileName.data(), std::min(fileName.size(), sizeof f.fileName - 1));

    // 2. The message.
    const std::string id = field(e.drawing, 20);
    DLM_msg_pcmsgc(50, 1, id.c_str());
    DLM_msg_mmdisp();

    // 3. The drawing.
    const bool currentMode = b.SCHCTL.currentModel == 1;
    const bool overlayMode = b.FKOVY2.word[BlockFKOVY2::kOverlayMode] == 1;
    // Going through unsigned char keeps a drive byte above 127 from turning negative.
    int drive = static_cast<unsigned char>(e.drive);
    char user[8] = {};
    std::memcpy(user, e.user, std::min<std::size_t>(7, strnlen(e.user, sizeof e.user)));
    // Source 1 replaces drive and user by those of SCHCTL; the group still comes from the entry.
    if (b.SCHCTL.source == 1) {
        drive = static_cast<unsigned char>(b.SCHCTL.drive);
        std::memset(user, 0, sizeof user);
        std::memcpy(user, b.SCHCTL.user, strnlen(b.SCHCTL.user, sizeof b.SCHCTL.user));
    }
    char group[6] = {};
    std::memcpy(group, e.group, strnlen(e.group, sizeof e.group));
    std::int32_t model = remembered;
    bool opened = false;
    // Common exit for failures. It makes the remembered model active before closing the opened
    // one, so the active model is not the one being closed, then discards the plot file and passes
    // the code through.
    auto cleanUp = [&](int code) {
        activate(remembered);
        if (opened && model != remembered) C_drm_flclose(model);
        OFI_ofi_DiscardOfiFile();
        return code;
    };
    // The current or overlay model is already loaded, so it is used in place; opened stays false
    // and it is not closed afterwards.
    if (currentMode) {
        if (overlayMode) {
            C_ovut2_ovactmno();
            model = b.FKOVY2.word[BlockFKOVY2::kOverlayModel];
            C_mltmi_miactv(model);
        }
        activate(model);
    } else {
        // The identifier may fill all 20 characters; the extra zero byte terminates it.
        char idz[21] = {};
        std::memcpy(idz, e.drawing, 20);
        const int r = openDrawing(kOpenBase, idz, drive, group, user, model);
        if (r != 0) return cleanUp(r);
        opened = true;
    }

    // 4. Plot values.
    double area[11] = {};
    std::int32_t sheetFormat = 0;
    char name[20] = {};
    int pr = 0;
    if (e.sheetRow != 0) {
        std::int32_t row = OFI_ofi_ReadSheetEntry(e.sheetRow, &sheetFormat, area, name);
        if (row != 0) {
            std::int32_t kind = 'P';
            pr = C_mltmi_drmplt(1, model, &row, &kind, area, name);
        }
    } else {
        std::int32_t row = 0, kind = 0;
        pr = C_mltmi_drmplt(0, model, &row, &kind, area, name);
        // Scales at or near zero become 1.0, since later steps divide by them.
        if (area[2] <= 1e-7) area[2] = 1.0;
        if (area[4] <= 1e-7) area[4] = 1.0;
    }
    char kindLetter = ' ';
    if (pr != 0 || C_mltmi_drmatr(0, model, &kindLetter) != 0) return cleanUp(kValuesUnreadable);

    // 5. The drawing's view.
    std::int32_t view[2] = {};
    C_meqry_nextv(view);
    C_mgoper_activv(view);

    // 6. The plot file.
    if (OFI_ofi_InitialOfiFile(fileName.c_str()) != 0) return cleanUp(takeError(kPlotFileNotOpened));

    // 7-9. Areas, command header, plot window.
    if (areaLists()) {
        // Must come before OFI_ofi_EncloseAreas, which overwrites height and width in area. The
        // command header then gets the size enclosing all areas, and the restore below brings back
        // the drawing's own size for the area transforms.
        OFI_ofi_SaveAreaState(1, area);
        OFI_ofi_EncloseAreas(area);
    }
    if (OFI_ofi_PlotCommandPut(n, sheetFormat, area) != 0) return cleanUp(takeError(kRecordNotWritten));
    OFI_ofi_SetPlotScale(0);
    if (areaLists()) {
        OFI_ofi_SaveAreaState(2, area);
        // List 0 belongs to the entry's own drawing. The transform puts area 1 into DRMCM.area,
        // from which the next call computes the window.
        OFI_ofi_SetAreaTransform(0, 1, area);
        OFI_ofi_SetPlotScale(0);
    }

    // 10. The drawing.
    f.lineType = 0;
    f.colour = 0;
    if (symbolMode() == 2 || symbolMode() == 3) traversal(1);
    if (currentMode) {
        if (OFI_ofi_WriteElements() != 0) return cleanUp(takeError(kRecordNotWritten));
        if (overlayMode) C_ovut2_ovactmno();
    } else {
        const int r = drawingBody(kindLetter, model, drive, group, user, area, missing);
        if (r != 0) return cleanUp(r);
        activate(remembered);
        // Cleared before the close, so that cleanUp does not close the same model a second time if
        // this close fails.
        opened = false;
        if (C_drm_flclose(model) != 0) return cleanUp(kValuesUnreadable);
    }

    // 11. Overplot drawings.
    for (int k = 1; k <= e.overplots; ++k) {
        char oid[21] = {};
        std::memcpy(oid, e.overplot[k - 1], 20);
        const int r = openDrawing(kOverplotBase, oid, drive, group, user, model);
        if (r != 0) return cleanUp(r);
        opened = true;
        if (areaLists()) {
            // Overplot k uses area list k. Its first area is set here; elementsPerArea finds the
            // further ones through currentList. If list k has no area, the transform call changes
            // nothing.
            J.currentList = k;
            OFI_ofi_SetAreaTransform(k, 1, area);
            OFI_ofi_SetPlotScale(0);
        }
        char ok = ' ';
        if (C_mltmi_drmatr(0, model, &ok) != 0) return cleanUp(kValuesUnreadable);
        if (OFI_ofi_WriteOverplotDrawingID(oid) != 0) return cleanUp(takeError(kRecordNotWritten));
        const int w = drawingBody(ok, model, drive, group, user, area, missing);
        if (w != 0) return cleanUp(w);
        activate(remembered);
        opened = false;
        if (C_drm_flclose(model) != 0) return cleanUp(kOverplotUnclosed);
    }

    // 12. The format drawing.
    const bool formatWanted = e.formatFlag == 1 && (!currentMode || b.SCHCTL.allowFormat != 0) &&
                              (e.sheetRow == 0 || sheetFormat == 1);
    std::int32_t fdrive = 0;
    char fgroup[5] = {}, fuser[7] = {};
    // If no place holds a readable format drawing, this step is skipped and the entry is still
    // completed.
    if (formatWanted && OFI_ofi_BuildHardcopyPaths(e.formatDrawing, &fdrive, fgroup, fuser) == 0) {
        b.FMTOVPLT.formatWord = 1;
        // Set before the scale call below, which then takes rotation 0 and, if MDFIL.formatScale
        // is set, the scale of the drawing plotted before.
        J.formatNow = true;
        char fid[21] = {};
        std::memcpy(fid, e.formatDrawing, 20);
        char g[6] = {}, u[8] = {};
        std::memcpy(g, fgroup, strnlen(fgroup, 5));
        std::memcpy(u, fuser, strnlen(fuser, 7));
        const int r = openDrawing(kFormatBase, fid, fdrive, g, u, model);
        if (r != 0) return cleanUp(r);
        opened = true;
        double fa[11] = {};
        std::int32_t row = 0, kind = 0;
        char fk = ' ';
        if (C_mltmi_drmplt(0, model, &row, &kind, fa, name) != 0 || C_mltmi_drmatr(0, model, &fk) != 0)
            return cleanUp(kValuesUnreadable);
        // If both scales are 0, the drawing has no plot values of its own, and kind 1 of
        // OFI_ofi_SetPlotScale is used instead of DRMCM.area.
        const bool plotArea = !(fa[2] == 0.0 && fa[4] == 0.0);
        if (plotArea)
            for (int v : {0, 1, 2, 3, 5, 6}) b.DRMCM.area[v] = fa[v];
        OFI_ofi_SetPlotScale(plotArea ? 0 : 1);
        if (OFI_ofi_WriteFormatDrawingID(fid) != 0) return cleanUp(takeError(kRecordNotWritten));
        int w = 0;
        // Elements of a format drawing are written once even when area lists are in use.
        if (fk == 'O') w = drawingBody(fk, model, fdrive, g, u, fa, missing);
        else if (OFI_ofi_WriteElements() != 0) w = takeError(kRecordNotWritten);
        if (w != 0) return cleanUp(w);
        activate(remembered);
        opened = false;
        if (C_drm_flclose(model) != 0) return cleanUp(kFormatUnclosed);
        J.formatNow = false;
        b.FMTOVPLT.formatWord = 0;
    }

    // 13. The end record and the close; only then the control-file line,
    // so the control file never names a file that is not there.
    if (OFI_ofi_WriteEndCode() != 0) return cleanUp(takeError(kRecordNotWritten));
    if (OFI_ofi_CloseOfiFile() != 0) {
        const int c = takeError(kRecordNotWritten);
        // Keeps the first close failure of the run. Returning 0 lets later entries go on, and
        // leaving here means no control-file line for this one.
        if (closeFailure == 0) closeFailure = c;
        return 0;
    }
    if (b.OUTPARM.noControlLine == 0) {
        const int r = OFI_ofi_ScheduleWrite(n);
        if (r != 0) {
            // Without its control-file line the plot file is removed again; the volume check
            // decides which delete routine is used.
            if (C_fkpl1_utl_chkvol(fileName.c_str()) != 0) C_fkpl1_utl_delete(fileName.c_str());
            else SYS_file_delete(fileName.c_str(), 0);
            activate(remembered);
            return r == ofisched::kCopiesOutOfRange ? r : kControlLine;
        }
    }
    return 0;
}

}  // namespace

// Known results map to base plus their place in the table: 1 gives base, 31 gives base + 3, 300
// gives base + 12. 99 is the special case base + 13, and a result not listed is returned
// unchanged.
int OFI_ofi_OpenCode(int base, int r) {
    static constexpr int kResults[13] = {1, 10, 20, 31, 40, 50, 60, 65, 80, 90, 100, 200, 300};
    for (int i = 0; i < 13; ++i)
        if (kResults[i] == r) return base + i;
    if (r == 99) return base + 13;
    return r;
}

int OFI_ofi_DrawingCallback(void) { return 0; }

int OFI_ofi_WriteElements(void) {
    // SSR_ssr_WriteOfiElement reports through MDFIL.error, so an old error must be cleared or it
    // would count as a failure of this call. The new error stays set for takeError.
    B().MDFIL.error = 0;
    SSR_ssr_WriteOfiElement();
    return B().MDFIL.error != 0 ? 1 : 0;
}

int OFI_ofi_MakeOfiFile(void) {
    SharedBlocks& b = B();
    // Checked before anything is changed, so this early return has nothing to restore.
    if (!boundsHold()) return kNoTraversal;

    // Preamble: what the run changes of the renderer is put back at its end.
    double window[4];
    std::memcpy(window, DISPCTX.vs.window, sizeof window);
    const double mmPixel = DISPCTX.mmPixel;
    const int showWidth = SSR_qcnt_ShowWidth(), showFill = SSR_qcnt_ShowFill();
    SSR_scnt_ShowWidth(1);
    SSR_scnt_ShowFill(1);
    b.MDFIL.patternLineStyle = 0;
    b.MDFIL.compositeFlag = 0;
    b.LWLS2.word208 = 0;
    BlockHCPRM hcprm;
    std::memcpy(&hcprm, &b.HCPRM, sizeof hcprm);

    traversal(1);
    C_mltmi_mistrv(1);
    C_mltmi_mitrvs(2, 0, 1);
    const auto* op = reinterpret_cast<const char*>(&b.OUTPARM);
    // The device name is the first four bytes of OUTPARM, and may be shorter if a zero byte comes
    // first.
    const std::string dev(op, strnlen(op, 4));
    b.MDFIL.patternLineStyle = listed(b.KVHC.patternDevices, sizeof b.KVHC.patternDevices, dev) ? 1 : 0;
    b.MDFIL.compositeFlag = listed(b.KVHC.compositeDevices, sizeof b.KVHC.compositeDevices, dev) ? 1 : 0;
    const int remembered = b.MD.activeModel;

    int result = 0, closeFailure = 0;
    bool missing = false;
    for (int i = 1; i <= b.SCHEDULE.count; ++i) {
        result = runEntry(i, b.SCHEDULE.order[i - 1], remembered, missing, closeFailure);
        // A failure ends the loop but not the function, so the restoring steps below still run.
        if (result != 0) break;
    }
    // A code that stopped the run outranks a failed close, and both outrank the missing overlay
    // reported at the end.
    if (result == 0) result = closeFailure;

    // Run end, always.
    if (b.FKOVY2.word[BlockFKOVY2::kOverlayMode] == 1 && b.COLR.word224 == 0)
        C_mltmi_micrnt(b.FKOVY2.word[BlockFKOVY2::kOverlayModel]);
    DLM_msg_clrfld(50);
    C_mltmi_mistrv(2);
    traversal(0);
    std::memcpy(&b.HCPRM, &hcprm, sizeof hcprm);
    SSR_sval_Window(window);
    SSR_sval_MMPixel(mmPixel);
    SSR_scnt_ShowWidth(showWidth);
    SSR_scnt_ShowFill(showFill);
    b.MDFIL.lineWeight = 0;
    b.FMTOVPLT.formatWord = 0;
    job().formatNow = false;
    if (missing && result == 0) return kOverlayMissing;
    return result;
}

// Reads one row of the sheet table: two leading words, then 34 words per row. Row 3 starts at word
// 2 + 34 * 3 = 104 and needs a table of 138 words. A row out of range falls back to row 0. The
// result is the row used; 0 also stands for a failed read, after which area may be unchanged.
int OFI_ofi_ReadSheetEntry(int row, std::int32_t* formatFlag, double area[11], char name[20]) {
    std::int32_t h[2] = {};
    if (C_meqry_getmdlh(3300, h) != 0) return 0;
    const int words = C_mgqry_getdleng(h);
    double rows = 0;
    if (C_mgqry_retrve(h, 1, 0, &rows) != 0) return 0;
    int used = row;
    auto fits = [&](int r) { return 2 + 34 * (r + 1) <= words; };
    if (row < 0 || row > rows || !fits(row)) used = 0;
    if (!fits(used)) return 0;
    double v[17];
    if (C_mgqry_retrve(h, 17, 2 + 34 * used, v) != 0) return 0;
    // Clamped first because converting a double beyond the int32 range is undefined.
    if (formatFlag) *formatFlag = static_cast<std::int32_t>(std::clamp(v[0], -1e9, 1e9));
    for (int i = 0; i < 11; ++i) area[i] = v[1 + i];
    if (area[2] <= 1e-7) area[2] = 1.0;
    if (area[4] <= 1e-7) area[4] = 1.0;
    std::int32_t text[5];
    // The text follows 12 doubles, which are 24 words, and its five words give 20 characters
    // without terminator. If this read fails, name is left as it was.
    if (name && C_mgqry_retrve_l(h, 5, 2 + 34 * used + 24, text) == 0)
        for (int i = 0; i < 5; ++i) le::put32(reinterpret_cast<std::uint8_t*>(name) + 4 * i, static_cast<std::uint32_t>(text[i]));
    return used;
}

int OFI_ofi_WriteOverlays(int base, int drive, const char* group, const char* user) {
    SharedBlocks& b = B();
    if (b.SCHCTL.currentModel == 1) return 0;
    C_mltmi_mistrv(1);
    C_mltmi_mitrvs(1, 0, 1);
    C_ovut2_ovchng();
    KvOverlayRecord recs[200];
    std::int32_t count = 0;
    C_meqry_getovly(200, &count, recs);
    // recs has 200 places, so the count is limited before it is used as loop bound.
    count = std::clamp(count, 0, 200);
    bool missing = false;
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
        const KvOverlayRecord& o = recs[i];
        // Takes shown overlays of kind 0 or 1 and passes over the rest.
        if ((o.kind != 0 && o.kind != 1) || o.shown == 0) continue;
        b.MDFIL.overlayWord = 1;
        char id[21] = {};
        std::memcpy(id, o.drawing, 20);
        std::int32_t m = 0, word = 0;
        const int flags = symbolMode() == 2 || symbolMode() == 3 ? kOverlayFlagsSymbol : kOverlayFlags;
        if (C_dwgut_dwgcall(0, drive, group, user, id, flags, &OFI_ofi_DrawingCallback, &m, &word) != 0) {
            // An overlay that does not open is remembered and the remaining ones are still
            // written.
            missing = true;
            continue;
        }
        activate(m);
        C_init1_intsym(0);
        if (o.colour > 0) {
            C_mltmi_miattr(m, 4, o.colour);
            if (areaLists()) CLM_mltcl_SetOverlayColorMode(1);
        }
        CLM_mltcl_GetModelColor(m);
        activate(m);
        const int w = job().formatNow ? (OFI_ofi_WriteElements() != 0 ? 1 : 0) : elementsPerArea(nullptr, false);
        if (w != 0) result = takeError(1);
        // The base drawing becomes active again before the overlay model is closed, also after a
        // failed write.
        activate(base);
        if (C_drm_flclose(m) != 0 && result == 0) result = 2;
    }
    b.MDFIL.overlayWord = 0;
    if (result != 0) return result;
    return missing ? 1 : 0;
}

// Tries the three configured places in order and takes the first where the drawing check and both
// privilege checks return 0. The outputs are written just on success; 1 means none of the places
// fits.
int OFI_ofi_BuildHardcopyPaths(const char id[20], std::int32_t* drive, char group[5], char user[7]) {
    const BlockKVHC& k = B().KVHC;
    for (int i = 0; i < 3; ++i) {
        int d = static_cast<unsigned char>(k.formatDrive[i]);
        // A zero or blank drive means the configured default; a blank group likewise, and a blank
        // user becomes FORMAT.
        if (d == 0 || d == ' ') d = C_drm_cfgdrv();
        char g[5] = {}, u[7] = {};
        if (strnlen(k.formatGroup[i], 5) > 0 && k.formatGroup[i][0] != ' ') {
            std::memcpy(g, k.formatGroup[i], strnlen(k.formatGroup[i], 4));
        } else {
            char cg[4];
            C_drm_cfggrp(cg);
            // Copies exactly four bytes, as cg need not be terminated; the fifth byte of g stays
            // zero.
            std::memcpy(g, cg, 4);
        }
        if (strnlen(k.formatUser[i], 7) > 0 && k.formatUser[i][0] != ' ') std::memcpy(u, k.formatUser[i], strnlen(k.formatUser[i], 6));
        else std::memcpy(u, "FORMAT", 6);
        char idz[21] = {};
        std::memcpy(idz, id, 20);
        if (C_drm_drmchk(20, d, g, u, idz) == 0 && C_drm_chkprv1(1, d, g, u) == 0 && C_drm_chkprv1(10, d, g, u) == 0) {
            *drive = d;
            std::memcpy(group, g, 5);
            std::memcpy(user, u, 7);
            return 0;
        }
    }
    return 1;
}

// Returns centre x, centre y, height and width in a, in drawing units before the factor d is
// applied.
int OFI_ofi_ScaledPlotArea(int kind, double d, double a[4]) {
    const SharedBlocks& b = B();
    const BlockMDFIL& f = b.MDFIL;
    const double* m = b.DRMCM.area;
    const bool table = f.areaTaken != 0;
    if (kind == 1) {
        // Divided by d because the caller multiplies by it again. With d = 50 this gives 1200 and
        // 1198, which return as 60000 and 59900.
        a[0] = a[1] = 60000.0 / d;
        a[2] = a[3] = 59900.0 / d;
    } else {
        a[0] = m[0];
        a[1] = m[1];
        a[2] = m[5];
        a[3] = m[6];
    }
    if (table && (f.rowMarked || job().formatNow)) {
        a[0] = m[0] + f.area[2];
        a[1] = m[1] + f.area[1];
    }
    if (table && (kind == 1 || f.rowMarked || job().formatNow)) {
        a[2] = f.area[3] - f.area[1];
        a[3] = f.area[2] - f.area[0];
    }
    return 0;
}

// Derives plot offset, clip rectangle and renderer window from DRMCM.area, or from fixed limits
// for kind 1. The area transform or plot values must therefore be in DRMCM.area before the call.
int OFI_ofi_SetPlotScale(int kind) {
    SharedBlocks& b = B();
    Job& J = job();
    double s, r;
    if (kind == 1 || J.formatNow) {
        r = 0.0;
        s = b.MDFIL.formatScale ? J.lastScale : 1.0;
    } else {
        s = b.DRMCM.area[2];
        r = b.DRMCM.area[3];
    }
    // Written as a negated comparison so that a NaN also ends up as 1.0.
    if (!(s > 1e-7)) s = 1.0;
    J.lastScale = s;
    double upi = 25.4;
    C_meqry_getupi(&upi);
    if (!(upi > 0)) upi = 25.4;
    b.UNITS.upi = upi;
    SSR_sval_Upi(upi);
    const double res = b.MDFIL.resolution > 0 ? b.MDFIL.resolution : 0.02;
    // Plot steps per drawing unit: scale 1, upi 25.4 and resolution 0.02 give d = 50.
    const double d = s * 25.4 / upi / res;
    double a[4];
    OFI_ofi_ScaledPlotArea(kind, d, a);
    const double cx = a[0], cy = a[1], h = a[2], w = a[3];
    double fx, fy;
    if (kind == 1) {
        fx = d * (cx - w / 2);
        fy = d * (cy - h / 2);
    } else {
        // Puts the lower edges at 2000. With d = 50 and width 420, d * w is 21000 and fx is 10500
        // + 2000 = 12500.
        fx = d * w / 2 + 2000;
        fy = d * h / 2 + 2000;
        if (J.formatNow) {
            // Moves the format drawing so that its upper edges lie at 60000: in the same example
            // fx becomes 12500 + 37000 = 49500, and adding half the width, 10500, gives 60000.
            fx += 58000 - d * w;
            fy += 58000 - d * h;
        }
    }
    b.MDFIL.offsetX = fx;
    b.MDFIL.offsetY = fy;
    // The rectangle is 10 steps larger on each side, so content on the very edge is not cut: for
    // width 420 it starts at 1990 and is 21020 wide.
    const double clip[4] = {fx - d * w / 2 - 10, fy - d * h / 2 - 10, d * w + 20, d * h + 20};
    double angle = -r;
    if (angle > 2 * kPi) angle -= 2 * kPi;
    // The renderer shows its window point at the centre of the clip
    // rectangle, which is where the area's centre belongs.
    const double window[4] = {cx, cy, angle, 1.0 / s};
    SSR_sval_Window(window);
    SSR_sval_MMPixel(1.0 / res);
    SSR_sval_ClipRect(clip);
    SSR_sval_DisplayParam();
    return 0;
}

// Mode 1 recomputes the in-use word, setting it to 1 if some list holds an area; other modes just
// read it. areaLists tests this word, so it must be renewed after the counts change.
int C_areaflg(int mode) {
    std::uint8_t* at = B().OFIBT.bytes + BlockOFIBT::kInUse;
    if (mode == 1) {
        int flag = 0;
        const int last = std::clamp(lastList(), -1, kMaxLists - 1);
        for (int k = 0; k <= last; ++k)
            if (areaCount(k) > 0) flag = 1;
        le::put32(at, static_cast<std::uint32_t>(flag));
    }
    return le::s32(at);
}

// Replaces height and width in area by the size of the box around all areas of all lists; the
// other values stay. With all scales 1, two areas 100 wide centred at x 50 and 250 span 0 to 300,
// so the width becomes 300.
int OFI_ofi_EncloseAreas(double area[11]) {
    if (!areaLists()) return 0;
    const double s = area[2] > 1e-7 ? area[2] : 1.0;
    const double S0 = f64(BlockOFIBT::scale(0));
    const double S = S0 > 1e-7 ? S0 : 1.0;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    const int last = std::clamp(lastList(), -1, kMaxLists - 1);
    for (int k = 0; k <= last; ++k) {
        const double Lk = f64(BlockOFIBT::scale(k)) > 1e-7 ? f64(BlockOFIBT::scale(k)) : 1.0;
        for (int j = 1; j <= std::clamp(areaCount(k), 0, kMaxAreas); ++j) {
            const Area a = areaOf(k, j);
            // What an area does not give itself comes from the drawing: its scale, height and
            // width.
            const double scale = a.given[5] ? a.v[5] : s;
            const double hh = (a.given[2] ? a.v[2] : area[5]) * scale / Lk;
            const double ww = (a.given[3] ? a.v[3] : area[6]) * scale / Lk;
            const double px = a.v[6] * s / S, py = a.v[7] * s / S;
            lo[0] = std::min(lo[0], px - ww / 2);
            hi[0] = std::max(hi[0], px + ww / 2);
            lo[1] = std::min(lo[1], py - hh / 2);
            hi[1] = std::max(hi[1], py + hh / 2);
        }
    }
    // No area was visited, so the limits still hold their start values and the drawing's own size
    // is kept.
    if (hi[0] < lo[0]) return 0;
    // Undoes the factor s / S applied to the positions, so the result is in the same units as the
    // incoming size.
    area[6] = (hi[0] - lo[0]) / s * S;
    area[5] = (hi[1] - lo[1]) / s * S;
    return 0;
}

// Loads area j of list k into DRMCM.area and sets the matching origin. Returns 1 when done and 0,
// with nothing changed, when there is no such area. The window itself changes only with the next
// OFI_ofi_SetPlotScale.
int OFI_ofi_SetAreaTransform(int k, int j, const double area[11]) {
    if (!areaLists() || k < 0 || k > std::min(lastList(), kMaxLists - 1) || j < 1 ||
        j > std::clamp(areaCount(k), 0, kMaxAreas))
        return 0;
    SharedBlocks& b = B();
    const double s = area[2] > 1e-7 ? area[2] : 1.0;
    const double S0 = f64(BlockOFIBT::scale(0));
    const double S = S0 > 1e-7 ? S0 : 1.0;
    const double L0 = f64(BlockOFIBT::scale(k));
    const double L = L0 > 1e-7 ? L0 : 1.0;
    const double res = b.MDFIL.resolution > 0 ? b.MDFIL.resolution : 0.02;
    double* m = b.DRMCM.area;
    // The drawing's values go in first, so that those the area does not give keep a defined value.
    for (int v : {0, 1, 2, 3, 5, 6}) m[v] = area[v];
    b.WNDW.scale = s;
    b.MMDTA.value = 25.4 * s / S / res;
    const Area a = areaOf(k, j);
    // Given values: x, y, height, width, angle, scale.
    static constexpr int kSlot[6] = {0, 1, 5, 6, 3, 2};
    for (int i = 0; i < 6; ++i)
        if (a.given[i]) m[kSlot[i]] = a.v[i];
    const double Px = f64(BlockOFIBT::kReferenceX), Py = f64(BlockOFIBT::kReferenceY);
    const double scale = m[2] > 1e-7 ? m[2] : 1.0;
    // Limits to the 16-bit range before converting, so 40000 becomes 32767 instead of wrapping
    // round; fractions are cut off.
    auto o16 = [](double v) { return static_cast<std::int32_t>(static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0))); };
    // With all scales 1 and resolution 0.02, MMDTA.value is 1270; a reference x of 10, a position
    // of 2 and a width of 4 give 1270 * (8 - 4) = 5080.
    const std::int32_t origin[2] = {o16(b.MMDTA.value * S * ((Px - a.v[6]) * s / S - m[6] * scale / L) / s),
                                    o16(b.MMDTA.value * S * ((Py - a.v[7]) * s / S - m[5] * scale / L) / s)};
    OFI_ofi_SetOrigin(origin);
    return 1;
}

// Mode 1 saves the first seven area values and the origin, mode 2 puts them back. There is one
// slot, so mode 1 must run for the entry before mode 2 is used. Without area lists the call does
// nothing, and area[7] to area[10] are not touched in either mode.
int OFI_ofi_SaveAreaState(int mode, double area[11]) {
    if (!areaLists()) return 0;
    Job& J = job();
    if (mode == 1) {
        for (int i = 0; i < 7; ++i) J.savedArea[i] = area[i];
        OFI_ofi_GetOrigin(J.savedOrigin);
    } else if (mode == 2) {
        for (int i = 0; i < 7; ++i) area[i] = J.savedArea[i];
        OFI_ofi_SetOrigin(J.savedOrigin);
    }
    return 0;
}
