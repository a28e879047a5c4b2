// assoc.h — the desktop's associations, the freedesktop way.
//
// What a Linux desktop uses to open a document and to show an icon for a
// program: the MIME type of a file (shared-mime-info globs under the XDG
// data directories, then a look at the content), the default application of
// a type (mimeapps.list in the XDG config and data directories, then the
// mimeinfo.cache or MimeType keys of the installed desktop entries), desktop
// entry files themselves, and the icon theme. All of it is read from files
// on each call, so a change the user makes is seen at once; the directories
// come from XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and
// XDG_CURRENT_DESKTOP as the desktop sets them (tests point them at fixtures).
#pragma once

#include <string>
#include <vector>

namespace w16 {

// One desktop entry ([Desktop Entry] group of a .desktop file); the values
// with their string escapes (\s \n \t \r \\) undone.
struct DesktopEntry {
    std::string file;  // host path of the .desktop file ("" when parsed from text)
    std::string type;
    std::string name;
    std::string exec;
    std::string try_exec;
    std::string path;  // working directory
    std::string icon;
    std::string url;
    std::string mime_types;
    bool terminal = false;
};

// Parses the text of a desktop entry file; false when it has no
// [Desktop Entry] group.
bool desktop_entry_parse(const std::string& text, DesktopEntry* entry);
bool desktop_entry_read(const std::string& hostPath, DesktopEntry* entry);

// The commands an entry's Exec line gives for the files (host paths or
// URLs): words split by the desktop entry quoting rules (double quotes with
// \" \` \$ \\ inside), %f %u the first file (one command per file when the
// line has neither %F nor %U but several files are given), %F %U all files
// as separate words, %i the icon option, %c the name, %k the entry's file,
// %% a percent sign; other field codes are dropped. Each file is one word,
// whatever characters it holds: nothing is ever read by a shell. False when
// the line is empty or its quotes do not close.
bool desktop_exec_commands(const DesktopEntry& entry, const std::vector<std::string>& files,
                           std::vector<std::vector<std::string>>* commands);

// The MIME type of a host file: inode/directory for a directory, else the
// best matching glob of the shared-mime-info database, else text/plain for
// content that reads as text and application/octet-stream otherwise.
std::string assoc_mime_type(const std::string& hostPath);

// The desktop entry (host path of its file) of the application that opens
// the MIME type, trying its parent types after it; "" when there is none.
std::string assoc_default_application(const std::string& mime);

// The icon name of the installed desktop entry that starts the host program
// (its TryExec or the first word of Exec names it); "" when none does.
std::string assoc_program_icon(const std::string& hostProgram);

// The image file (PNG or XPM) of an icon name in the icon theme
// ($QV_ICON_THEME, then hicolor, then the pixmaps folders), the size nearest
// 32 x 32 first; an absolute path is taken as it is. "" when none exists.
std::string assoc_theme_icon(const std::string& iconName);

}  // namespace w16
