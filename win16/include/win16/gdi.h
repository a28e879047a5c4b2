// win16/gdi.h — the GDI module, and the drawing calls of USER that sit on it.
//
// Declared from the documented values of Windows 3.1: record layouts keep
// their 16-bit fields, colours are COLORREF 0x00BBGGRR, coordinates are
// signed 16-bit logical units (the layer knows MM_TEXT only: one unit is one
// pixel, y grows downwards). Objects live in a finite GDI heap; every call that
// makes one returns 0 when the heap is full.
#pragma once

#include "win16/types.h"

// ---- Stock objects ------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

HGDIOBJ GetStockObject(int fnObject);
// SelectObject: the previously selected object of the same kind, 0 on error.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj);
// DeleteObject: FALSE for stock objects, unknown handles and objects that are
// selected into a DC (they stay alive, as on Windows).
BOOL DeleteObject(HGDIOBJ hgdiobj);
int GetObject(HGDIOBJ hgdiobj, int cbBuffer, void* lpvObject);

// ---- Device contexts ----------------------------------------------------------
HDC CreateCompatibleDC(HDC hdc);  // hdc 0: compatible with the screen
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);  // nSavedDC -1: the most recent one

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
// Only MM_TEXT is drawn; other modes are refused (result 0).
int SetMapMode(HDC hdc, int fnMapMode);
int GetMapMode(HDC hdc);

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DT_RASDISPLAY 1
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_STRETCHBLT 0x0800
int GetDeviceCaps(HDC hdc, int nIndex);

// ---- Colours, modes -------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetTextColor(HDC hdc, COLORREF clr);  // the previous colour
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF clr);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int fnBkMode);  // the previous mode, 0 on error
int GetBkMode(HDC hdc);

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
int SetROP2(HDC hdc, int fnDrawMode);
int GetROP2(HDC hdc);

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
// SetStretchBltMode keeps any value (a mode outside 1..3 shrinks as
// COLORONCOLOR does) and returns the previous one; 0 for a bad DC.
int SetStretchBltMode(HDC hdc, int fnStretchMode);
int GetStretchBltMode(HDC hdc);

// ---- Pens and brushes -----------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // only x is used
    COLORREF lopnColor;
};

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
};

HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF clrref);
HPEN CreatePenIndirect(const LOGPEN* lplgpn);
HBRUSH CreateSolidBrush(COLORREF clrref);
// CreateBrushIndirect: BS_SOLID and BS_NULL; hatched and pattern brushes
// are not drawn by this layer and give 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb);

// ---- Bitmaps --------------------------------------------------------------------
struct BITMAP {
    int16_t bmType;
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
};

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L

#pragma pack(push, 2)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
#pragma pack(pop)

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// CreateBitmap: nPlanes * nBitsPerPel must be 1 (monochrome) or the display's
// format (24 or 32 bits, one plane); lpvBits rows are word aligned, top down.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel,
                     const void* lpvBits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
// CreateDIBitmap: a device bitmap from a DIB (1, 4, 8, 16, 24, 32 bits,
// uncompressed, bottom-up or top-down); with CBM_INIT its bits are copied.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit,
                       const void* lpbInit, const BITMAPINFO* lpbmi, UINT fuUsage);
LONG GetBitmapBits(HBITMAP hbmp, LONG cbBuffer, void* lpvBits);
COLORREF GetPixel(HDC hdc, int nXPos, int nYPos);  // 0xFFFFFFFF outside the clip
COLORREF SetPixel(HDC hdc, int nXPos, int nYPos, COLORREF clrref);

// ---- Raster operations ----------------------------------------------------------
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// Every ternary raster operation is carried out (its index is bits 16..23).
BOOL PatBlt(HDC hdc, int nLeftRect, int nTopRect, int nWidth, int nHeight, DWORD dwRop);
BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc,
            int nXSrc, int nYSrc, DWORD dwRop);
// StretchBlt: negative widths or heights mirror. Shrinking merges source
// pixels by the destination DC's stretch mode: BLACKONWHITE ANDs them (dark
// wins), WHITEONBLACK ORs them (light wins), any other mode keeps one.
BOOL StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest,
                int nHeightDest, HDC hdcSrc, int nXOriginSrc, int nYOriginSrc,
                int nWidthSrc, int nHeightSrc, DWORD dwRop);

