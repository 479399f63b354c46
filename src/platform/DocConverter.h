#pragma once
// RTF to Word 97 ".doc": there is no library for the Word format here, so an
// installed office suite converts the file, run headless with a profile of
// its own and a time limit. The RTF export's ".doc" option and the helper
// program's conversion both come through here.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"

namespace platform {

// The converter run when no other is configured.
extern const char* const kDefaultDocConverter;

// Whether the bytes begin like an OLE compound file (a Word 97 document).
bool IsCompoundFile(const std::vector<uint8_t>& bytes);

// The longest one conversion may take.
constexpr std::chrono::milliseconds kDocConversionLimit = std::chrono::minutes(10);

// How long the converter may run: at most `limit`, and until `cancelled`
// (asked a few times a second) says true.
struct DocConversionLimits {
    std::chrono::milliseconds limit = kDocConversionLimit;
    std::function<bool()> cancelled;
};

// Converts the RTF bytes with `converter` (a program name looked up on PATH,
// or a path) and gives the Word document's bytes. False with the reason:
// no converter, a converter that fails, hangs, is stopped or writes no Word
// document.
bool ConvertRtfToDoc(const std::string& converter, const std::vector<uint8_t>& rtf, std::vector<uint8_t>& doc,
                     CString& reason, const DocConversionLimits& limits = {});

} // namespace platform
