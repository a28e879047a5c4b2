// system.cpp — system metrics, the free system resources and rectangle helpers.
#include <algorithm>

#include "gdi/gdi_heap.h"
#include "host/host.h"
#include "user/window.h"

namespace w16 {

namespace {

// Negative means no override, so both figures start out coming from the real heaps; the two are
// independent, and one can be faked while the other stays real.
int g_user_override = -1;
int g_gdi_override = -1;

// The metrics of Japanese Windows 3.1 on a VGA screen; the screen size comes
// from the host at each call, so a changed screen is seen at once.
struct Metric {
    int index;
    int value;
};
const Metric kMetrics[] = {
    {SM_CXVSCROLL, 17},    {SM_CYHSCROLL, 17},    {SM_CYCAPTION, 20},   {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},      {SM_CXDLGFRAME, 4},    {SM_CYDLGFRAME, 4},   {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},     {SM_CXICON, 32},       {SM_CYICON, 32},      {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},     {SM_CYMENU, 18},       {SM_CYKANJIWINDOW, 0}, {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17},    {SM_CXHSCROLL, 17},    {SM_DEBUG, 0},        {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 100},       {SM_CYMIN, 27},        {SM_CXSIZE, 18},      {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},       {SM_CYFRAME, 4},       {SM_CXMINTRACK, 100}, {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},   {SM_CYDOUBLECLK, 4},   {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 64},
    {SM_MENUDROPALIGNMENT, 0}, {SM_PENWINDOWS, 0}, {SM_DBCSENABLED, 1},
};

}  // namespace

// Takes effect at the next GetFreeSystemResources call and stays until the next call here, since
// user_start and user_stop do not reset these two values.
void user_resources_override(int user_percent, int gdi_percent) {
    g_user_override = user_percent;
    g_gdi_override = gdi_percent;
}

}  // namespace w16

using namespace w16;

// Screen figures are read from g_user, which user_start fills; the rest comes from a linear search
// of kMetrics, and an index found in neither place gives 0.
int GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return g_user.screen_cx;
    case SM_CYSCREEN: return g_user.screen_cy;
    // The 20 equals the SM_CYCAPTION entry of the table, so a 480 line screen reports 460; change
    // the two together.
    case SM_CYFULLSCREEN: return g_user.screen_cy - 20;
    default: break;
    }
    for (const Metric& m : kMetrics)
        if (m.index == nIndex) return m.value;
    return 0;
}

UINT GetFreeSystemResources(UINT fuSysResource) {
    int user = g_user_override >= 0 ? g_user_override : user_heap_free_percent();
    int gdi = g_gdi_override >= 0 ? g_gdi_override : gdi_heap_free_percent();
    switch (fuSysResource) {
    case GFSR_USERRESOURCES: return (UINT)user;
    case GFSR_GDIRESOURCES: return (UINT)gdi;
    // The scarcer heap decides: with 40 percent free in USER and 25 in GDI the answer is 25.
    case GFSR_SYSTEMRESOURCES: return (UINT)std::min(user, gdi);
    default: return 0;
    }
}

DWORD GetVersion(void) { return 0x0A03;  /* Windows 3.10: major 3 in the low byte, minor 10 */ }

// Coordinates are cut to 16 bits, as a Win16 RECT holds them, so 40000 is stored as -25536.
// OffsetRect, InflateRect, IntersectRect and UnionRect store computed edges through here and wrap
// the same way.
void SetRect(RECT* lprc, int nLeft, int nTop, int nRight, int nBottom) {
    if (!lprc) return;
    lprc->left = (int16_t)nLeft;
    lprc->top = (int16_t)nTop;
    lprc->right = (int16_t)nRight;
    lprc->bottom = (int16_t)nBottom;
}

void SetRectEmpty(RECT* lprc) { SetRect(lprc, 0, 0, 0, 0); }

void CopyRect(RECT* lprcDst, const RECT* lprcSrc) {
    if (lprcDst && lprcSrc) *lprcDst = *lprcSrc;
}

// A null or inverted rectangle counts as empty, as does one with zero width or height.
BOOL IsRectEmpty(const RECT* lprc) {
    return (!lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top) ? TRUE : FALSE;
}

// The right and bottom edges lie outside: in a rectangle from 0 to 10, 9 is a hit and 10 is not.
BOOL PtInRect(const RECT* lprc, POINT pt) {
    return (lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
            pt.y < lprc->bottom) ? TRUE : FALSE;
}

void OffsetRect(RECT* lprc, int x, int y) {
    if (!lprc) return;
    SetRect(lprc, lprc->left + x, lprc->top + y, lprc->right + x, lprc->bottom + y);
}

// Negative amounts shrink: edges 10 and 20 with -3 become 13 and 17. Shrinking too far inverts the
// rectangle, which IsRectEmpty then reports as empty.
void InflateRect(RECT* lprc, int xAmt, int yAmt) {
    if (!lprc) return;
    SetRect(lprc, lprc->left - xAmt, lprc->top - yAmt, lprc->right + xAmt, lprc->bottom + yAmt);
}

BOOL IntersectRect(RECT* lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    // The result is built in a local, so the destination may be one of the two sources. Spans 0-10
    // and 5-15 give 5-10; 0-10 and 10-20 merely touch and give the zero rectangle and FALSE.
    RECT r;
    SetRect(&r, std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    if (IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL UnionRect(RECT* lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    // An empty source is left out rather than stretching the result towards its coordinates. Two
    // real ones give the bounding box, gap included: 0-10 and 20-30 become 0-30.
    if (IsRectEmpty(a)) { *lprcDst = IsRectEmpty(b) ? RECT{} : *b; return !IsRectEmpty(b); }
    if (IsRectEmpty(b)) { *lprcDst = *a; return TRUE; }
    SetRect(lprcDst, std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom));
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return (a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
            a->bottom == b->bottom) ? TRUE : FALSE;
}
