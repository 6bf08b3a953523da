// The recordings of the list mode: names, the typed name and description,
// marker definitions, a recording file written and read back byte for byte
// (header, 8888 index, markers, events), hostile marker counts, a failed
// save that leaves the file before it, and the library rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/inquire/list_rec.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode hands back the bytes as stored, with no newline translation, so the comparisons
// below are exact. A file that cannot be opened gives an empty string.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// RECORDING is shared by the whole program, so it is reset both before and after each test.
// Without that, markers or a description set in one test would carry over into the next.
class Recordings : public ::testing::Test {
protected:
    void SetUp() override { INQ_list_ResetRecording(); }
    void TearDown() override { INQ_list_ResetRecording(); }
    TempDir dir{"rec"};
};

// CheckName gives 0 for a usable name and 1 for a refused one. Trailing blanks do not count, and
// eight characters is the limit. Device names are refused in either case but only as a whole, so
// CONX passes.
TEST_F(Recordings, Names) {
    struct Case { const char* name; int want; };
    const Case cases[] = {
        {"PART1", 0}, {"part1   ", 0}, {"ABCDEFGH", 0}, {"ABCDEFGHI", 1}, {"", 1}, {"   ", 1},
        {"con", 1},   {"CONX", 0},     {"LPT1", 1},     {"A*B", 1},      {"A B", 1}, {"A\tB", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(INQ_list_CheckName(c.name), c.want) << "'" << c.name << "'";
    std::string name, description;
    // The result is the length of the name before the slash. The description is padded to the
    // width passed in: 13 characters plus 17 blanks make 30.
    EXPECT_EQ(INQ_list_SplitTypedName("PART1/Bracket holes", 30, name, description), 5);
    EXPECT_EQ(name, "PART1");
    EXPECT_EQ(description, std::string("Bracket holes").append(17, ' '));
    EXPECT_EQ(INQ_list_SplitTypedName("ONLY", 30, name, description), 4);
    EXPECT_EQ(description, std::string(30, ' '));
}

TEST_F(Recordings, MarkerDefinitions) {
    // The second argument is stored as the marker's position.
    EXPECT_TRUE(INQ_list_DefineMarker("\"AB\" @first = 12", 7));
    ASSERT_EQ(RECORDING.markers.size(), 1u);
    EXPECT_EQ(RECORDING.markers[0].name, "AB");
    EXPECT_EQ(RECORDING.markers[0].comment, "first");
    EXPECT_EQ(RECORDING.markers[0].expression, "12");
    EXPECT_EQ(RECORDING.markers[0].position, 7);
    EXPECT_TRUE(INQ_list_DefineMarker("\"C\" =", 8));
    EXPECT_EQ(RECORDING.markers[1].comment, "-") << "no comment: the fixed text";
    EXPECT_EQ(RECORDING.markers[1].expression, "-");
    EXPECT_FALSE(INQ_list_DefineMarker("1 2 3", 9)) << "numbers define no marker";
    EXPECT_FALSE(INQ_list_DefineMarker("\"D\" 5", 9)) << "no '='";
    while (RECORDING.markers.size() < 50) INQ_list_DefineMarker("\"X\" = 1", 1);
    // The two markers above and 48 more named X fill the list to 50, so repeated names are
    // accepted and only the count stops this one.
    EXPECT_FALSE(INQ_list_DefineMarker("\"Y\" = 1", 1)) << "the 51st";
}

TEST_F(Recordings, WrittenAndReadBackByteForByte) {
    RECORDING.description = "Bracket holes";
    RECORDING.currentName = "PART1";
    INQ_list_DefineMarker("\"AB\" @first = 12", 7);
    INQ_list_DefineMarker("\"HOLE\" @radius = 2.5", 31);
    // The first line must be dropped on writing, and so must the end character with everything
    // behind it; only the two EV lines survive.
    const std::string work = "work file header\nEV 1 2\nEV 3 4\n\x1atrailing bytes";
    const auto path = dir.path() / "PART1.rcl";
    ASSERT_EQ(INQ_list_WriteRecording(path.string(), work, "261227231500"), 0);
    // Header columns are 30 for the description, 18 for the name and 12 for the stamp. The index
    // line carries the count in five columns after 8888. Each marker row is 5 for position, 6 for
    // name, then 30 each for comment and expression.
    const std::string want = std::string("Bracket holes").append(17, ' ') + std::string("PART1").append(13, ' ') +
                             "261227231500\n" + "  8888    2\n" +
                             "    7AB    " + std::string("first").append(25, ' ') + std::string("12").append(28, ' ') + "\n" +
                             "   31HOLE  " + std::string("radius").append(24, ' ') + std::string("2.5").append(27, ' ') + "\n" +
                             "EV 1 2\nEV 3 4\n";
    EXPECT_EQ(Slurp(path), want);
    std::string description, stamp;
    std::vector<RecordingMarker> markers;
    ASSERT_TRUE(INQ_list_ReadRecording(Slurp(path), description, stamp, markers));
    // The description comes back with its padding, while the marker fields below come back
    // trimmed.
    EXPECT_EQ(description, std::string("Bracket holes").append(17, ' '));
    EXPECT_EQ(stamp, "261227231500");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[1].position, 31);
    EXPECT_EQ(markers[1].name, "HOLE");
    EXPECT_EQ(markers[1].comment, "radius");
    EXPECT_EQ(markers[1].expression, "2.5");
    // Saved over: the new recording replaces it, nothing left beside it.
    RECORDING.markers.clear();
    ASSERT_EQ(INQ_list_WriteRecording(path.string(), "h\nEV 9\n", "261227231600"), 0);
    // Offset 48 skips description and name (30 + 18). With no markers the 8888 line is left out,
    // so the events follow the stamp directly.
    EXPECT_EQ(Slurp(path).substr(48), "261227231600\nEV 9\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    // A save that cannot be made leaves no file and says so.
    EXPECT_EQ(INQ_list_WriteRecording((dir.path() / "none" / "X.rcl").string(), "h\n", "0"), 13);
}

TEST_F(Recordings, HostileMarkerCounts) {
    std::string description, stamp;
    std::vector<RecordingMarker> markers;
    // An index claiming 99999 markers with two lines: two; 60 lines: 50.
    const std::string two = "desc\n  888899999\n    1A     x   y\n    2B\n";
    ASSERT_TRUE(INQ_list_ReadRecording(two, description, stamp, markers));
    EXPECT_EQ(markers.size(), 2u);
    std::string many = "desc\n  8888   60\n";
    for (int i = 0; i < 60; ++i) many += "    1M\n";
    ASSERT_TRUE(INQ_list_ReadRecording(many, description, stamp, markers));
    // The vector held two markers before this call, so 50 also shows that a read replaces its
    // contents instead of adding to them.
    EXPECT_EQ(markers.size(), 50u);
    // No index: no markers; a line longer than a reader looks is cut there.
    ASSERT_TRUE(INQ_list_ReadRecording(std::string(2000, 'x'), description, stamp, markers));
    EXPECT_TRUE(markers.empty());
    EXPECT_FALSE(INQ_list_ReadRecording("", description, stamp, markers));
}

TEST_F(Recordings, LibraryRows) {
    // 13 characters and 35 blanks put the stamp at offset 48, leaving the name columns blank; the
    // row's name therefore comes from the file name.
    const std::string header = std::string("Bracket holes").append(35, ' ') + "261227231500";
    const std::string brief = INQ_list_LibraryRow("PART1.rcl", header, false);
    EXPECT_EQ(brief.substr(0, 8), "PART1   ");
    EXPECT_EQ(brief.substr(20, 13), "Bracket holes");
    EXPECT_EQ(brief.substr(55, 17), std::string(17, ' '));
    // The stamp is stored year first, so 261227 231500 is shown as 12-27-26 23:15:00. Without
    // details the same 17 columns stay blank.
    EXPECT_EQ(INQ_list_LibraryRow("PART1.rcl", header, true).substr(55, 17), "12-27-26 23:15:00");
}

}  // namespace
