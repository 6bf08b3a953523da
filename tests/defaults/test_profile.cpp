// The legacy binary profile, written out by hand field by field.
#include <cstring>
#include <vector>

#include "common/le.h"
#include "defaults/install.h"
#include "defaults/profile.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "tests/defaults/fixture.h"

namespace {

struct Profile {
    std::vector<std::uint8_t> bytes;
    void i16(std::int16_t v) { std::uint8_t b[2]; le::put16(b, static_cast<std::uint16_t>(v)); bytes.insert(bytes.end(), b, b + 2); }
    void f32(float v) { std::uint8_t b[4]; le::putf32(b, v); bytes.insert(bytes.end(), b, b + 4); }
    void raw(const void* p, std::size_t n) { auto* c = static_cast<const std::uint8_t*>(p); bytes.insert(bytes.end(), c, c + n); }
    void fill(std::uint8_t v, std::size_t n) { bytes.insert(bytes.end(), n, v); }
};

// Every field of the head, then (version above 0) the tail; texts are raw
// bytes without terminators.
Profile profile(std::int16_t version, bool tail) {
    Profile p;
    p.i16(99);                 // fixed_0
    p.raw("mmmmmm", 6);        // units_name
    p.i16(3);                  // units_code
    p.i16(1);                  // view_convention
    for (int i = 0; i < 6; ++i) p.f32(1.0f + i);  // grid_spacing .. note_height
    p.i16(7); p.i16(8); p.i16(4);                 // fixed_36, fixed_38, dim_standard
    for (int i = 0; i < 6; ++i) p.f32(10.0f + i); // dim_text_height .. dim_dot_radius
    p.i16(6); p.i16(201);                         // gap_code, fixed_70
    p.f32(25.4f);                                 // upi
    for (int i = 0; i < 13; ++i) p.i16(static_cast<std::int16_t>(100 + i));
    p.f32(0.5f);                                  // note_width
    p.i16(1);                                     // plot_line_map_mode
    p.f32(2.0f); p.f32(3.0f); p.f32(4.0f); p.f32(5.0f);
    p.i16(0); p.i16(-1000);                       // arrow_scale_mode, max_model_size
    p.i16(version);
    p.fill(0xEE, 128);
    if (!tail) return p;
    p.i16(1); p.f32(0.7f); p.i16(17); p.raw("DE", 2);  // corner, base space, end cond, drives
    p.i16(4); p.i16(1); p.i16(2); p.i16(4); p.i16(1);  // precisions, formats, csc
    p.fill('R', 50);                              // raster_path, no terminator
    p.f32(0.02f);                                 // plot_step_size
    p.fill('A', 256);                             // access_path, no terminator
    p.fill('L', 50);                              // access_list
    p.raw("GX", 2);                               // standard_drive and its second byte
    p.i16(12); p.i16(1);                          // access_memory, balloon_flag
    p.fill('M', 256);                             // dtr_plot_format_map
    return p;
}

class ProfileTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        env_.set("TVENV", dir_.c_str());
        env_.set("KVDRIVE_R", "/");
        kvdtrdv_install_reset();
    }
    void TearDown() override {
        ScratchDir::TearDown();
    }
    void put(const Profile& p) {
        write(dir_ / "pfpfpfpf.pfp", std::string(p.bytes.begin(), p.bytes.end()));
    }
    DefaultsRecord before() {
        DefaultsRecord r{};
        kvdtrdv_builtin_defaults(&r);
        std::memset(r.raster_path, 'z', sizeof r.raster_path);  // leftovers behind a shorter legacy text
        std::memset(r.access_list, 'z', sizeof r.access_list);
        std::strcpy(r.standard_drive_part2, "AB");
        r.max_external_model_count = 20000;
        return r;
    }
};

}  // namespace

