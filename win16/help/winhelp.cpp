// winhelp.cpp — WinHelp: opens the program's help file in the layer's help
// viewer (viewer.cpp) and closes it again.
//
// A help file is the layer's own text format (helpdoc.h), not the binary
// format of the Windows help compiler. HELP_FORCEFILE, HELP_CONTENTS (which
// Windows 3.1 also calls HELP_INDEX) and HELP_CONTEXT open the file, or bring
// the open viewer forward (reading the file again when another one shows);
// HELP_CONTENTS shows the contents (the first page), HELP_CONTEXT the topic
// with that context number (the contents when there is none), HELP_KEY the
// topic with that keyword, else the first heading holding the key, else the
// contents; HELP_QUIT closes the viewer. Help on help is not offered (FALSE), nor are the commands of later
// Windows versions.
#include <cstdio>
#include <cstring>

#include "help/help.h"
#include "host/host.h"
#include "kernel/dosview.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

enum class ReadError { kNone, kMissing, kUnreadable, kNotHelp };

ReadError read_help_file(const char* file, HelpDoc* doc) {
    std::string host;
    if (!dos_resolve_read(file, &host)) return ReadError::kMissing;
    HostStat st = w16::host()->files().stat(host);
    if (!st.exists) return ReadError::kMissing;
    // A directory, a FIFO or a device is no help file; neither is a file too
    // large for one (reading it whole would cost the program its memory).
    if (!st.is_regular || st.size > kHelpMaxBytes) return ReadError::kUnreadable;
    std::string bytes;
    if (!w16::host()->files().read_file(host, &bytes)) return ReadError::kUnreadable;
    if (!help_parse(bytes, doc)) return ReadError::kNotHelp;
    return ReadError::kNone;
}

// The messages a user sees when a help file cannot be shown.
struct ErrorText {
    ReadError error;
    const char* utf8;  // %s is the file
};
const ErrorText kErrors[] = {
    {ReadError::kMissing, "ヘルプ ファイル %s が見つかりません。\nファイル名とパスを確認してください。"},
    {ReadError::kUnreadable, "ヘルプ ファイル %s を開けません。"},
    {ReadError::kNotHelp, "%s は有効なヘルプ ファイルではありません。"},
};

void report(HWND owner, ReadError error, const char* file) {
    for (const ErrorText& e : kErrors) {
        if (e.error != error) continue;
        std::string format = help_text(e.utf8), caption = help_text("ヘルプ");
        std::string text;
        size_t at = format.find("%s");
        text = format.substr(0, at) + file + format.substr(at + 2);
        MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
}

// The full DOS form of the file, so that two spellings of one path are one
// file; the name as given when it cannot be made absolute.
std::string full_name(const char* file) {
    DosPath path;
    return dos_parse(file, &path) ? dos_format(path) : std::string(file);
}

// The block a command asks for in the document; -1 for the top.
int block_for(const HelpDoc& doc, UINT command, DWORD data) {
    if (command == HELP_CONTEXT) return help_find_context(doc, data);
    if (command == HELP_KEY) {
        const char* key = static_cast<const char*>(LPTR((LPARAM)data));
        if (!key) return -1;
        std::string_view k(key, strnlen(key, 256));
        int topic = help_find_keyword(doc, k);
        return topic >= 0 ? topic : help_find_key(doc, k);
    }
    return -1;
}

bool show(HWND owner, const char* file, UINT command, DWORD data) {
    std::string name = full_name(file);
    if (help_viewer_window() && lstrcmpi(help_viewer_file().c_str(), name.c_str()) == 0) {
        // The file already shows: HELP_FORCEFILE leaves it where the user
        // is; the other commands go where they ask.
        if (command == HELP_FORCEFILE) help_viewer_raise();
        else help_viewer_go(block_for(*help_viewer_doc(), command, data));
        return TRUE;
    }
    HelpDoc doc;
    ReadError error = read_help_file(name.c_str(), &doc);
    if (error != ReadError::kNone) {
        report(owner, error, file);
        return FALSE;
    }
    int block = block_for(doc, command, data);
    return help_viewer_show(name, std::move(doc), block);
}

}  // namespace

}  // namespace w16

using namespace w16;

BOOL WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) {
    switch (fuCommand) {
    case HELP_QUIT: help_viewer_close(); return TRUE;
    case HELP_FORCEFILE:
    case HELP_CONTENTS:
    case HELP_CONTEXT:
    case HELP_KEY:
        if (!lpszHelpFile || !lpszHelpFile[0]) return FALSE;
        return show(hwnd, lpszHelpFile, fuCommand, dwData);
    default: return FALSE;
    }
}
