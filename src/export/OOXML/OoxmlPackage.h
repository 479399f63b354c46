#pragma once
// What every OOXML package writer does with its archive: each part is
// deflated as it is made, and the finished archive, made in the export's
// work folder, is copied into the export's target file.

#include <functional>
#include <string>
#include <string_view>

#include "platform/CString.h"

namespace platform {
class AtomicFileWriter;
class ZipArchive;
class ZipDeflater;
} // namespace platform

// The relationships part's namespace, and the start of the type of every
// relationship between the parts of a document.
inline constexpr std::string_view kOoxmlPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kOoxmlRelationshipsOpening =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
inline constexpr std::string_view kOoxmlRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// zlib's level for the parts: the worksheets and the document bodies are
// most of the work, and level 4 deflates them about twice as fast as the
// usual 6 for a few per cent more bytes (levels 1 to 3 cost a tenth more
// and upwards). A part's text spooled ahead is deflated at it too, so that
// it is taken into the part as it is.
inline constexpr int kOoxmlPartLevel = 4;

// One part with the whole text at hand.
bool AddOoxmlPart(platform::ZipArchive& archive, const CString& name, std::string_view text, CString& error);
// One part whose text `write` hands the deflater in pieces.
bool AddStreamedOoxmlPart(platform::ZipArchive& archive, const CString& name,
                          const std::function<bool(platform::ZipDeflater&, CString&)>& write, CString& error);

// Streams the finished archive at `path` into `out`. False with a reason
// that calls the package `noun` ("workbook", "document", "presentation").
bool CopyPackageInto(const CString& path, platform::AtomicFileWriter& out, const char* noun, CString& error);

// How precise the core properties' time stamp is.
enum class OoxmlTimestampPrecision {
    Seconds,
    // The seconds written as 00, as the word processor writes its own.
    Minutes,
};

// The current time in UTC as the core properties write it,
// "2026-12-19T08:30:15Z" (or "2026-12-19T08:30:00Z" to the minute).
std::string OoxmlUtcTimestamp(OoxmlTimestampPrecision precision = OoxmlTimestampPrecision::Seconds);

// What one package's docProps/core.xml holds and how it is laid out: the
// workbook, document and presentation writers each keep the form their
// office readers have always been given.
struct OoxmlCoreProperties {
    std::string_view declaration;    // the XML declaration, with its own line end if any
    std::string_view declarationEnd; // written after the declaration; may be empty
    std::string_view lineEnd;        // after every element; may be empty
    std::string_view title;          // dc:title, left out when empty
    std::string_view creator;        // dc:creator
    bool revision = false;           // cp:revision 1
    bool created = true;             // dcterms:created besides dcterms:modified
    OoxmlTimestampPrecision precision = OoxmlTimestampPrecision::Seconds;
};

// docProps/core.xml with the current time (UTC) as created and modified;
// the last modifier is always "ZelReport".
std::string BuildOoxmlCoreProperties(const OoxmlCoreProperties& properties);
