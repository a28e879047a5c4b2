// load.cpp — LoadIcon and LoadBitmap: icons and bitmaps of the program's resources.
//
// Every LoadIcon of a resource makes a fresh icon (the bar destroys each one
// it loaded); the built-in IDI_ icons are shared and outlive DestroyIcon.
#include <cstdint>

#include "gdi/dib.h"
#include "gdi/gdi_objects.h"
#include "gdi/icon.h"
#include "kernel/resource.h"
#include "win16/kernel.h"

using namespace w16;

HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
    if (!lpszIcon) return 0;
    uintptr_t id = reinterpret_cast<uintptr_t>(lpszIcon);
    if (hinst == 0) return id <= 0xFFFF ? gdi_builtin_icon(static_cast<int>(id)) : 0;
    const ResourceEntry* group = resource_find(lpszIcon, RT_GROUP_ICON);
    if (!group) return 0;
    const ResourceEntry* image = resource_group_icon_image(group, kIconSize, kIconSize, 32);
    if (!image) return 0;
    return gdi_icon_from_dib(image->data, image->size, kIconSize, kIconSize);
}

HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap) {
    if (!lpszBitmap || hinst == 0) return 0;
    const ResourceEntry* e = resource_find(lpszBitmap, RT_BITMAP);
    if (!e) return 0;
    DibImage img;
    if (!dib_decode(e->data, e->size, &img)) return 0;
    BitmapObj* b = nullptr;
    HBITMAP h = gdi_make_bitmap(img.width, img.height, false, &b);
    if (h) b->pixels = std::move(img.pixels);
    return h;
}
