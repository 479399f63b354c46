#pragma once
// What every OOXML package writer does with its archive: each part is
// deflated as it is made, and the finished archive, made in the export's
// work folder, is copied into the export's target file.

#include <functional>
#include <string_view>

#include "platform/CString.h"

namespace platform {
class AtomicFileWriter;
class ZipArchive;
class ZipDeflater;
} // namespace platform

// One part with the whole text at hand.
bool AddOoxmlPart(platform::ZipArchive& archive, const CString& name, std::string_view text, CString& error);
// One part whose text `write` hands the deflater in pieces.
bool AddStreamedOoxmlPart(platform::ZipArchive& archive, const CString& name,
                          const std::function<bool(platform::ZipDeflater&, CString&)>& write, CString& error);
// Copies the archive at `path` into `out`; `what` names the package in the
// messages ("workbook", "document").
bool CopyOoxmlPackage(const CString& path, platform::AtomicFileWriter& out, const char* what, CString& error);
