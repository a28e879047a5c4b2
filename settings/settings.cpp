// settings.cpp — the settings record, its defaults, and its INI persistence.
#include "settings/settings.h"

#include <cstdio>
#include <cstring>

#include "base/fields.h"
#include "base/paths.h"
#include "base/texts.h"
#include "settings/displayorder.h"
#include "win16/kernel.h"
#include "win16/user.h"

// Moves the settings between process-wide variables and the [Internal] and [ToolBar] sections of
// an INI file. LoadSettings first checks the file and tells the user of a problem, then reads
// every key with a default to fall back on, so loading goes on even without a file. SaveSettings
// writes the same keys back from the same variables. Two key tables drive both directions for most
// integers; colours, the font, the time text and the display order have their own text forms.
// NextField splits comma-separated text and keeps its position in shared static state, which
// LoadFont relies on.
static const char szInternal[] = "Internal";
static const char szToolBar[] = "ToolBar";
// Compared with the file's Version on loading and written on saving, so a file with an older
// Version stops being reported once a save has succeeded.
static const char szVersionValue[] = "0.92b";
static const char szDefaultTimeString[] = "%Y/%m/%d(%a) %H:%M";
static const char szDefaultFont[] = "0,0,0,0,400,0,0,0,1,0,0,2,17,System";

int16_t isTaskMode, DefaultAppPage, DefaultInfPage, ButtonSizeMin, ButtonSizeMax, ButtonColor,
    InformationMax, HistoryMax, TipsMax;
WORD TimerCount;
char TimeString[48];
int16_t ButtonSize, DspPosition, HideToolBar, MoveSlowly, MoveRate, DspOnTop, NotOverWrap,
    NotDspMsg, DspTips, TipsTime, Warning, ResourceLimit, DspTags, DspHiddenTask, InfColumn,
    UseCTL3D, DspPagMenu, SingleClick;
ColourValue ColourSet[RGB_COUNT];
LOGFONT Font;
int16_t CurrentAppPage, CurrentInfPage;
char szVersion[31];

// One integer key: its name, its value and its default.
struct IntKey {
    const char* pszKey;
    // Points at the global itself, so one table row serves both directions: LoadSettings stores
    // through it and SaveSettings reads through it.
    int16_t* pValue;
    int16_t nDefault;
};

// [Internal] after TimerCount, in reading and writing order.
static const IntKey aInternalKeys[] = {
    {"DefaultAppPage", &DefaultAppPage, 2}, {"DefaultInfPage", &DefaultInfPage, 1},
    {"ButtonSizeMin", &ButtonSizeMin, 12},  {"ButtonSizeMax", &ButtonSizeMax, 48},
    {"ButtonColor", &ButtonColor, 3},       {"InformationMax", &InformationMax, 64},
    {"HistoryMax", &HistoryMax, 32},        {"TipsMax", &TipsMax, 99},
};

// [ToolBar] integers between Font and Display, in reading and writing order.
static const IntKey aToolBarKeys[] = {
    {"ButtonSize", &ButtonSize, 16},     {"DspPosition", &DspPosition, 1},
    {"HideToolBar", &HideToolBar, 0},    {"MoveSlowly", &MoveSlowly, 0},
    {"MoveRate", &MoveRate, 1},          {"DspOnTop", &DspOnTop, 0},
    {"NotOverWrap", &NotOverWrap, 0},    {"NotDspMsg", &NotDspMsg, 0},
    {"DspTips", &DspTips, 0},            {"TipsTime", &TipsTime, 1},
    {"Warning", &Warning, 0},            {"ResourceLimit", &ResourceLimit, 30},
    {"DspTags", &DspTags, 0},            {"DspHiddenTask", &DspHiddenTask, 0},
    {"InfColumn", &InfColumn, 16},       {"UseCTL3D", &UseCTL3D, 0},
    {"DspPagMenu", &DspPagMenu, 0},
};

