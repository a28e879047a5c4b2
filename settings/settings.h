// settings.h — the bar's settings: one process-wide value per INI key of
// [Internal] and [ToolBar], the colour set and the information-area font.
#pragma once

#include "win16/gdi.h"
#include "win16/types.h"

// [Internal]
extern int16_t isTaskMode;
extern WORD TimerCount;  // milliseconds, written unsigned
extern int16_t DefaultAppPage;
extern int16_t DefaultInfPage;
extern int16_t ButtonSizeMin;
extern int16_t ButtonSizeMax;
extern int16_t ButtonColor;
extern int16_t InformationMax;
extern int16_t HistoryMax;
extern int16_t TipsMax;
extern char TimeString[48];

// [ToolBar]
extern int16_t ButtonSize;
extern int16_t DspPosition;
extern int16_t HideToolBar;
extern int16_t MoveSlowly;
extern int16_t MoveRate;
extern int16_t DspOnTop;
extern int16_t NotOverWrap;
extern int16_t NotDspMsg;
extern int16_t DspTips;
extern int16_t TipsTime;
extern int16_t Warning;
extern int16_t ResourceLimit;
extern int16_t DspTags;
extern int16_t DspHiddenTask;
extern int16_t InfColumn;
extern int16_t UseCTL3D;
extern int16_t DspPagMenu;
extern int16_t SingleClick;

// The colour set, in the order of its INI keys.
enum {
    RGB_OUTLINE,
    RGB_BKHILIGHT,
    RGB_BKSHADOW,
    RGB_BKFACE,
    RGB_BTNHILIGHT,
    RGB_BTNSHADOW,
    RGB_BTNFACE,
    RGB_TAGHILIGHT,
    RGB_TAGSHADOW,
    RGB_TAGFACE,
    RGB_TIPS,
    RGB_TEXT,
    RGB_COUNT
};
struct ColourValue {
    int16_t red;
    int16_t green;
    int16_t blue;
};
extern ColourValue ColourSet[RGB_COUNT];
// The colour as GDI takes it: the low bytes of the three components.
COLORREF ColourRef(int nColour);

extern LOGFONT Font;  // the information-area font

// The pages shown now; they start from DefaultAppPage and DefaultInfPage and
// are written back into them by SaveSettings.
extern int16_t CurrentAppPage;
extern int16_t CurrentInfPage;
extern char szVersion[31];  // "0.92b" once the settings are loaded

// LoadSettings: reads every setting from the INI file, reporting a missing
// file, a missing Version and an old Version in message boxes owned by
// hwndOwner; missing keys take their defaults. Always returns 1.
BOOL LoadSettings(HWND hwndOwner, LPCSTR lpszIniPath);

// SaveSettings: writes every setting key by key, so other keys of the file
// stay as they are. 0 when the file refuses the writes (it exists but cannot
// be read: a folder in its place, a file we may not read), else 1; what was
// written reaches the disk with the next flush.
BOOL SaveSettings(LPCSTR lpszIniPath);

// NextField: the next field of lpszText up to cDelimiter, double-byte aware.
// fContinue 0 starts at the beginning, anything else goes on after the last
// field. The field lives in one process-wide 80-byte buffer that the next
// call overwrites; nullptr when no character was taken (an empty field, or
// the end of the text).
LPSTR NextField(LPCSTR lpszText, char cDelimiter, BOOL fContinue);
