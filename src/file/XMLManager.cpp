#include "file/XMLManager.h"

#include <new>
#include <string>
#include <string_view>

#include "file/LoaderReading.h"
#include "platform/Exceptions.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/ErrorText.h"
#include "supporter/XMLSupporter.h"

using platform::XmlNode;
using namespace loader;

namespace {

// The line the internal error report names for an allocation failure.
constexpr uint32_t kOutOfMemoryLine = 96;

// The Item start tags of the text, counted up to `limit` without building
// anything: comments, CDATA sections and processing instructions are
// skipped, and nowhere else may a "<" stand in well-formed XML, so the count
// is that of the elements a parse would give.
int CountItemTagsUpTo(const CString& text, int limit) {
    const std::u16string& s = text.Str();
    const std::u16string_view all(s);
    auto skipTo = [&](size_t from, std::u16string_view end) {
        const size_t at = all.find(end, from);
        return at == std::u16string_view::npos ? all.size() : at + end.size();
    };
    int count = 0;
    size_t at = all.find(u'<');
    while (at != std::u16string_view::npos && at < all.size()) {
        const std::u16string_view rest = all.substr(at);
        if (rest.starts_with(u"<!--")) {
            at = skipTo(at + 4, u"-->");
        } else if (rest.starts_with(u"<![CDATA[")) {
            at = skipTo(at + 9, u"]]>");
        } else if (rest.starts_with(u"<?")) {
            at = skipTo(at + 2, u"?>");
        } else {
            if (rest.starts_with(u"<Item") &&
                (rest.size() == 5 || rest[5] == u'>' || rest[5] == u'/' || rest[5] == u' ' ||
                 rest[5] == u'\t' || rest[5] == u'\r' || rest[5] == u'\n') &&
                ++count >= limit)
                return count;
            ++at;
        }
        at = all.find(u'<', at);
    }
    return count;
}

// Removes a document type declaration: no definition needs one. False when
// it has an internal subset, which is where entity declarations live: cut at
// its first ">" the rest would stand as stray text, and the reason given would
// be a wrong one.
bool RemoveDoctype(CString& text) {
    const int start = text.Find(CString("<!DOCTYPE"));
    if (start < 0)
        return true;
    const int end = text.Find(u'>', start);
    const int subset = text.Find(u'[', start);
    if (subset >= 0 && (end < 0 || subset < end))
        return false;
    // Without its end the declaration stays, and the text does not parse.
    if (end >= 0)
        text = text.Left(start) + text.Mid(end + 1);
    return true;
}

// Where `after`, made from `before` by cutting out one piece, first differs
// from it, and how long the piece was: an offset into `after` maps back.
int64_t OffsetBeforeCut(const CString& before, const CString& after, int64_t offset) {
    const int cut = before.GetLength() - after.GetLength();
    if (cut <= 0)
        return offset;
    int at = 0;
    while (at < after.GetLength() && before[at] == after[at])
        ++at;
    return offset >= at ? offset + cut : offset;
}

// "line L, column C" of a character offset: lines end at LF, CR LF or CR,
// both count from 1, and a character outside the basic plane is one column.
CString LineAndColumn(const CString& text, int64_t offset) {
    long long line = 1;
    long long column = 1;
    const int end = offset < text.GetLength() ? static_cast<int>(offset) : text.GetLength();
    for (int i = 0; i < end; ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.GetLength() || text[i + 1] != u'\n'))) {
            ++line;
            column = 1;
        } else if (c != u'\r' && !(c >= 0xDC00 && c <= 0xDFFF)) {
            ++column;
        }
    }
    return FormatString(CString("line %d, column %d"), line, column);
}

// What a text that is no XML at all really is, said instead of the parser's
// complaint about its first character; empty when it looks like text. The
// bytes arrive already decoded, so a byte-order mark or a binary header shows
// as whatever the reader made of it.
CString WhatTheTextIs(const CString& text) {
    const int n = text.GetLength();
    auto at = [&](int i) { return i < n ? text[i] : u'\0'; };
    // UTF-16 read as bytes: its marks are two bytes that no 8-bit reading of
    // XML starts with, and its ASCII characters alternate with zero bytes.
    const bool utf16Mark = (at(0) == 0xFFFD && at(1) == 0xFFFD) || (at(0) == 0xFF && at(1) == 0xFE) ||
                           (at(0) == 0xFE && at(1) == 0xFF);
    const bool zeroBytes =
        n >= 4 && ((at(0) != 0 && at(1) == 0 && at(3) == 0) || (at(0) == 0 && at(1) != 0 && at(2) == 0));
    if (utf16Mark || zeroBytes)
        return CString("The file is UTF-16 text; save the report definition as UTF-8 or read it as UTF-16.");
    // A zlib stream opens with 0x78 and a flag byte that makes the pair a
    // multiple of 31: 0x01, 0x5E, 0x9C or 0xDA (the last two not ASCII).
    const char16_t flag = at(1);
    if (at(0) == u'x' && (flag == 0x01 || flag == u'^' || flag >= 0x80))
        return CString(
            "The file is compressed (zlib) data, not XML text; unpack the report definition first.");
    return CString();
}

