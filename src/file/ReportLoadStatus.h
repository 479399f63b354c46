#pragma once
// The outcome of loading a report definition: a code the caller can act on
// and a message for the person who wrote the definition. A failed load
// leaves the caller's form as it was; nothing half-read reaches it.

#include <cstdint>

#include "platform/CString.h"
#include "platform/Collections.h"

enum class ReportLoadError : int32_t {
    None = 0,
    EmptyText = 1,
    NotXml = 2,
    UnsupportedVersion = 3,
    MissingElement = 4,
    BadIndex = 5,
    BadValue = 6,
    ResourceFailed = 7,
    TooDeep = 8,
    OutOfMemory = 9,
    Internal = 10,
    // More items than a definition may hold.
    TooLarge = 11,
};

struct ReportLoadStatus {
    ReportLoadError error = ReportLoadError::None;
    CString message;
    // What a successful load left out or found doubtful, one line each.
    CStringArray warnings;

    bool Ok() const { return error == ReportLoadError::None; }
    static ReportLoadStatus Success() { return {}; }
    static ReportLoadStatus Failure(ReportLoadError e, const CString& text) { return {e, text, {}}; }
};
