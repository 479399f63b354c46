// The information elements of a definition: character set, report and page
// information, arguments, scripts, data sources, queries, fonts, borders and
// embedded pictures.

#include <utility>
#include <vector>

#include "file/DefinitionLimits.h"
#include "file/LoaderReading.h"
#include "file/XMLManager.h"
#include "platform/Exceptions.h"
#include "supporter/Base64Codec.h"
#include "supporter/TempFileManager.h"
#include "supporter/TextEncoding.h"

using platform::XmlNode;
using namespace loader;

namespace {

// The portrait A4 sheet in points.
constexpr double kA4Width = 595.3;
constexpr double kA4Height = 841.9;

// The portrait sheet of a paper name, in points, as the workbook writers
// name their paper (ISO B sizes); any other name is A4.
std::pair<double, double> PaperSides(const CString& name) {
    static const struct {
        const char16_t* name;
        double width, height;
    } kPapers[] = {{u"A3", 841.9, 1190.6}, {u"A5", 419.5, 595.3}, {u"B4", 708.7, 1000.6},
                   {u"B5", 498.9, 708.7},  {u"Letter", 612, 792}, {u"Legal", 612, 1008}};
    for (const auto& paper : kPapers)
        if (name == CString(paper.name))
            return {paper.width, paper.height};
    return {kA4Width, kA4Height};
}

} // namespace

void XMLManager::ReadGeneralAndPage(CReportForm& form, const XmlNode& root) {
    const XmlNode general = Child(root, "General");
    if (general.IsNull())
        Fail(ReportLoadError::MissingElement,
             CString("The report definition has no General element (the character set of its data)."));
    form.SetOsCharset(Str(general, "oscharset", CString("KSC5601")));

    const XmlNode reportInfo = Child(root, "ReportInfo");
    form.SetReportInfo(std::make_unique<CReportInfo>(reportInfo ? Dec(reportInfo, "title") : CString()));

    const XmlNode page = Child(root, "PageInfo");
    if (page.IsNull())
        Fail(ReportLoadError::MissingElement,
             CString("The report definition has no PageInfo element (the page set-up)."));
    const CString orientation = Str(page, "orientation", CString("Portrait"));
    // A page without its sides has those of the paper it names (A4 when it
    // names none), so that every format has the one paper: the workbooks
    // print on the paper named.
    const CString paperName = Str(page, "pagesize", CString("A4"));
    const auto [paperWidth, paperHeight] = PaperSides(paperName);
    const double width = Dbl(page, "dwidth", paperWidth);
    const double height = Dbl(page, "dheight", paperHeight);
    CheckPageSide(page, "dwidth", width);
    CheckPageSide(page, "dheight", height);
    double margins[4] = {};
    const char* const kMarginNames[4] = {"dtopmargin", "dbottommargin", "dleftmargin", "drightmargin"};
    for (int m = 0; m < 4; ++m) {
        margins[m] = Dbl(page, kMarginNames[m], -1);
        CheckPageMargin(page, kMarginNames[m], margins[m]);
    }
    auto pageInfo = std::make_unique<CPageInfo>(orientation, width, height, margins[0], margins[1],
                                                margins[2], margins[3], paperName);
    pageInfo->SetLoadedOrientation(orientation);
    pageInfo->SetLanguage(Str(page, "language", CString("Korean")));
    pageInfo->SetBgColor(Color(page, "bgcolor", 0xFFFFFF));
    if (const XmlNode repeat = Child(page, "RepeatPage")) {
        auto ranges = std::make_unique<RepeatPageList>();
        for (const XmlNode& p : Descendants(repeat, "Page"))
            ranges->emplace_back(Int(p, "start", -1), Int(p, "end", -1));
        if (!ranges->empty())
            pageInfo->SetRepeatPages(std::move(ranges));
    }
    form.SetPageInfo(std::move(pageInfo));
}