TEST_F(ProfileTest, CurrentVersionReadsEveryFieldAndEndsEveryText) {
    put(profile(200, true));
    DefaultsRecord r = before();
    char path[256];
    ASSERT_EQ(kvdtrdv_read_profile(0, 'R', path, &r), 0);
    EXPECT_EQ(path[0], 'R');
    EXPECT_EQ(r.fixed_0, 99);
    EXPECT_EQ(std::memcmp(r.units_name, "mmmmmm", 6), 0);
    EXPECT_EQ(r.view_convention, 1);
    EXPECT_EQ(r.grid_spacing, 1.0f);
    EXPECT_EQ(r.note_height, 6.0f);
    EXPECT_EQ(r.dim_standard, 4);
    EXPECT_EQ(r.pad_42[0], 0);
    EXPECT_EQ(r.dim_dot_radius, 15.0f);
    EXPECT_EQ(r.fixed_70, 201);
    EXPECT_EQ(r.upi, 25.4f);
    EXPECT_EQ(r.fixed_76[12], 112);
    EXPECT_EQ(r.note_vertical_spacing, 5.0f);
    EXPECT_EQ(r.max_model_size, 64536);
    EXPECT_EQ(r.legacy_version, 200);  // kept as read; counts as 180
    EXPECT_EQ(r.corner_file_flag, 1);
    EXPECT_EQ(r.dim_base_space, 0.7f);
    EXPECT_EQ(r.dim_end_cond, 17);
    EXPECT_EQ(r.drawing_drive, 'D');
    EXPECT_EQ(r.symbol_drive, 'E');
    EXPECT_EQ(r.dim_angle_format, 4);
    EXPECT_EQ(r.csc_file_flag, 1);
    EXPECT_EQ(r.plot_step_size, 0.02f);
    EXPECT_EQ(r.access_memory, 12);
    EXPECT_EQ(r.balloon_flag, 1);
    EXPECT_EQ(std::string(r.raster_path), std::string(50, 'R'));
    EXPECT_EQ(std::string(r.access_path), std::string(255, 'A'));
    EXPECT_EQ(std::string(r.access_list), std::string(50, 'L'));
    EXPECT_EQ(std::string(r.dtr_plot_format_map), std::string(255, 'M'));
    EXPECT_EQ(r.standard_drive, 'G');
    EXPECT_EQ(r.standard_drive_end, 'X') << "the byte after the letter is kept as read";
    EXPECT_STREQ(r.standard_drive_part2, "");
    EXPECT_EQ(r.max_external_model_count, 20000);  // not in the profile
}

TEST_F(ProfileTest, OlderVersionsGetTheFieldsTheyLacked) {
    struct Case { std::int16_t version; bool tail; };
    const Case cases[] = {{0, false}, {5, true}, {18, true}, {150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        put(profile(c.version, c.tail));
        DefaultsRecord r = before();
        ASSERT_EQ(kvdtrdv_read_profile(0, 'R', nullptr, &r), 0);
        EXPECT_EQ(r.dim_base_space, c.version < 10 ? 0.31496f : 0.7f);
        EXPECT_EQ(r.dim_end_cond, c.version < 10 ? 1 : 17);
        EXPECT_EQ(r.drawing_drive, c.version < 10 ? '0' : 'D');
        EXPECT_EQ(r.dim_angle_format, c.version < 18 ? 3 : 4);
        EXPECT_EQ(r.csc_file_flag, c.version < 19 ? 0 : 1);
        // Below 180 the paths and later fields take fixed values.
        EXPECT_STREQ(r.raster_path, "C:\\RASTER\\");
        EXPECT_STREQ(r.access_list, "C:\\KVHOME\\ACCESS.LST");
        EXPECT_STREQ(r.dtr_plot_format_map, "C:\\KVHOME\\PLFORM.TBL");
        EXPECT_EQ(r.standard_drive, 'C');
        EXPECT_EQ(r.plot_step_size, 0.01f);
        EXPECT_EQ(r.max_external_model_count, 10000);
        EXPECT_EQ(r.overlay_mode, 1);
    }
}

TEST_F(ProfileTest, ShortFileKeepsWhatItDoesNotReach) {
    Profile p = profile(200, true);
    p.bytes.resize(256 + 2 + 4 + 1);  // cut inside dim_end_cond
    put(p);
    DefaultsRecord r = before();
    ASSERT_EQ(kvdtrdv_read_profile(0, 'R', nullptr, &r), 0);
    EXPECT_EQ(r.dim_base_space, 0.7f);
    EXPECT_EQ(r.dim_end_cond, 1);      // kept
    EXPECT_EQ(r.drawing_drive, '0');   // kept
    EXPECT_EQ(r.raster_path[0], 'z');  // kept, not a legacy text
}

TEST_F(ProfileTest, MissingProfile) {
    DefaultsRecord r = before(), copy = r;
    EXPECT_EQ(kvdtrdv_read_profile(0, 'R', nullptr, &r), -1);
    EXPECT_EQ(std::memcmp(&r, &copy, sizeof r), 0);
}
