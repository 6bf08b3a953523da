// files/cmd.h — the drawing-file command and the choice of the first drawing
// at start-up, as far as the session start calls them. The drawing catalogue
// is not built yet: every session works on the empty work drawing.
#pragma once

#include <cstdint>

// Start codes of DWF_cmd_StartupDrawing.
inline constexpr std::int16_t DWF_START_PLAIN = 0;
inline constexpr std::int16_t DWF_START_INTERRUPTED = 1;  // both work files found
inline constexpr std::int16_t DWF_START_NAMED = 109;      // the options name a drawing
inline constexpr std::int16_t DWF_START_CONFIGURED = 110; // work directory configured, files found

// Selects or opens the first drawing. Status 1 ends the session at once; 2 the
// operator chose to recover the interrupted session; 3 the drawing-file
// command runs in mode 3 (open mode 2); other values go on.
// Built so far: start code 1 (the work files of a session that did not end)
// recovers unless the start-up options suppress it; every other code starts
// on the empty work drawing (status 0). The question that a configured work
// directory asks (code 110) needs the drawing-file dialog: such a start
// begins afresh.
// The journal's drawing text, which a replay types as the answer to this
// selection, is not read yet (the selection asks nothing).
void DWF_cmd_StartupDrawing(std::int16_t& status, std::int16_t startCode);

// The drawing-file command (command code 18) in mode 2, 3 or 8: status 0 or 2
// a drawing is ready, 1 the session ends. Built so far: the empty work
// drawing is ready (status 0); run as a command (outside the session start)
// it waits for the next command selection.
void DWF_cmd_DrawingFileCommand(std::int16_t& status, std::int32_t mode);

// Non-zero when a drawing is open through the drawing-file layer.
std::int32_t DWF_cmd_GetState();

// Start codes given to DWF_cmd_StartupDrawing and modes given to
// DWF_cmd_DrawingFileCommand since the reset, last first (tests).
std::int16_t DWF_cmd_LastStartCode();
std::int32_t DWF_cmd_LastMode();
void DWF_cmd_Reset();
