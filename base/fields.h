// fields.h — copying CP932 texts into the bar's fixed-size fields.
#pragma once

#include <cstddef>

#include "win16/types.h"

// CopyCut: the first cbSrc bytes of pszSrc into a buffer of cbDst bytes,
// always terminated. Typed, dropped and stored texts can be longer than the
// fields: such a text is cut before the first character that does not fit
// whole, so a double-byte character is never split.
void CopyCut(LPSTR pszDst, size_t cbDst, LPCSTR pszSrc, size_t cbSrc);
// CopyField: CopyCut of the whole zero-terminated text pszSrc.
void CopyField(LPSTR pszDst, size_t cbDst, LPCSTR pszSrc);