// Indexed by the RGB_ constants, as are aDefaultColours and ColourSet; a new colour needs its
// place in the enum and in both tables, in the same order.
static const char* const apszColourKeys[RGB_COUNT] = {
    "RgbOutLine", "RgbBkHiLight", "RgbBkShadow", "RgbBkFace", "RgbBtnHiLight", "RgbBtnShadow",
    "RgbBtnFace", "RgbTagHiLight", "RgbTagShadow", "RgbTagFace", "RgbTips", "RgbText",
};
static const ColourValue aDefaultColours[RGB_COUNT] = {
    {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {192, 192, 192},
    {255, 255, 255}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255},
    {128, 128, 128}, {192, 192, 192}, {192, 255, 192}, {0, 0, 16},
};

// Masks only for drawing, while ColourSet keeps the full number for saving: a red of 999 is drawn
// as 231 (999 - 3 * 256) but written back as 999. The index must lie between 0 and RGB_COUNT - 1.
COLORREF ColourRef(int nColour) {
    const ColourValue& c = ColourSet[nColour];
    return RGB(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF);
}

// ---- NextField -------------------------------------------------------------

#define FIELD_SIZE 80

static char szField[FIELD_SIZE];
// Points into the caller's text, not into a copy, so that text must still exist, unchanged, when a
// call continues from here.
static LPCSTR pszFieldCursor;

LPSTR NextField(LPCSTR lpszText, char cDelimiter, BOOL fContinue) {
    int cb = 0;
    // Clearing the whole buffer provides the terminator, as the copying below adds none and fills
    // at most 79 bytes.
    std::memset(szField, 0, sizeof szField);
    if (!fContinue || !pszFieldCursor) pszFieldCursor = lpszText;
    while (*pszFieldCursor) {
        int cbChar = (int)(AnsiNext(pszFieldCursor) - pszFieldCursor);
        // Only a single-byte character can be the delimiter; the second byte of a double-byte
        // character may have the same value and must not split the field.
        if (cbChar == 1 && *pszFieldCursor == cDelimiter) {
            pszFieldCursor++;
            break;
        }
        // A field longer than the buffer is cut; the walk still goes to its end.
        if (cb + cbChar < FIELD_SIZE) {
            std::memcpy(szField + cb, pszFieldCursor, (size_t)cbChar);
            cb += cbChar;
        }
        pszFieldCursor += cbChar;
    }
    // A null result need not mean the end, since the cursor has already passed the delimiter:
    // "a,,b" gives "a", then null, then "b".
    return cb ? szField : nullptr;
}

// ---- Reading -----------------------------------------------------------------

// A decimal number with an optional sign, as the C library's atoi takes it,
// kept to 16 bits.
static int16_t DecimalValue(LPCSTR psz) {
    int nSign = 1;
    unsigned uValue = 0;
    while (*psz == ' ' || *psz == '\t') psz++;
    if (*psz == '-' || *psz == '+') nSign = (*psz++ == '-') ? -1 : 1;
    // The mask keeps the low 16 bits after each digit, so a long row of digits cannot overflow:
    // "70000" gives 4464.
    for (; *psz >= '0' && *psz <= '9'; psz++) uValue = (uValue * 10 + (unsigned)(*psz - '0')) & 0xFFFF;
    // Negation is done modulo 65536: "-12" becomes 65524, which is -12 as a signed 16-bit value.
    return (int16_t)(WORD)(nSign < 0 ? 0x10000 - uValue : uValue);
}

// The digits starting at position nPos of a colour value; 0 past its end.
static int16_t ColourComponent(LPCSTR pszValue, int nPos) {
    // Components are found by fixed position, not by looking for commas, so a short value must be
    // stopped here before the pointer passes its end: "1,2" has length 3 and gives 0 for positions
    // 4 and 8.
    if ((int)std::strlen(pszValue) <= nPos) return 0;
    unsigned uValue = 0;
    for (LPCSTR p = pszValue + nPos; *p >= '0' && *p <= '9'; p++) uValue = (uValue * 10 + (unsigned)(*p - '0')) & 0xFFFF;
    return (int16_t)uValue;
}

static int16_t ReadInt(LPCSTR pszSection, const IntKey& key, LPCSTR lpszIniPath) {
    return (int16_t)GetPrivateProfileInt(pszSection, key.pszKey, key.nDefault, lpszIniPath);
}

static void ReportIniProblem(HWND hwndOwner, UINT idText) {
    MessageBox(hwndOwner, AppText(idText), AppText(IDS_INI_CAPTION), MB_OK);
}

