// dispsvc/ssr.h — the redraw entry points other libraries call: the whole
// model into the four windows of a page, single elements and lists through
// the element stack (immediate or deferred), the grid, notes, a traversal,
// geometry without drawing and the whole model into the plot file.
#pragma once

#include <cstdint>

inline constexpr int kStackCapacity = 1000;

struct ElementStack {
    std::int32_t count;
    std::int32_t capacity;
    std::int32_t status;          // draw status 0..4 given to the next entries
    std::int32_t mode;            // 0 immediate, 1 deferred
    std::int32_t handles[kStackCapacity][2];
    std::int32_t shows[kStackCapacity];
    std::int32_t statuses[kStackCapacity];
};
extern ElementStack ELEMSTACK;
void SSR_ssr_Reset();

bool SSR_ssr_TraverseAllOverlays();
// A page walked in output mode 3 (stacked entries drawn into another model's page).
int SSR_ssr_StackedWalk(const std::int32_t view[2]);

extern "C" {
int SSR_ssr_ssr(int operation, int mode, const std::int32_t h[2], std::int32_t* status);
int SSR_ssr_DrawAllElement(int displayedOnly, const std::int32_t view[2], int viewport);
int SSR_ssr_TraverseSSR(int displayedOnly, int mode, int model);
int SSR_ssr_DrawElement(int mode, const std::int32_t h[2]);
int SSR_ssr_DrawGrid(int viewport);
int SSR_ssr_DrawGroup(int mode);
int SSR_ssr_LastNext(int mode);
int SSR_ssr_DrawModelPage(void);
int SSR_ssr_DrawNote(int mode, const std::int32_t h[2], const std::int32_t range[2]);
int SSR_ssr_GetNoteInfo(const std::int32_t h[2], double info[4], double box[4]);
int SSR_ssr_GetDisplayInfo(const std::int32_t header[20], const std::int32_t* data, double out[8]);
int SSR_ssr_TextXY(int widthKind, int value, const char text[514], std::int32_t* extent, std::int32_t* lines);
int SSR_ssr_MakeExpose(int window);
int SSR_ssr_ClearWindow(void);
int SSR_ssr_WriteOfiElement(void);
int SSR_ssr_SetStackMode(int mode);
int SSR_ssr_QueryStackMode(void);
int SSR_ssr_StackElement(const std::int32_t h[2]);
int SSR_ssr_SetStackStatus(int status);
int SSR_ssr_FlushStackElement(void);
}
