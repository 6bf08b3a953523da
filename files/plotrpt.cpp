// files/plotrpt.cpp — the plot report of a list plot.
#include "files/plotrpt.h"

#include <cstdio>
#include <cstring>

#include "files/plot.h"
#include "files/plotopts.h"
#include "files/services.h"
#include "platform/file.h"
#include "store/drawing.h"

namespace {

// Takes the text up to the first zero byte, or all n characters when there is none, so a field
// filled to its full width needs no terminator. Trailing blanks stay.
std::string field(const std::uint8_t* at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), n));
}

}  // namespace

std::string DWF_plot_ReportText() {
    std::string out = "kvdraft plot report\n";
    out += "copies " + std::to_string(PLOTLIST.copies) + "\n";
    out += "device " + PLOTLIST.device + "\n";
    if (PLOTOPTIONS.optionA) out += std::string("job text ") + PLOTOPTIONS.textA + "\n";
    if (PLOTOPTIONS.optionB) out += std::string("report text ") + PLOTOPTIONS.textB + "\n";
    // The frame handed over by the frame dialogue goes with the first row.
    if (!PLOTLIST.drawings.empty() && PLOTLIST.drawings.front().withFrame) {
        out += "frame ";
        // Room for one byte at a time: two hex digits and the zero that snprintf adds, so 10
        // becomes "0a".
        char hex[3];
        for (const std::uint8_t b : PLOTLIST.drawings.front().frame) {
            std::snprintf(hex, sizeof hex, "%02x", b);
            out += hex;
        }
        out += "\n";
    }
    for (const FilesPlotDrawing& d : PLOTLIST.drawings) {
        const std::uint8_t* e = d.entry;
        const char drive = e[kEntryDriveOffset] ? static_cast<char>(e[kEntryDriveOffset]) : '-';
        out += d.member ? "member|" : "drawing|";
        out += drive;
        // The directory and the directory file end at their first zero byte, but the identifier is
        // copied at its full width, so its padding stays in the last column.
        out += "|" + field(e + kEntryDirectoryOffset, kEntryDirectoryChars) + "|" +
               field(e + kEntryDirFileOffset, kEntryDirFileChars) + "|" +
               std::string(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), kEntryIdentifierChars) + "\n";
    }
    return out;
}

std::int16_t DWF_plot_WriteReport(std::string& path) {
    path.clear();
    std::string made;
    if (DWF_services().newReport(made) != 0 || made.empty()) return kReportNotStarted;
    if (PF_file_Replace(made, DWF_plot_ReportText()) != 0) {
        // The new report file already exists here, so it is removed when its text cannot be
        // written; path is set only after a complete write and stays empty otherwise.
        std::remove(made.c_str());
        return kReportNotStarted;
    }
    path = made;
    return 0;
}
