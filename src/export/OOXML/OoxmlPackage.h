#pragma once
// Steps shared by the OOXML writers' packages.

#include <string>

#include "platform/CString.h"

namespace platform {
class AtomicFileWriter;
}

// Streams the finished archive at `path` into `out`. False with a reason
// that calls the package `noun` ("workbook", "presentation").
bool CopyPackageInto(const CString& path, platform::AtomicFileWriter& out, const char* noun, CString& error);

// The current time in UTC as the core properties write it,
// "2026-12-19T08:30:00Z".
std::string OoxmlUtcTimestamp();