// Tells the user when the INI file is missing or of another version.
static void CheckIniFile(HWND hwndOwner, LPCSTR lpszIniPath) {
    // Opening the file is only a test of whether it can be read; the profile calls take the path
    // themselves. A failure returns early, so a missing file brings one message and not a second
    // about its version.
    CRTFILE* pFile = crt_fopen(lpszIniPath, "rb");
    if (!pFile) {
        ReportIniProblem(hwndOwner, fPathsInWindowsDir ? IDS_INI_IN_WINDOWS : IDS_INI_MISSING);
        return;
    }
    crt_fclose(pFile);
    char szRead[31];
    // The empty default makes an absent Version key look like an empty one, and both are reported
    // as no version.
    GetPrivateProfileString(szInternal, "Version", "", szRead, sizeof szRead, lpszIniPath);
    if (szRead[0] == '\0') ReportIniProblem(hwndOwner, IDS_INI_NOVERSION);
    else if (std::strcmp(szRead, szVersionValue) != 0) ReportIniProblem(hwndOwner, IDS_INI_OLDVERSION);
}

static void LoadColours(LPCSTR lpszIniPath) {
    for (int i = 0; i < RGB_COUNT; i++) {
        char szDefault[24], szValue[255];
        ColourSet[i] = aDefaultColours[i];
        // The default is turned into text so that it passes through the same parsing as a stored
        // value: {0, 0, 16} becomes "000,000,016" and is read back from positions 0, 4 and 8.
        std::snprintf(szDefault, sizeof szDefault, "%03d,%03d,%03d", ColourSet[i].red,
                      ColourSet[i].green, ColourSet[i].blue);
        GetPrivateProfileString(szToolBar, apszColourKeys[i], szDefault, szValue, sizeof szValue,
                                lpszIniPath);
        ColourSet[i].red = ColourComponent(szValue, 0);
        ColourSet[i].green = ColourComponent(szValue, 4);
        ColourSet[i].blue = ColourComponent(szValue, 8);
    }
}

static void LoadFont(LPCSTR lpszIniPath) {
    char szValue[255];
    int16_t anField[13];
    GetPrivateProfileString(szToolBar, "Font", szDefaultFont, szValue, sizeof szValue, lpszIniPath);
    for (int i = 0; i < 13; i++) {
        // The first call starts at the beginning and the next twelve continue, which leaves the
        // cursor at the face name. No other NextField call may come between them.
        LPCSTR pszField = NextField(szValue, ',', i != 0);
        // An empty field counts as 0 and the later fields keep their places.
        anField[i] = pszField ? DecimalValue(pszField) : 0;
    }
    std::memset(&Font, 0, sizeof Font);
    Font.lfHeight = anField[0];
    Font.lfWidth = anField[1];
    Font.lfEscapement = anField[2];
    Font.lfOrientation = anField[3];
    Font.lfWeight = anField[4];
    // This order is the order of fields six to thirteen in the text and must match the argument
    // order in SaveFont. In szDefaultFont these are 0,0,0,1,0,0,2,17, so the character set is 1,
    // the quality 2 and the pitch and family 17.
    BYTE* apbBytes[8] = {&Font.lfItalic,        &Font.lfUnderline,     &Font.lfStrikeOut,
                         &Font.lfCharSet,       &Font.lfOutPrecision,  &Font.lfClipPrecision,
                         &Font.lfQuality,       &Font.lfPitchAndFamily};
    for (int i = 0; i < 8; i++) *apbBytes[i] = (BYTE)anField[5 + i];
    // The face name is the rest of the value behind the thirteenth comma.
    CopyField(Font.lfFaceName, LF_FACESIZE, pszFieldCursor);
}