void XMLManager::ReadArgAndScripts(CReportForm& form, const XmlNode& root) {
    auto args = std::make_unique<CArgInfo>();
    const std::vector<XmlNode> argElements = Children(root, "ArgInfo");
    if (!argElements.empty()) {
        auto names = std::make_unique<CStringArray>();
        auto types = std::make_unique<CStringArray>();
        auto values = std::make_unique<CStringArray>();
        for (const XmlNode& e : argElements) {
            names->Add(Dec(e, "name"));
            types->Add(Str(e, "type", CString("String")));
            values->Add(CString());
        }
        args->SetArgNames(std::move(names));
        args->SetArgTypes(std::move(types));
        args->SetArgValues(std::move(values));
    }
    form.SetArgInfo(std::move(args));

    auto scripts = std::make_unique<ScriptInfoMap>();
    for (const XmlNode& e : Children(root, "ScriptInfo")) {
        const CString type = Str(e, "type");
        const CString text = CleanScriptText(Decode(Text(e), e));
        if (!text.IsEmpty())
            (*scripts)[type] = std::make_unique<CScriptInfo>(type, text);
    }
    form.SetScriptInfos(std::move(scripts));
}

CString XMLManager::CleanScriptText(const CString& text) {
    const int d = text.GetLength();
    int e = 0;
    int c = 0;
    CString out;
    while (c < d) {
        const int q = text.Find(u'"', c);
        const int s = text.Find(u'/', c);
        if (s < 0)
            break;
        if (q >= 0 && q < s) {
            const int close = text.Find(u'"', q + 1);
            if (close < 0) {
                // An open string runs to the end: nothing after it is a comment.
                c = d;
                break;
            }
            c = close + 1;
            continue;
        }
        if (!(s + 1 < d - 1)) {
            c = s + 2;
            continue;
        }
        const char16_t next = text[s + 1];
        if (next == u'*') {
            out += text.Mid(e, s - e);
            int end = -1;
            for (int k = text.Find(u'/', s + 2); k >= 0; k = text.Find(u'/', k + 1)) {
                if (text[k - 1] == u'*') {
                    end = k;
                    break;
                }
            }
            if (end < 0) {
                e = d;
                c = d;
                break;
            }
            e = end + 1;
            c = e + 1;
        } else if (next == u'/') {
            out += text.Mid(e, s - e);
            const int lf = text.Find(u'\n', s + 1);
            if (lf < 0) {
                e = d;
                c = d;
                break;
            }
            e = lf;
            c = lf + 1;
        } else {
            c = s + 2;
        }
    }
    if (e < d)
        out += text.Mid(e);
    out.Trim();
    return out;
}

void XMLManager::ReadDataSources(CReportForm& form, const XmlNode& root) {
    auto dbInfos = std::make_unique<DbInfoMap>();
    for (const XmlNode& e : Children(root, "DBInfo")) {
        const CString id = Str(e, "id");
        (*dbInfos)[id] =
            std::make_unique<CDBInfo>(id, Str(e, "vendor"), Str(e, "driver"), Str(e, "url"), Str(e, "user"),
                                      Str(e, "pwd"), Str(e, "dbcharset"), Str(e, "datasource"));
    }
    form.SetDbInfos(std::move(dbInfos));

    auto udsInfos = std::make_unique<UdsInfoMap>();
    for (const XmlNode& e : Children(root, "UDSInfo")) {
        std::unique_ptr<CUDSInfo> info = ReadUdsInfo(e);
        if (!info)
            continue;
        if (!info->GetConnectionError().IsEmpty())
            Fail(ReportLoadError::BadValue, Where(e) + CString(": the connection text cannot be built: ") +
                                                info->GetConnectionError() + CString("."));
        const CString id = info->GetId();
        (*udsInfos)[id] = std::move(info);
    }
    form.SetUdsInfos(std::move(udsInfos));
}

