// commdlg_internal.h — what the file-open and font dialogs share: the error
// of the last call, texts in the system's code page, and a small builder for
// the dialog templates, which COMMDLG makes in code instead of loading.
#pragma once

#include <string>

#include "user/dlgtemplate.h"
#include "win16/commdlg.h"

namespace w16 {

// The value CommDlgExtendedError answers; each dialog call sets it.
void commdlg_set_error(DWORD code);

// A UTF-8 text of this module in CP932 (the texts are written in UTF-8 here
// and converted once at run time; one without a CP932 form is a bug).
std::string commdlg_text(const char* utf8);

// Builds a template: the dialog first, then its controls in tab order.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption);
    TemplateBuilder& add(BYTE class_atom, WORD id, DWORD style, int x, int y, int cx, int cy,
                         const std::string& text = "");
    TemplateBuilder& add_class(const char* class_name, WORD id, DWORD style, int x, int y, int cx,
                               int cy, const std::string& text = "");
    const DialogTemplate& get() const { return t_; }

private:
    DialogTemplate t_;
};

// Copies a zero-terminated text into dst of size bytes, never splitting a
// double-byte character; dst is always terminated when size > 0.
void commdlg_copy(char* dst, size_t size, const std::string& src);

// Centres a dialog over its owner (over the screen when it has none), kept
// on the screen.
void commdlg_centre(HWND dlg, HWND owner);

}  // namespace w16
