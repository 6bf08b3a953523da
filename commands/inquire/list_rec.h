// commands/inquire/list_rec.h — the recordings of the list mode: recording
// names, the typed "name/description" text, marker definitions typed while
// recording, and the recording files (a header line with the description
// and a date stamp, an index of record type 8888 with the markers, then the
// recorded events of the work file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kRecordingNameChars = 8;
inline constexpr int kRecordingDescriptionChars = 30;
inline constexpr int kRecordingMarkersMax = 50;
inline constexpr int kMarkerIndexType = 8888;
// A reader looks this far for the end of a line.
inline constexpr int kRecordingLineSkip = 520;
// The separator of a typed "name/description".
inline constexpr char kRecordingSeparator = '/';
// The end of the recorded data in a work file.
inline constexpr char kRecordingEnd = 26;

struct RecordingMarker {
    std::int16_t position = 0;  // the recorder's event count when it was defined
    std::string name;           // 10 characters kept, 6 written
    std::string comment;        // up to 20 (30 in the file)
    std::string expression;     // up to 30
    float value = 0;
    std::int16_t shown = 0;
};

struct RecordingState {
    std::string typedName;
    std::string description;  // 30 characters, blank-filled
    std::string currentName;
    std::vector<RecordingMarker> markers;  // at most kRecordingMarkersMax
};
extern RecordingState RECORDING;
void INQ_list_ResetRecording();

// 0 when name (trailing blanks cut) may name a recording: 1 to 8
// characters, none of the forbidden ones or below 32, not a reserved device
// name; 1 otherwise.
int INQ_list_CheckName(const std::string& name);
// A typed text split at the separator: the name before it (length returned)
// and up to width characters of description after it (blank-filled).
int INQ_list_SplitTypedName(const std::string& typed, int width, std::string& name, std::string& description);
// A typed marker definition '"NAME" [@comment] = expression': a new marker
// at position (false when the line defines none or 50 exist already).
bool INQ_list_DefineMarker(const std::string& line, std::int16_t position);

// The file of a recording from the work file's text: the header (the
// description, the date stamp of 12 digits YYMMDDhhmmss), the marker index
// when there are markers, and the work file from its second line up to the
// end character. Written to a temporary file beside path, checked, and
// renamed over path after a good close. Status 0; 13 the file cannot be
// made; 1 a write or close failed (path unchanged).
int INQ_list_WriteRecording(const std::string& path, const std::string& workFile, const std::string& stamp);
// The recording file's text with its marker index replaced by markers (none
// left when there are none): the header line and the recorded lines after
// the old index as they stand, replaced as INQ_list_WriteRecording does.
// Status 0; 2 the text is no saved recording's (nothing written); else as
// INQ_list_WriteRecording.
int INQ_list_RewriteIndex(const std::string& path, const std::string& file, const std::vector<RecordingMarker>& markers);
// The description, date stamp and markers (at most 50, however many the
// index claims) of a recording file's text; false when it has no header line.
bool INQ_list_ReadRecording(const std::string& file, std::string& description, std::string& stamp,
                            std::vector<RecordingMarker>& markers);
// A library row: the name in columns 1-8, the description in 21-50 and,
// detailed, the date and time as MM-DD-YY hh:mm:ss in 56-72.
std::string INQ_list_LibraryRow(const std::string& fileName, const std::string& header, bool detailed);
