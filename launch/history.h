// history.h — the run history: the command lines run by name, newest first,
// with the directory and show state they were run with; kept in [History].
#pragma once

#include <cstdint>

#include "win16/kernel.h"

#pragma pack(push, 1)
struct HistoryEntry {
    char szCommand[80];    // program and arguments as typed; empty: a free slot
    char szDirectory[80];  // working directory; empty for none
    int16_t nShow;         // 1 normal, 2 minimised, 3 maximised, 0 hidden
};
#pragma pack(pop)
static_assert(sizeof(HistoryEntry) == 162, "HistoryEntry is a fixed record");

// The most slots a history can have: its block stays below 64 KB.
constexpr int HISTORY_SLOTS_MAX = 0xFFFF / (int)sizeof(HistoryEntry) - 1;

// Slots 1 .. Histories of one locked global block of Histories + 1 records;
// slot 0 is never used, slot 1 is the newest. Null while there is no block.
extern HistoryEntry* RunHistory;
extern int16_t Histories;

// ResizeHistory: the block holds n + 1 records afterwards, n taken into
// 1 .. HISTORY_SLOTS_MAX (FALSE, and no block, when the memory is not there). Shrinking drops the oldest slots,
// growing adds empty ones behind them. Histories is the caller's to set.
BOOL ResizeHistory(int n);
// FreeHistory: the block goes and Histories becomes 0.
void FreeHistory(void);
// AddToHistory: the entry becomes slot 1, the others move one down (the
// oldest is lost) - unless its command is slot 1's already, in any case of
// letters. Always TRUE.
BOOL AddToHistory(const HistoryEntry* entry);
// LoadHistory / SaveHistory: [History] of the INI file. LoadHistory is FALSE
// when the block cannot be had; SaveHistory writes every slot, empty ones too.
// Without a block (it could not be had) SaveHistory writes nothing and is
// FALSE: the history in the file is the user's, and stays.
BOOL LoadHistory(LPCSTR lpszIniPath);
BOOL SaveHistory(LPCSTR lpszIniPath);