BOOL LoadSettings(HWND hwndOwner, LPCSTR lpszIniPath) {
    // Room for 62 characters and the terminator, so the parsed order always keeps at least two of
    // its 64 slots at 0 and has an end.
    char szDisplay[63];
    CheckIniFile(hwndOwner, lpszIniPath);
    std::strcpy(szVersion, szVersionValue);

    isTaskMode = (int16_t)GetPrivateProfileInt(szInternal, "isTaskMode", 0, lpszIniPath);
    // Kept unsigned and therefore outside the key table, whose values are signed: 40000 would turn
    // into -25536 there.
    TimerCount = (WORD)GetPrivateProfileInt(szInternal, "TimerCount", 500, lpszIniPath);
    for (const IntKey& key : aInternalKeys) *key.pValue = ReadInt(szInternal, key, lpszIniPath);
    // The current pages can be set only after the loop above has read the default pages.
    CurrentAppPage = DefaultAppPage;
    CurrentInfPage = DefaultInfPage;
    GetPrivateProfileString(szInternal, "TimeString", szDefaultTimeString, TimeString, 47,
                            lpszIniPath);

    LoadColours(lpszIniPath);
    LoadFont(lpszIniPath);
    for (const IntKey& key : aToolBarKeys) *key.pValue = ReadInt(szToolBar, key, lpszIniPath);
    GetPrivateProfileString(szToolBar, "Display", szDefaultDisplay, szDisplay, sizeof szDisplay,
                            lpszIniPath);
    ParseDisplayOrder(szDisplay);
    // Outside the table because it comes after Display, both here and in SaveSettings.
    SingleClick = (int16_t)GetPrivateProfileInt(szToolBar, "SingleClick", 1, lpszIniPath);
    return 1;
}

// ---- Writing -------------------------------------------------------------------

static void WriteInt(LPCSTR pszSection, LPCSTR pszKey, int nValue, LPCSTR lpszIniPath) {
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%d", nValue);
    WritePrivateProfileString(pszSection, pszKey, szValue, lpszIniPath);
}

static void SaveFont(LPCSTR lpszIniPath) {
    char szValue[128];
    // The thirteen numbers and the face name go out in the order LoadFont reads them. With 16-bit
    // numbers and a 32-byte face name the text needs at most 98 characters, so it fits the buffer.
    std::snprintf(szValue, sizeof szValue, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s", Font.lfHeight,
                  Font.lfWidth, Font.lfEscapement, Font.lfOrientation, Font.lfWeight, Font.lfItalic,
                  Font.lfUnderline, Font.lfStrikeOut, Font.lfCharSet, Font.lfOutPrecision,
                  Font.lfClipPrecision, Font.lfQuality, Font.lfPitchAndFamily, Font.lfFaceName);
    WritePrivateProfileString(szToolBar, "Font", szValue, lpszIniPath);
}

BOOL SaveSettings(LPCSTR lpszIniPath) {
    // Shared by several values; its size is set by FormatDisplayOrder, which may write 63
    // characters and a terminator.
    char szValue[DISPLAY_SLOTS];
    // A file that refuses one write refuses them all.
    BOOL fWritten = WritePrivateProfileString(szInternal, "Version", szVersionValue, lpszIniPath);
    // Must come before the aInternalKeys loop, which writes these two variables; after it, the
    // file would get the old start pages instead of the ones now shown.
    DefaultAppPage = CurrentAppPage;
    DefaultInfPage = CurrentInfPage;
    WriteInt(szInternal, "isTaskMode", isTaskMode, lpszIniPath);
    std::snprintf(szValue, sizeof szValue, "%u", (unsigned)TimerCount);
    WritePrivateProfileString(szInternal, "TimerCount", szValue, lpszIniPath);
    for (const IntKey& key : aInternalKeys) WriteInt(szInternal, key.pszKey, *key.pValue, lpszIniPath);
    WritePrivateProfileString(szInternal, "TimeString", TimeString, lpszIniPath);

    for (int i = 0; i < RGB_COUNT; i++) {
        // The padding to three digits is part of the format: it puts the components at positions
        // 0, 4 and 8, where LoadColours looks for them.
        std::snprintf(szValue, sizeof szValue, "%03d,%03d,%03d", ColourSet[i].red,
                      ColourSet[i].green, ColourSet[i].blue);
        WritePrivateProfileString(szToolBar, apszColourKeys[i], szValue, lpszIniPath);
    }
    SaveFont(lpszIniPath);
    for (const IntKey& key : aToolBarKeys) WriteInt(szToolBar, key.pszKey, *key.pValue, lpszIniPath);

    FormatDisplayOrder(szValue);
    WritePrivateProfileString(szToolBar, "Display", szValue, lpszIniPath);
    WriteInt(szToolBar, "SingleClick", SingleClick, lpszIniPath);
    return fWritten;
}
