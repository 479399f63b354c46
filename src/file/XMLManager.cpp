#include "file/XMLManager.h"

#include <new>

#include "file/LoaderReading.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/ErrorText.h"
#include "supporter/XMLSupporter.h"

using platform::XmlNode;
using namespace loader;

namespace {

// The line the internal error report names for an allocation failure.
constexpr uint32_t kOutOfMemoryLine = 96;

// Removes a document type declaration: no definition needs one, and the DOM
// refuses the entity declarations one might carry.
CString RemoveDoctype(const CString& text) {
    const int start = text.Find(CString("<!DOCTYPE"));
    if (start < 0)
        return text;
    const int end = text.Find(u'>', start);
    // Without its end the declaration stays, and the text does not parse.
    if (end < 0)
        return text;
    return text.Left(start) + text.Mid(end + 1);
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

ReportLoadStatus XMLManager::LoadReportDefinition(CReportForm& form, CString text) {
    if (text.IsEmpty())
        return ReportLoadStatus::Failure(ReportLoadError::EmptyText,
                                         CString("The report definition is empty."));
    try {
        text = RemoveDoctype(text);
        platform::XmlDocument doc = XMLSupporter::LoadXmlText(text);
        if (doc.IsNull()) {
            platform::XmlParseError why;
            platform::XmlDocument::Parse(XMLSupporter::StripXmlEncoding(text), &why);
            CString message("The report definition is not well-formed XML");
            if (why.IsError())
                message += CString(": ") + why.reason;
            if (why.offset >= 0)
                message += FormatString(CString(" (at character %d)"), static_cast<long long>(why.offset));
            return ReportLoadStatus::Failure(ReportLoadError::NotXml, message + CString("."));
        }
        const XmlNode root = doc.DocumentElement();
        if (root.IsNull())
            return ReportLoadStatus::Failure(ReportLoadError::NotXml,
                                             CString("The report definition has no document element."));
        m_warnings.RemoveAll();
        m_itemIds.clear();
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
        FormatHResultError(CString("XMLManager"), kOutOfMemoryLine, e);
        return ReportLoadStatus::Failure(ReportLoadError::OutOfMemory,
                                         CString("Out of memory while reading the report definition."));
    } catch (const std::bad_alloc&) {
        FormatHResultError(CString("XMLManager"), kOutOfMemoryLine, CMemoryException());
        return ReportLoadStatus::Failure(ReportLoadError::OutOfMemory,
                                         CString("Out of memory while reading the report definition."));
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
        AfxMessageBox(CString("ActiveX Version은 ZelReport v2.0으로 작성된 파일을 지원하지 않습니다."),
                      MB_OK);
        Fail(ReportLoadError::UnsupportedVersion,
             CString(
                 "Report definitions of VERSION 2.0 are not supported; save the report with a newer tool."));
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