std::unique_ptr<CUDSInfo> XMLManager::ReadUdsInfo(const XmlNode& e) {
    UdsFields f;
    f.id = Str(e, "id");
    f.url = Dec(e, "url");
    f.dbcharset = Str(e, "dbcharset");
    f.datasource = Str(e, "datasource");
    f.udstype = Str(e, "udstype");

    const std::vector<XmlNode> columns = Descendants(e, "UDSColumnInfo");
    std::unique_ptr<CStringArray> names;
    if (!columns.empty()) {
        names = std::make_unique<CStringArray>();
        for (const XmlNode& c : columns)
            names->Add(Dec(c, "name"));
    }

    const CString& kind = f.udstype;
    if (kind == CString("File") || kind == CString("MiPlatform") || kind == CString("XPlatform") ||
        kind == CString("Nexacro")) {
        f.filetype = Str(e, "filetype");
        f.fileheaderyn = Str(e, "fileheaderyn");
        f.fileurl = kind == CString("File") ? Str(e, "fileurl") : Dec(e, "fileurl");
        std::unique_ptr<CUDSInfo> info;
        if (f.filetype == CString("CSV") || f.filetype == CString("TXT")) {
            f.columndelimiter = Dec(e, "columndelimiter");
            f.rowdelimiter = Dec(e, "rowdelimiter");
            info = std::make_unique<CUDSInfo>(UdsForm::FileDelimited, f);
        } else if (f.filetype == CString("XML")) {
            f.datasetnode = Str(e, "datasetnode");
            f.rownode = Str(e, "rownode");
            f.columninfonode = Str(e, "columninfonode");
            info = std::make_unique<CUDSInfo>(UdsForm::FileXml, f);
        } else {
            return nullptr;
        }
        info->SetColumnNames(std::move(names));
        return info;
    }
    if (kind == CString("Servlet")) {
        f.fileheaderyn = Str(e, "fileheaderyn");
        f.servlettype = Str(e, "servlettype");
        f.servleturl = Str(e, "servleturl");
        f.servletparam = Str(e, "servletparam");
        f.servletname = Str(e, "servletname");
        if (m_owner) {
            const CString root = m_owner->GetServletRootURL();
            const CString file = m_owner->GetFileURL();
            if (!root.IsEmpty())
                f.servleturl = root;
            else if (!file.IsEmpty())
                f.servleturl = file;
        }
        if (f.servlettype == CString("XML")) {
            f.datasetnode = Str(e, "datasetnode");
            f.rownode = Str(e, "rownode");
            f.columninfonode = Str(e, "columninfonode");
            f.defcolumn = Str(e, "defcolumn");
            const CString parsing = Str(e, "parsingtype", CString("0"));
            // The XML servlet's text is always composed.
            f.url = CString();
            auto info = std::make_unique<CUDSInfo>(UdsForm::ServletXml, f, std::move(names));
            info->SetParsingType(parsing);
            return info;
        }
        f.columndelimiter = Dec(e, "columndelimiter");
        f.rowdelimiter = Dec(e, "rowdelimiter");
        return std::make_unique<CUDSInfo>(UdsForm::ServletDelimited, f, std::move(names));
    }
    if (kind == CString("Stream")) {
        std::unique_ptr<CStringArray> positions;
        std::unique_ptr<CStringArray> streamNames;
        std::unique_ptr<CStringArray> lengths;
        if (!columns.empty()) {
            positions = std::make_unique<CStringArray>();
            streamNames = std::make_unique<CStringArray>();
            lengths = std::make_unique<CStringArray>();
            for (const XmlNode& c : columns) {
                positions->Add(Str(c, "index"));
                streamNames->Add(Dec(c, "name"));
                lengths->Add(Str(c, "length"));
            }
        }
        f.streamtype = Str(e, "streamtype");
        f.autotrim = Str(e, "autotrim");
        f.columndelimiter = Dec(e, "columndelimiter");
        f.rowdelimiter = Dec(e, "rowdelimiter");
        return std::make_unique<CUDSInfo>(UdsForm::Stream, f, std::move(streamNames), std::move(positions),
                                          std::move(lengths));
    }
    return nullptr;
}

