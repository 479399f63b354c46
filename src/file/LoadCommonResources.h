#pragma once
// Texts, pictures and fonts that many reports share live in one
// common-resource document apart from the definitions. This fills the
// control's three maps from it (common values, common images, common fonts);
// the maps stay the control's, and only entries are added or replaced.
//
// Which CommonFont elements count depends on the host's font set
// ("fontElement"): without one, the direct children of CommonFontList; with
// one, every CommonFont below the first child of CommonFontList named like it.

#include "file/ILoaderHost.h"
#include "platform/Collections.h"

// What the caller shows when the document has no root element.
inline constexpr const char* kCommonResourcesFailure = "Error";

// What the caller shows when memory ran out while the maps were filled.
inline constexpr const char* kCommonResourcesOutOfMemory =
    "Out of memory while reading the common resources.";

// False, with kCommonResourcesFailure in `failure`, when the document has
// no root element, and with kCommonResourcesOutOfMemory when memory runs
// out (the maps keep what was read before); a text that is no XML at all,
// or cannot be read to its end, adds what it can and is no failure.
bool LoadCommonResources(const CString& text, CMapStringToString& values, CMapStringToString& images,
                         CMapStringToString& fonts, const ILoaderHost* host, CString& failure);
