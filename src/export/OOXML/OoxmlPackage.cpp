/*
 * Parts go into the archive through one streamed path at one compression level, whether their text
 * is whole or made in pieces. Once the archive is finished, CopyPackageInto copies it to the
 * target and words any failure. The core properties are built as plain text, stamped with the
 * current UTC time, ready to be added as a part.
 */
#include "export/OOXML/OoxmlPackage.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/FileIO.h"
#include "platform/ZipArchive.h"

bool AddStreamedOoxmlPart(platform::ZipArchive& archive, const CString& name,
                          const std::function<bool(platform::ZipDeflater&, CString&)>& write,
                          CString& error) {
    return archive.AddStreamed(name, kOoxmlPartLevel, write, error);
}

bool AddOoxmlPart(platform::ZipArchive& archive, const CString& name, std::string_view text, CString& error) {
    // Wraps the whole text as a single write; text is only a view, so its characters must stay
    // alive until the call returns.
    return AddStreamedOoxmlPart(
        archive, name,
        [&](platform::ZipDeflater& out, CString& why) { return out.Write(text.data(), text.size(), why); },
        error);
}

bool CopyPackageInto(const CString& path, platform::AtomicFileWriter& out, const char* noun, CString& error) {
    const CString what = CString::FromUtf8(noun);
    bool readFailed = false;
    // The result is an errno value, 0 for success, and readFailed tells which side broke.
    const int err = platform::TryStreamFile(
        path, [&out](const uint8_t* data, size_t size) { return out.TryWrite(data, size); }, readFailed);
    // With the noun "workbook" a failed read gives "The finished workbook could not be read back:
    // " and then the system's reason. On success error is left untouched.
    if (err != 0)
        error = readFailed ? CString("The finished ") + what + CString(" could not be read back: ")
                           : CString("The ") + what + CString(" could not be written: ");
    if (err != 0)
        error += CString::FromUtf8(std::strerror(err));
    return err == 0;
}

std::string BuildOoxmlCoreProperties(const OoxmlCoreProperties& properties) {
    // Taken once, so created and modified carry the very same time.
    const std::string stamp = OoxmlUtcTimestamp(properties.precision);
    const std::string_view end = properties.lineEnd;
    std::string xml(properties.declaration);
    xml.append(properties.declarationEnd)
        .append("<cp:coreProperties "
                "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
        .append(end);
    // The title comes from our own constants, so it needs no escaping.
    if (!properties.title.empty())
        xml.append("<dc:title>").append(properties.title).append("</dc:title>").append(end);
    // The creator is appended unescaped, so it must arrive as valid XML text.
    xml.append("<dc:creator>").append(properties.creator).append("</dc:creator>").append(end);
    xml.append("<cp:lastModifiedBy>ZelReport</cp:lastModifiedBy>").append(end);
    if (properties.revision)
        xml.append("<cp:revision>1</cp:revision>").append(end);
    if (properties.created)
        xml.append("<dcterms:created xsi:type=\"dcterms:W3CDTF\">")
            .append(stamp)
            .append("</dcterms:created>")
            .append(end);
    xml.append("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">")
        .append(stamp)
        .append("</dcterms:modified>")
        .append(end);
    xml.append("</cp:coreProperties>").append(end);
    return xml;
}

std::string OoxmlUtcTimestamp(OoxmlTimestampPrecision precision) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Cut, not rounded: 08:30:59 becomes 08:30:00.
    const int seconds = precision == OoxmlTimestampPrecision::Minutes ? 0 : utc.tm_sec;
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026-12.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, seconds);
    return stamp;
}
