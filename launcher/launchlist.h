// launchlist.h — the launch entries and the launcher list: the application
// buttons, separators and page breaks of the bar, one fixed record each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/types.h"

// One application button, separator or page break. The layout is fixed: the
// INI persistence, the dialogs and the painting all work on whole records,
// and 138 of them must fit a block whose size is a 16-bit count.
#pragma pack(push, 1)
struct LaunchEntry {
    char Title[48];    // the button's name; a page entry's page name
    RECT rc;           // the button in the bar's client area (application entries)
    char AppFil[80];   // program or document; a marker for the special kinds
    char AppPtr[80];   // parameters
    char AppDir[80];   // working directory
    char DropExt[80];  // extensions accepted when files are dropped on the button
    int16_t PtrChk;    // 1: ask for a command line before every start
    int16_t DropFil;   // 1: the button accepts dropped files
    int16_t OnlyOne;   // 1: start the program only once
    int16_t Style;     // show state: 1 normal, 2 minimised, 3 maximised, 0 hidden
    char IcnFil[80];   // the file the button's icon comes from
    int16_t IcnIdx;    // the icon's number in IcnFil
    int16_t IcnCol;    // stretch mode: 1 BLACKONWHITE, 2 WHITEONBLACK, 3 COLORONCOLOR
    // Run-time state, never written to the INI file.
    WORD wHoldButton;  // the pointer button holding the button: 0 none, 1 left, 2 right
    WORD wState;       // BS_HELD, BS_PRESSED, BS_HOT
    HICON hicon;       // the icon drawn; built-in icons are shared, never freed here
};
#pragma pack(pop)
static_assert(sizeof(LaunchEntry) == 474, "LaunchEntry is a fixed 474-byte record");

// The kind of an entry is its AppFil alone, compared exactly with these
// sixteen-character markers; every other text makes an application entry.
extern const char szSeparatorMarker[17];  // "----------------"
extern const char szPageMarker[17];       // "****************"
extern const char szAutoPageMarker[17];   // "++++++++++++++++"

BOOL IsSeparatorEntry(const LaunchEntry* pe);
BOOL IsPageEntry(const LaunchEntry* pe);      // a page break the user made
BOOL IsAutoPageEntry(const LaunchEntry* pe);  // a break page building made
BOOL IsApplicationEntry(const LaunchEntry* pe);

// A block's size is a 16-bit count: 138 records (65412 bytes) at most, that
// is entries 0 to 137. This is the limit of the user's list: what is loaded,
// edited and saved.
#define LAUNCH_RECORDS_MAX 138
// Page building's automatic page entries come on top of the user's records
// (one in front of each other entry at the most), so a full list keeps every
// break it needs: only they take the block past LAUNCH_RECORDS_MAX, up to
// this many records. They never reach the file or the editing dialogs.
#define LAUNCH_BLOCK_RECORDS_MAX (2 * LAUNCH_RECORDS_MAX)

// Entries 0 .. Applications of one locked global block of Applications + 1
// records (more than LAUNCH_RECORDS_MAX only while page building's automatic
// page entries are in it); entry 0 is the page-1 header. LaunchList is null and Applications
// 0 while there is no block. Applications never exceeds what the block holds.
extern LaunchEntry* LaunchList;
extern HGLOBAL hLaunchList;
extern int16_t Applications;

// The working entry: the one copy that a launch and the entry dialogs work on.
extern LaunchEntry WorkingEntry;

// ResizeLaunchList: the block holds exactly n + 1 records afterwards (it is
// allocated when there is none). Records that remain keep their contents, new
// ones are zero. Applications is the caller's to set. 0 when n is below 0 or
// above 137, or when the memory is not there: then the list is as it was.
BOOL ResizeLaunchList(int n);

// SetEntryIcon: the entry shows hicon; the icon extracted for it before is
// destroyed (built-in icons are shared, and an automatic page entry shows
// its page's icon, so neither is). FreeEntryIcons: so for every entry.
void SetEntryIcon(LaunchEntry* pe, HICON hicon);
void FreeEntryIcons(void);

// ExtractEntryIcon: icon number IcnIdx of the entry's IcnFil as a new icon
// (the caller's to release), or hiconBuiltIn when the file gives none (0)
// or holds no icons (1).
HICON ExtractEntryIcon(const LaunchEntry* pe, HICON hiconBuiltIn);

// FreeLaunchList: the block goes; LaunchList is null and Applications 0.
// Nothing happens when there is no block. Icons are not released.
void FreeLaunchList(void);

// InsertEntry: a copy of *pe becomes entry index (1 <= index <= Applications
// + 1); the entries from index on move up by one. pe may point into the list.
// 0, with the list unchanged, for an index out of that range, when the list
// is full (138 records) or when the block cannot grow.
BOOL InsertEntry(int index, const LaunchEntry* pe);

// RemoveEntry: entry index (1 <= index <= Applications) goes, whatever the
// length of the list (automatic page entries included); the entries
// behind it move down by one. 0 for an index out of range (nothing changes)
// or when the block cannot shrink: the entry is gone all the same, and the
// block keeps one spare record until the next resize.
BOOL RemoveEntry(int index);

// A ready-made entry of a special kind: a marker in AppFil, the program
// file's own icon number IcnIdx in IcnFil, showing the built-in icon.
struct EntryTemplate {
    UINT idTitle;            // the title's text, or 0: the marker is the title
    const char* pszMarker;   // AppFil
    int16_t Style;
    int16_t IcnIdx;
    HICON* phicon;           // the built-in icon it shows
    BOOL fUnplaced;          // its rectangle starts as all -1 (not on the bar)
};
extern const EntryTemplate tmplPageOneHeader;  // entry 0 of every list
extern const EntryTemplate tmplDefaultPage;    // the one page of a list the file lacks
extern const EntryTemplate tmplPage;           // a page break the user inserts

// MakeEntry: *pe becomes the template's entry, showing its built-in icon.
void MakeEntry(LaunchEntry* pe, const EntryTemplate* pt);

// InsertSeparatorEntry, InsertPageEntry, InsertAutoPageEntry: InsertEntry of
// the kind's ready-made entry (its icon taken from the program file, number 4
// or 5); when that succeeds, the new entry shows the built-in separator or
// page icon. 0 as InsertEntry.
BOOL InsertSeparatorEntry(int index);
BOOL InsertPageEntry(int index);
BOOL InsertAutoPageEntry(int index);
// InsertPageBreak: InsertAutoPageEntry for page building, which may take the
// list past LAUNCH_RECORDS_MAX records, up to LAUNCH_BLOCK_RECORDS_MAX: a
// user's list of any length keeps its breaks. 0, with the list unchanged,
// for an index out of range or when the block cannot grow.
BOOL InsertPageBreak(int index);

// RemoveAutoPageEntries: every automatic page entry goes. 0 at the first
// removal that fails (the entries before it are gone already).
BOOL RemoveAutoPageEntries(void);

// NormaliseLaunchList: keeps the pages well formed. A list without a page
// entry gets one at its end; trailing page entries go while more than one
// remains; and every page from the first page entry at index 2 or behind
// loses its trailing separators (page 1's stay). 0 when the page entry
// cannot be appended (the list is as it was), or when a removal fails: that
// is fatal, and FatalStop with hwndOwner has already ended the bar. A null
// list has nothing to repair: 1.
BOOL NormaliseLaunchList(HWND hwndOwner);