void XMLManager::ReadFontsBordersResources(CReportForm& form, const XmlNode& root) {
    if (const XmlNode fonts = Child(root, "FontInfos")) {
        for (const XmlNode& f : Children(fonts, "FontInfo")) {
            CheckFontSize(f, static_cast<int>(form.GetFontInfos().size()));
            form.GetFontInfos().push_back(
                std::make_unique<CFontInfo>(Dec(f, "name"), Int(f, "size", -1), Int(f, "style", -1)));
        }
    }
    if (const XmlNode borders = Child(root, "BorderInfos")) {
        for (const XmlNode& b : Children(borders, "BorderInfo")) {
            LinePropertyMap lines;
            for (const XmlNode& p : Children(b, "Property"))
                lines[Str(p, "id")] =
                    CLineProperty(Int(p, "type", -1), Int(p, "thickness", 1), Color(p, "color", 0));
            form.GetBorderInfos().push_back(std::make_unique<CBorderInfo>(std::move(lines)));
        }
    }
    const XmlNode resources = Child(root, "Resources");
    const XmlNode images = resources ? Child(resources, "Images") : XmlNode();
    if (images.IsNull())
        return;
    const Base64Codec codec;
    const std::vector<XmlNode> imageElements = Children(images, "Image");
    if (!imageElements.empty())
        form.EnsureResourceImageMap();
    for (const XmlNode& image : imageElements) {
        const CString id = Str(image, "id");
        const CString text = Text(image);
        if (text.IsEmpty())
            continue;
        std::vector<uint8_t> bytes;
        const uint32_t count = codec.Decode(WideToAnsi(text).c_str(), bytes);
        if (count == 0)
            continue;
        // The id names the file only in a safe form: it must never lead the
        // path out of the temp folder.
        const CString path =
            MakeTempFilePath(CString("__$$resourceimg$$__") + SafeFileNamePart(id), CString("png"));
        if (path.IsEmpty())
            Fail(ReportLoadError::ResourceFailed,
                 Where(image) + CString(": no temp file could be made for the picture."));
        form.TrackResourceFile(path);
        try {
            WriteFileBytes(path, bytes.data(), static_cast<int>(count));
        } catch (const CException& ex) {
            Fail(ReportLoadError::ResourceFailed,
                 Where(image) + CString(": the picture could not be written: ") + ex.GetErrorMessage());
        }
        form.AddResourceImage(id, path);
    }
}

std::unique_ptr<CSQLInfo> XMLManager::ReadSqlInfos(const XmlNode& e) {
    const CString id = Dec(e, "id");
    const CString type = Str(e, "type");
    const CString dbid = Str(e, "dbid");
    const int textflag = Bool(e, "textflag", 0);
    const int ismeta = Bool(e, "ismeta", 0);
    auto childText = [&e](const char* tag) {
        const XmlNode child = Child(e, tag);
        return child ? Decode(Text(child), child) : CString();
    };
    const CString sql = childText("Sql");
    const CString udssql = childText("Udssql");
    const CString presql = childText("PreSql");
    const CString comments = childText("Comments");

    auto tables = std::make_unique<TableInfoList>();
    for (const XmlNode& t : Children(e, "TableInfo")) {
        const CString alias = Dec(t, "alias");
        const CString name = Dec(t, "name");
        const CString owner = Dec(t, "owner");
        const CString comment = Dec(t, "comment");
        const int x = Int(t, "x", -1);
        const int y = Int(t, "y", -1);
        CStringArray indexes, names, types, aliases, comments2, names2, selections;
        for (const XmlNode& c : Children(t, "ColInfo")) {
            const CString colName = Dec(c, "name");
            const CString colAlias = Dec(c, "alias");
            names.Add(colName);
            indexes.Add(Str(c, "index"));
            types.Add(Dec(c, "type"));
            aliases.Add(colAlias);
            comments2.Add(Dec(c, "comment", colName));
            if (Bool(c, "select", 0))
                selections.Add(colAlias.IsEmpty() ? colName : colName + CString(" ") + colAlias);
        }
        names2 = names;
        tables->push_back(std::make_unique<CTableInfo>(
            alias, owner, name, comment, name, std::move(indexes), std::move(names), std::move(types),
            std::move(aliases), std::move(comments2), std::move(names2), std::move(selections), x, y));
    }

    auto columns = std::make_unique<ColumnInfoList>();
    for (const XmlNode& k : Children(e, "ColumnInfo")) {
        const CString name = Dec(k, "name");
        columns->push_back(std::make_unique<CColumnInfo>(Str(k, "index"), name, Dec(k, "type"),
                                                         Dec(k, "detail", name), Dec(k, "comment")));
    }
    return std::make_unique<CSQLInfo>(id, type, dbid, sql, udssql, presql, comments, std::move(tables),
                                      std::move(columns), textflag, ismeta);
}