// ---- Lines and shapes -----------------------------------------------------------
// MoveTo: the previous position, x in the low word and y in the high word.
DWORD MoveTo(HDC hdc, int nXPos, int nYPos);
BOOL MoveToEx(HDC hdc, int nXPos, int nYPos, POINT* lpPoint);
DWORD GetCurrentPosition(HDC hdc);
// LineTo draws from the current position up to, not including, the end point.
BOOL LineTo(HDC hdc, int nXEnd, int nYEnd);
BOOL Polyline(HDC hdc, const POINT* lppt, int cPoints);
// Rectangle: the outline in the pen over left..right-1 and top..bottom-1, the
// inside filled with the brush; the far corner (right, bottom) is excluded.
BOOL Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);

// ---- Clipping -------------------------------------------------------------------
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
int IntersectClipRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
int GetClipBox(HDC hdc, RECT* lprc);

// ---- Fonts ----------------------------------------------------------------------
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// The 16-bit LOGFONT: 50 bytes. lfHeight > 0 asks for that cell height,
// < 0 for that character height (cell minus internal leading), 0 for the
// default. lfEscapement is tenths of a degree, anticlockwise; text runs at
// the nearest of 0, 900, 1800 and 2700 (lfOrientation follows it).
struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];  // CP932
};
typedef LOGFONT* LPLOGFONT;

// TEXTMETRIC: tmPitchAndFamily bit 0 set means a variable pitch font.
#define TMPF_FIXED_PITCH 0x01
struct TEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
};

// CreateFontIndirect: matched to an installed font. "System" (any case) is the
// system font: 8 x 16 half-width and 16 x 16 full-width characters with
// Japanese glyphs at the default height; the Japanese Windows faces
// ("MSGOTHIC", "ＭＳ ゴシック", "ＭＳ 明朝", ...) are served by installed
// Japanese fonts. 0 when the GDI heap is full or no font can be opened.
HFONT CreateFontIndirect(const LOGFONT* lplf);
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                 BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                 BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                 BYTE fbPitchAndFamily, LPCSTR lpszFace);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm);
int GetTextFace(HDC hdc, int cbBuffer, LPSTR lpszFace);

// ---- Text (CP932 bytes) ---------------------------------------------------------
struct SIZE {
    int16_t cx;
    int16_t cy;
};

#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
UINT SetTextAlign(HDC hdc, UINT fuAlign);
UINT GetTextAlign(HDC hdc);

// GetTextExtent: width in the low word, height in the high word, measured
// along the text's own direction (a turned font reports the same figures).
DWORD GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR lpszString, int cbString, SIZE* lpSize);
BOOL TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpszString, int cbString);
// ExtTextOut: lprc may be 0; lpDx (advance of each byte's character) may be 0.
BOOL ExtTextOut(HDC hdc, int nXStart, int nYStart, UINT fuOptions, const RECT* lprc,
                LPCSTR lpszString, UINT cbString, const int16_t* lpDx);

// ---- USER drawing calls -----------------------------------------------------------
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_ENDCOLORS COLOR_BTNHIGHLIGHT

// The Windows 3.1 default colour scheme; 0 for an index outside 0..20.
COLORREF GetSysColor(int nIndex);
void SetSysColors(int cElements, const int* lpnElements, const COLORREF* lpnRgbValues);

// FillRect: left..right-1 by top..bottom-1. As a brush, (COLOR_x + 1) stands
// for the system colour x.
int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
void InvertRect(HDC hdc, const RECT* lprc);
// DrawFocusRect: a dotted frame drawn by inverting every other pixel, so
// drawing the same rectangle twice restores the picture.
void DrawFocusRect(HDC hdc, const RECT* lprc);

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000
// DrawText: cbString -1 for a zero-terminated string. The result is the
// height of the text; with DT_CALCRECT nothing is drawn and lprc gets the
// bounds of the text (right and bottom moved). "&x" underlines x unless
// DT_NOPREFIX; "&&" is one "&".
int DrawText(HDC hdc, LPCSTR lpszString, int cbString, RECT* lprc, UINT fuFormat);

// ---- Icons --------------------------------------------------------------------------
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#endif
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// CreateIcon: lpANDbits is a 1-bit mask, lpXORbits 1 bit (cPlanes 1,
// cBitsPixel 1) or 24 / 32 bits per pixel (32: B, G, R, alpha; any non-zero
// alpha makes the icon blend by alpha); rows are word aligned, top down.
HICON CreateIcon(HINSTANCE hinst, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel,
                 const void* lpANDbits, const void* lpXORbits);
BOOL DestroyIcon(HICON hicon);
// DrawIcon: the icon at its own size, the AND mask applied to the picture and
// the XOR picture combined into it (or blended by alpha).
BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon);
// LoadIcon: hinst 0 gives the built-in IDI_ icons; otherwise an icon of the
// program's resources by name or MAKEINTRESOURCE number.
HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon);
HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap);
