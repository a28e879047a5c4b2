// dlgtemplate.h — a Windows 3.x dialog template, read into a plain record.
//
// The binary form (RT_DIALOG) is: the dialog's style (DWORD), its number of
// controls (BYTE), x, y, cx, cy (WORDs, dialog units), the menu, the window
// class and the caption, the point size and face of the font when the style
// holds DS_SETFONT; then per control x, y, cx, cy, id (WORDs), style (DWORD),
// the class (a byte 0x80..0x85 for the predefined classes, else a text), the
// text, and a byte count of creation data followed by that data. A menu, a
// class or a control's text may instead be 0xFF followed by a WORD number.
// Texts are zero-terminated CP932 bytes.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace w16 {

// The predefined control classes, by the byte that names them in a template.
enum : BYTE {
    kDlgClassButton = 0x80,
    kDlgClassEdit = 0x81,
    kDlgClassStatic = 0x82,
    kDlgClassListBox = 0x83,
    kDlgClassScrollBar = 0x84,
    kDlgClassComboBox = 0x85,
};

struct DialogItem {
    SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    WORD id = 0;
    DWORD style = 0;
    BYTE class_atom = 0;     // one of kDlgClass*, or 0 for a named class
    std::string class_name;  // "BUTTON", "EDIT", ... for the predefined ones too
    std::string text;
    bool text_is_ordinal = false;  // a resource number, as a static icon's may be
    WORD text_ordinal = 0;
    std::vector<BYTE> create_data;
};

struct DialogTemplate {
    DWORD style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;  // empty: no menu
    bool menu_is_ordinal = false;
    WORD menu_ordinal = 0;
    std::string class_name;  // empty: the dialog class
    std::string caption;
    bool has_font = false;  // DS_SETFONT
    WORD point_size = 0;
    std::string face;
    std::vector<DialogItem> items;
};

// Reads a template of `size` bytes. False when the data ends early or a text
// runs past the end; *out is then unspecified. Never reads beyond size.
bool dialog_template_parse(const BYTE* data, size_t size, DialogTemplate* out);

}  // namespace w16
