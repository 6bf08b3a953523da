// defaults/profile.cpp — reading the legacy binary profile of an earlier release into a
// defaults record.
#include "defaults/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/install.h"
#include "platform/path.h"

namespace {

// One field of the profile: where it goes in the record image and how many
// bytes the file holds for it. The file has no padding.
struct Piece {
    std::size_t offset;
    std::size_t size;
};

constexpr std::size_t kSkip = static_cast<std::size_t>(-1);

// Every profile holds these, then 128 bytes that nothing reads.
constexpr Piece kHead[] = {
    {0, 2},   {2, 6},   {8, 2},   {10, 2},  {12, 4},  {16, 4},   {20, 4},   {24, 4},  {28, 4},
    {32, 4},  {36, 2},  {38, 2},  {40, 2},  {44, 4},  {48, 4},   {52, 4},   {56, 4},  {60, 4},
    {64, 4},  {68, 2},  {70, 2},  {72, 4},  {76, 26}, {104, 4},  {108, 2},  {112, 4}, {116, 4},
    {120, 4}, {124, 4}, {128, 2}, {130, 2}, {132, 2}, {kSkip, 128},
};

// Profiles of a version above 0 go on with these.
constexpr Piece kTail[] = {
    {134, 2}, {136, 4}, {140, 2}, {142, 1}, {143, 1}, {144, 2},   {146, 2},   {148, 2},  {150, 2},
    {152, 2}, {848, 50}, {156, 4}, {1104, 256}, {1360, 50}, {841, 2}, {160, 2}, {162, 2},
    {585, 256},
};

constexpr std::size_t kMaxProfile = 1024;  // head and tail need 898 bytes

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Copies the pieces the data holds whole; a piece cut by the end of the file
// and everything after it keep what the record held.
std::size_t apply(const Piece* pieces, std::size_t count, const std::vector<std::uint8_t>& data,
                  std::size_t at, std::uint8_t* image, bool* read) {
    for (std::size_t i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        if (at + p.size > data.size()) {
            at = data.size();
            break;
        }
        if (p.offset != kSkip) {
            std::memcpy(image + p.offset, data.data() + at, p.size);
            read[i] = true;
        }
        at += p.size;
    }
    return at;
}

void setText(char* field, std::size_t width, const char* text) {
    kvdtrdv_record_SetText(field, width, text);
}

// A legacy text was read raw: what follows the bytes read in the record's
// wider field is cleared, and the field ends within its width either way.
void endText(char* field, std::size_t width, std::size_t readBytes) {
    if (readBytes < width) std::memset(field + readBytes, 0, width - readBytes);
    field[width - 1] = '\0';
}

}  // namespace

int kvdtrdv_read_profile(int, char drive, char* path, DefaultsRecord* record) {
    const char* name = kvdtrdv_install_path("pfpfpfpf.pfp");
    if (!record || !name) return -1;
    char local[256];
    if (!path) path = local;
    std::snprintf(path, 256, "%c:%s", drive, name);
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return -1;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "rb"));
    if (!file) return -1;
    std::vector<std::uint8_t> data(kMaxProfile);
    data.resize(std::fread(data.data(), 1, data.size(), file.get()));
    file.reset();

    std::uint8_t image[kvdtrdv_record_size];
    kvdtrdv_record_ToBytes(*record, image);
    bool headRead[std::size(kHead)] = {};
    bool tailRead[std::size(kTail)] = {};
    std::size_t at = apply(kHead, std::size(kHead), data, 0, image, headRead);
    const bool versionRead = headRead[31];
    const std::int16_t v = versionRead ? le::s16(image + 132) : record->legacy_version;
    if (v > 0) apply(kTail, std::size(kTail), data, at, image, tailRead);
    kvdtrdv_record_FromBytes(image, *record);

    DefaultsRecord& r = *record;
    if (tailRead[10]) endText(r.raster_path, sizeof r.raster_path, 50);
    if (tailRead[12]) endText(r.access_path, sizeof r.access_path, 256);
    if (tailRead[13]) endText(r.access_list, sizeof r.access_list, 50);
    if (tailRead[14]) {
        // The letter's terminator byte stays as read: the letter is a single
        // character, never read as a text.
        std::memset(r.standard_drive_part2, 0, sizeof r.standard_drive_part2);
        std::memset(r.standard_drive_part3, 0, sizeof r.standard_drive_part3);
    }
    if (tailRead[17]) endText(r.dtr_plot_format_map, sizeof r.dtr_plot_format_map, 256);

    const int version = std::min<int>(v, 180);
    if (version < 10) {
        r.dim_base_space = 0.31496f;
        r.corner_file_flag = 0;
        r.dim_end_cond = 1;
        r.drawing_drive = '0';
        r.symbol_drive = '0';
    }
    if (version < 18) {
        r.dim_length_precision = 2;
        r.dim_length_format = 0;
        r.dim_angle_precision = 3;
        r.dim_angle_format = 3;
    }
    if (version < 19) r.csc_file_flag = 0;
    if (version < 180) {
        r.access_memory = 0;
        r.plot_step_size = 0.01f;
        r.balloon_flag = 0;
        setText(r.raster_path, sizeof r.raster_path, "C:\\RASTER\\");
        setText(r.access_path, sizeof r.access_path, "C:\\KVHOME\\");
        setText(r.access_list, sizeof r.access_list, "C:\\KVHOME\\ACCESS.LST");
        r.standard_drive = 'C';
        r.standard_drive_end = 0;
        std::memset(r.standard_drive_part2, 0, sizeof r.standard_drive_part2);
        std::memset(r.standard_drive_part3, 0, sizeof r.standard_drive_part3);
        r.show_text_on_callpage = 0;
        r.erase_across_views = 0;
        r.copy_across_views = 0;
        r.offset_ellipse = 0;
        r.max_external_model_count = 10000;
        r.overlay_mode = 1;
        r.note_line_width = 0;
        setText(r.dtr_plot_format_map, sizeof r.dtr_plot_format_map, "C:\\KVHOME\\PLFORM.TBL");
    }
    return 0;
}