// The load fails with its own words; the internal report of the exception
// goes with it as the failure's one warning.
ReportLoadStatus OutOfMemoryStatus(const CException& e) {
    ReportLoadStatus status = ReportLoadStatus::Failure(
        ReportLoadError::OutOfMemory, CString("Out of memory while reading the report definition."));
    status.warnings.Add(FormatHResultError(CString("XMLManager"), kOutOfMemoryLine, e));
    return status;
}

} // namespace

XMLManager::XMLManager(ILoaderHost* owner, const IExpressionParser* parser)
    : m_owner(owner), m_parser(parser) {}

int XMLManager::BuildFlagOf(const CString& buildNo) {
    return buildNo.Str() >= CString("2.502.1109.501").Str() ? 1 : 0;
}

CString XMLManager::SafeFileNamePart(const CString& id) {
    CString safe;
    const int length = id.GetLength() < 64 ? id.GetLength() : 64;
    for (int i = 0; i < length; ++i) {
        const char16_t ch = id[i];
        const bool keep = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
                          (ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u'_';
        safe += keep ? ch : u'_';
    }
    return safe;
}

void XMLManager::SetChartDefinitionReader(ChartDefinitionReader reader) {
    if (!reader) {
        m_chartReader = nullptr;
        return;
    }
    m_chartReader = [read = std::move(reader)](const XmlNode& element, int width, int height, CStringArray&) {
        return read(element, width, height);
    };
}

ReportLoadStatus XMLManager::LoadReportDefinition(CReportForm& form, const CString& definition) {
    if (definition.IsEmpty())
        return ReportLoadStatus::Failure(ReportLoadError::EmptyText,
                                         CString("The report definition is empty."));
    try {
        const CString& given = definition;
        CString text = definition;
        if (!RemoveDoctype(text))
            return ReportLoadStatus::Failure(
                ReportLoadError::NotXml,
                CString("The report definition is refused: entities, and a document type declaration "
                        "with an internal subset that declares them, are not allowed."));
        // Counted before the text becomes a tree, which takes several times
        // its size.
        if (CountItemTagsUpTo(text, kMaxDefinitionItems + 1) > kMaxDefinitionItems)
            return ReportLoadStatus::Failure(
                ReportLoadError::TooLarge,
                FormatString(CString("The report definition holds more than %d items, the most a definition "
                                     "may hold; it is refused."),
                             kMaxDefinitionItems));
        platform::XmlDocument doc = XMLSupporter::LoadXmlText(text);
        if (doc.IsNull()) {
            const CString what = WhatTheTextIs(given);
            if (!what.IsEmpty())
                return ReportLoadStatus::Failure(ReportLoadError::NotXml,
                                                 CString("The report definition is not well-formed XML: ") +
                                                     what);
            // XML allows no NUL anywhere; the parser takes one for the end
            // of the text and reports a tag mismatch far from the cause.
            const int nul = given.Find(u'\0');
            if (nul >= 0)
                return ReportLoadStatus::Failure(ReportLoadError::NotXml,
                                                 CString("The report definition is not well-formed XML: it "
                                                         "holds a NUL character (") +
                                                     LineAndColumn(given, nul) + CString(")."));
            platform::XmlParseError why;
            const CString parsed = XMLSupporter::StripXmlEncoding(text);
            platform::XmlDocument::Parse(parsed, &why);
            CString message("The report definition is not well-formed XML");
            if (why.IsError())
                message += CString(": ") + why.reason;
            if (why.offset >= 0) {
                const int64_t offset =
                    OffsetBeforeCut(given, text, OffsetBeforeCut(text, parsed, why.offset));
                message += CString(" (") + LineAndColumn(given, offset) + CString(")");
            }
            return ReportLoadStatus::Failure(ReportLoadError::NotXml, message + CString("."));
        }
        const XmlNode root = doc.DocumentElement();
        if (root.IsNull())
            return ReportLoadStatus::Failure(ReportLoadError::NotXml,
                                             CString("The report definition has no document element."));
        // The text has served its purpose once it is a tree; the model is
        // built beside the tree alone.
        std::u16string().swap(text.Str());
        m_warnings.RemoveAll();
        m_itemIds.clear();
        m_componentIds.clear();
        CReportForm fresh;
        ReadFormRoot(fresh, root);
        // Fonts and borders serve only the readers of this load.
        fresh.ClearLoadDefinitions();
        form = std::move(fresh);
        ReportLoadStatus status = ReportLoadStatus::Success();
        status.warnings = std::move(m_warnings);
        m_warnings.RemoveAll();
        return status;
    } catch (const LoadFailure& f) {
        return ReportLoadStatus::Failure(f.error, f.message);
    } catch (const ComError& e) {
        return ReportLoadStatus::Failure(
            ReportLoadError::Internal,
            FormatString(CString("The report definition could not be read (DOM error 0x%08x)."),
                         static_cast<uint32_t>(e.Error())));
    } catch (const CMemoryException& e) {
        return OutOfMemoryStatus(e);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryStatus(CMemoryException());
    } catch (const CException& e) {
        return ReportLoadStatus::Failure(ReportLoadError::Internal,
                                         CString("The report definition could not be read: ") +
                                             e.GetErrorMessage());
    } catch (const std::exception&) {
        return ReportLoadStatus::Failure(ReportLoadError::Internal,
                                         CString("The report definition could not be read."));
    }
}

void XMLManager::ReadFormRoot(CReportForm& form, const XmlNode& root) {
    const CString version = Str(root, "VERSION");
    const CString buildNo = Str(root, "BuildNo");
    form.m_buildFlag = BuildFlagOf(buildNo);
    if (version == CString("2.5") || version == CString("4.0")) {
        ReadFormInfos(form, root);
        return;
    }
    if (version == CString("2.0")) {
        // The caller shows the failure: the design's own sentence first.
        Fail(ReportLoadError::UnsupportedVersion,
             CString("ActiveX Version은 ZelReport v2.0으로 작성된 파일을 지원하지 않습니다.\n") +
                 CString("Report definitions of VERSION 2.0 are not supported; save the report with a newer "
                         "tool."));
    }
    Fail(ReportLoadError::UnsupportedVersion, CString("The report definition's VERSION \"") +
                                                  version.Left(32) +
                                                  CString("\" is not supported (2.5 and 4.0 are)."));
}

void XMLManager::ReadFormInfos(CReportForm& form, const XmlNode& root) {
    ReadGeneralAndPage(form, root);
    ReadArgAndScripts(form, root);
    ReadDataSources(form, root);

    auto sqlInfos = std::make_unique<SqlInfoMap>();
    for (const XmlNode& e : Children(root, "SQLInfo"))
        (*sqlInfos)[Dec(e, "id")] = ReadSqlInfos(e);
    form.SetSqlInfos(std::move(sqlInfos));
    auto metaInfos = std::make_unique<SqlInfoMap>();
    for (const XmlNode& e : Children(root, "MetaInfo"))
        (*metaInfos)[Dec(e, "id")] = ReadSqlInfos(e);
    form.SetMetaSqlInfos(std::move(metaInfos));

    auto preSql = std::make_unique<PreSqlInfoMap>();
    for (const XmlNode& e : Children(root, "PreSQLInfo")) {
        const CString id = Str(e, "id");
        const XmlNode sql = Child(e, "Sql");
        const CString text = sql ? Decode(Text(sql), sql) : CString();
        (*preSql)[id] = std::make_unique<CPreSQLInfo>(id, Str(e, "dbid"), text);
    }
    form.SetPreSqlInfos(std::move(preSql));

    ReadFontsBordersResources(form, root);

    const XmlNode bc = Child(root, "BC");
    if (bc.IsNull())
        Fail(ReportLoadError::MissingElement,
             CString("The report definition has no BC element (the report body)."));
    std::unique_ptr<CReportComponent> component = ReadFormComponents(form, bc, 0);
    auto* base = dynamic_cast<CBaseComponent*>(component.get());
    if (!base)
        Fail(ReportLoadError::BadValue,
             CString("The BC element must describe a component with bands (type \"BC\"), "
                     "not \"") +
                 Str(bc, "type").Left(32) + CString("\"."));
    component.release();
    form.SetRootComponent(std::unique_ptr<CBaseComponent>(base));
}
