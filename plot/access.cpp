/*
 * Decides whether the current account may plot a drawing, and composes the title lines shown with
 * a plot. PLT_job_CheckAccess asks the installed lookup for the drawing's state and owner; only a
 * reserved drawing goes on to PLT_job_AskOwner, which tries the account name first and the typed
 * owner's name after it. The lookup and the prompt are shared pointers, so a setter's change holds
 * for later checks. The title lines are built apart from this, from the sheet's entries, the
 * device's switches, the account and the clock.
 */
#include <cctype>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

#include "files/file.h"
#include "files/head.h"
#include "platform/regist.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/vec.h"

namespace {

// Returns 0 with state 1 for a drawing free to plot, or with state 2 and the owner for a reserved
// one; 1 makes PLT_job_CheckAccess refuse.
int lookupFromFiles(const PlotDrawingEntry& e, int& state, std::string& owner) {
    std::uint8_t entry[kDrawingEntryBytes];
    PLT_job_EntryOf(e, entry);
    // The drawing check answers 0 for a usable drawing and 18 for one
    // reserved for an owner, whose name its header keeps.
    const int check = DWF_file_CheckDrawingOk(entry);
    if (check == 0) {
        state = 1;
        return 0;
    }
    if (check == 18) {
        state = 2;
        // The check refreshed the entry from its directory file; the owner
        // is the header's field. An owner that cannot be read refuses.
        char text[8];
        owner.clear();
        if (DWF_head_ReadOwner(entry, text) != 0) return 1;
        // The length is given because the field is not assumed to end in a zero byte; "ABC" padded
        // with five blanks becomes "ABC".
        owner.assign(text, 8);
        while (!owner.empty() && (owner.back() == ' ' || owner.back() == '\0')) owner.pop_back();
        return 0;
    }
    return 1;
}
PlotAccessLookup g_lookup = lookupFromFiles;
PlotOwnerPrompt g_prompt = nullptr;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string accountUser() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    return "";
}

}  // namespace

// Null brings the file lookup back, so g_lookup can be called without a test, unlike g_prompt.
void PLT_job_SetAccessLookup(PlotAccessLookup lookup) { g_lookup = lookup ? lookup : lookupFromFiles; }
void PLT_job_SetOwnerPrompt(PlotOwnerPrompt prompt) { g_prompt = prompt; }

// 0 lets the account plot, -1 means it has no name, and -2 that it is not the owner: the one
// result after which PLT_job_AskOwner prompts.
int PLT_job_CheckUser(const std::string& owner) {
    const std::string user = upper(accountUser());
    if (user.empty()) return -1;
    const char* admin = C_regist_GetKey("KVDRAFT_PLOT_ADMIN");
    if (admin && *admin && user.substr(0, 10) == upper(std::string(admin).substr(0, 10))) return 0;
    std::string o = upper(owner);
    while (!o.empty() && o.back() == ' ') o.pop_back();
    return !o.empty() && user == o ? 0 : -2;
}

// Never gives -2, so from PLT_job_CheckAccess that value means the lookup failed.
int PLT_job_AskOwner(const std::string& prompt, const std::string& owner) {
    const int r = PLT_job_CheckUser(owner);
    if (r != -2) return r;
    // The owner's name typed at the prompt: a guard against plotting another's drawing by mistake.
    if (!g_prompt || owner.empty()) return -1;
    return upper(g_prompt(prompt)) == upper(owner) ? 0 : -1;
}

int PLT_job_CheckAccess(const PlotDrawingEntry& e) {
    int state = 0;
    std::string owner;
    if (g_lookup(e, state, owner) != 0) return -2;  // not found: refused
    if (state != 2) return 0;
    const std::string prompt = std::string("Owner of ") + (e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field +
                               " " + e.id + ":";
    return PLT_job_AskOwner(prompt, owner);
}

// Years 51 and up count from 1900, the others from 2000. Day 60 of year 24 leaves 29 after
// January, which fits the leap February: 29 February. In year 23 it passes February's 28 days and
// gives 1 March.
void PLT_job_MonthDay(int year2, int dayOfYear, int& month, int& day) {
    month = day = 0;
    const int year = year2 > 50 ? 1900 + year2 : 2000 + year2;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A day outside the year, such as 366 in 2023, leaves month and day at 0.
    if (dayOfYear < 1 || dayOfYear > (leap ? 366 : 365)) return;
    int d = dayOfYear;
    for (int m = 0; m < 12; ++m) {
        if (d <= lengths[m]) {
            month = m + 1;
            day = d;
            return;
        }
        d -= lengths[m];
    }
}

std::vector<std::string> PLT_job_TitleLines(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                                            const OutputDevice& d) {
    std::vector<std::string> lines;
    const auto& sw = d.titleSwitches;  // title, drawing name, overlays, date, user, sixth
    if (!(sw[0] || sw[1] || sw[2] || sw[3] || sw[4] || sw[5])) return lines;
    auto name = [](const PlotDrawingEntry& e) {
        return std::string(1, e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field + " " + e.id;
    };
    if (sw[0]) lines.push_back(jobText);
    // Overlay names and the scale line depend on this switch too: without the drawing name neither
    // appears.
    if (sw[1] && !sheet.empty()) {
        lines.push_back(name(sheet[0].entry));
        // Entry 0 is the drawing itself, so overlays count from 1; an overlayCount of 2 takes
        // entries 1 and 2 of a longer sheet.
        if (sw[2])
            for (std::size_t i = 1; i < sheet.size() && static_cast<int>(i) <= d.overlayCount; ++i)
                lines.push_back(name(sheet[i].entry));
        const double scale = PLT_vec_OutputScale();
        if (scale != 1.0) {
            char b[64];
            std::snprintf(b, sizeof b, d.fitToPaper ? "Fitted scale %.4g" : "Scale %.4g", scale);
            lines.emplace_back(b);
        }
    }
    if (sw[4]) {
        const passwd* pw = ::getpwuid(::geteuid());
        lines.push_back(std::string("User ") + (pw && pw->pw_name ? pw->pw_name : "(unknown)"));
    }
    if (sw[3]) {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        ::localtime_r(&now, &t);
        char b[64];
        std::snprintf(b, sizeof b, "Plotted %02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                      t.tm_hour, t.tm_min, t.tm_sec);
        lines.emplace_back(b);
    }
    return lines;
}

int PLT_job_DrawTitleBlock(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                           const OutputDevice& device) {
    for (const std::string& t : PLT_job_TitleLines(jobText, sheet, device)) PLT_job_ShowText(("Title " + t).c_str());
    return 0;
}
