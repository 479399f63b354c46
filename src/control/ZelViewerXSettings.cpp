// The runtime settings: SetVariable and GetVariable with every key they
// know, the language switch, and the three language-font settings.

#include <deque>
#include <functional>
#include <string>

#include "control/ControlPropertyTable.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"
#include "supporter/Compression.h"
#include "supporter/StrUtil.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

using C = CZelViewerXCtrl;
using Setter = std::function<void(C&, const CString&)>;
using Getter = std::function<CString(C&)>;

CString FlagText(BOOL b) {
    return BoolToString(b != 0);
}
BOOL Flag(const CString& v) {
    return StringToBool(v) ? TRUE : FALSE;
}

} // namespace

struct CZelViewerXCtrl::SettingKey {
    const char* name;
    Setter set; // null: GetVariable only
    Getter get; // null: SetVariable only
};

namespace {

#define ZEL_FLAG(name, member, gettable)                                                                     \
    SettingKey {                                                                                             \
        name, [](C& c, const CString& v) { c.member = Flag(v); },                                            \
            gettable ? Getter([](C& c) { return FlagText(c.member); }) : Getter()                            \
    }
#define ZEL_INT(name, member, gettable)                                                                      \
    SettingKey {                                                                                             \
        name, [](C& c, const CString& v) { c.member = StringToInt(v); },                                     \
            gettable ? Getter([](C& c) { return IntToString(c.member); }) : Getter()                         \
    }
#define ZEL_TEXT(name, member, gettable)                                                                     \
    SettingKey {                                                                                             \
        name, [](C& c, const CString& v) { c.member = v; },                                                  \
            gettable ? Getter([](C& c) { return c.member; }) : Getter()                                      \
    }

const char* const kBorderKeys[] = {
    "leftBorder",         "leftBorderStyle",         "leftBorderThickness",         "leftBorderColor",
    "rightBorder",        "rightBorderStyle",        "rightBorderThickness",        "rightBorderColor",
    "topBorder",          "topBorderStyle",          "topBorderThickness",          "topBorderColor",
    "bottomBorder",       "bottomBorderStyle",       "bottomBorderThickness",       "bottomBorderColor",
    "upDiagonalBorder",   "upDiagonalBorderStyle",   "upDiagonalBorderThickness",   "upDiagonalBorderColor",
    "downDiagonalBorder", "downDiagonalBorderStyle", "downDiagonalBorderThickness", "downDiagonalBorderColor",
};

const char* const kBorderExprKeys[] = {
    "leftBorderStyle",         "leftBorderThickness",         "leftBorderColor",
    "rightBorderStyle",        "rightBorderThickness",        "rightBorderColor",
    "topBorderStyle",          "topBorderThickness",          "topBorderColor",
    "bottomBorderStyle",       "bottomBorderThickness",       "bottomBorderColor",
    "upDiagonalBorderStyle",   "upDiagonalBorderThickness",   "upDiagonalBorderColor",
    "downDiagonalBorderStyle", "downDiagonalBorderThickness", "downDiagonalBorderColor",
};

// "item.<key>Expr" stored under the expression name.
const std::pair<const char*, const char*> kItemExprKeys[] = {
    {"item.valueExpr", "value"},
    {"item.backgroundExpr", "background"},
    {"item.foregroundExpr", "foreground"},
    {"item.fontExpr", "font"},
    {"item.topleftPointExpr", "topleftPoint"},
    {"item.widthExpr", "width"},
    {"item.heightExpr", "height"},
    {"item.visibleExpr", "visible"},
    {"item.transperentExpr", "transperent"},
    {"item.halignExpr", "halign"},
    {"item.valignExpr", "valign"},
    {"item.underlineExpr", "underlined"},
    {"item.formatExpr", "format"},
    {"item.maskExpr", "mask"},
    {"item.autosizeExpr", "autosize"},
    {"item.autofontExpr", "autofont"},
    {"item.htmlconversionExpr", "htmlCodeProc"},
};

int BorderStyleCode(const CString& v) {
    if (v.CompareNoCase(CString("none")) == 0)
        return 0;
    if (v.CompareNoCase(CString("static")) == 0)
        return 2;
    return 1; // "bevel" and anything else
}

} // namespace

void CZelViewerXCtrl::DecodeLocations(CString (*decode)(const CString&)) {
    for (CString* p : {&m_prop.ZelServerURL, &m_prop.fileURL, &m_prop.servletRootURL, &m_prop.servletURL1,
                       &m_prop.servletURL2, &m_prop.jrfFileDir, &m_prop.jrfFileName, &m_prop.datasource})
        *p = decode(*p);
    m_run.fileURL = m_prop.fileURL;
    m_run.servletRootURL = m_prop.servletRootURL;
    m_run.servletURL1 = m_prop.servletURL1;
    m_run.servletURL2 = m_prop.servletURL2;
    m_run.execType = m_prop.execType;
    m_run.jrfFileName = m_prop.jrfFileName;
    m_run.datasource = m_prop.datasource;
    m_run.jrfFileDir =
        m_run.execType == CString("TYPE0") ? ResolveJrfFileDir(m_prop.jrfFileDir) : m_prop.jrfFileDir;
}

std::vector<CZelViewerXCtrl::SettingKey> CZelViewerXCtrl::BuildSettingKeys() {
    std::vector<SettingKey> k = {
        // client data
        ZEL_TEXT("ClientType", m_set.ClientType, false),
        {"Nexacro.DatasetInfos",
         [](C& c, const CString& v) {
             c.m_set.NexacroDatasetInfos = (c.m_run.IsEncrypt64 && !v.IsEmpty()) ? DecodeTransferText(v) : v;
         },
         nullptr},
        ZEL_TEXT("Nexacro.DesignData", m_set.NexacroDesignData, false),
        {"Nexacro.RuntimeData",
         [](C& c, const CString& v) {
             CString text = (c.m_run.IsEncrypt64 && !v.IsEmpty()) ? DecodeTransferText(v) : v;
             text.Replace(CString(u"\x1F\x03"), CString(u"\x1F"));
             c.m_set.NexacroRuntimeData = text;
         },
         nullptr},
        {"InitData",
         [](C& c, const CString& v) {
             if (!StringToBool(v))
                 return;
             c.ClearAllRunData();
             c.ClearSecondaryRunData();
             c.m_pDatasetMap.reset();
             c.m_runData.ReleaseAppDatasets();
             c.m_runData.ReleaseXmlDatasets();
             c.m_set.NexacroDatasetInfos.Empty();
             c.m_set.NexacroDesignData.Empty();
             c.m_set.NexacroRuntimeData.Empty();
         },
         nullptr},
        ZEL_INT("TR.RecordCountLength", m_set.TRRecordCountLength, false),
        {"TR.InitMeta",
         [](C& c, const CString& v) {
             if (StringToBool(v))
                 c.m_metaData.clear();
         },
         nullptr},
        {"IsEncrypt64",
         [](C& c, const CString& v) {
             c.m_run.IsEncrypt64 = Flag(v);
             if (c.m_run.IsEncrypt64)
                 c.m_run.IsEncrypt = 0;
         },
         nullptr},
        // viewer, preview and diagnostics
        ZEL_FLAG("printViewerControl", m_set.printViewerControl, true),
        ZEL_FLAG("preserveDigit", m_set.preserveDigit, true),
        ZEL_FLAG("debug", m_set.debug, true),
        ZEL_FLAG("isLog", m_set.isLog, false),
        ZEL_FLAG("isMultiReportPaging", m_run.isMultiReportPaging, false),
        {"sheetName", [](C& c, const CString& v) { c.m_set.sheetName = v.IsEmpty() ? CString("Sheet") : v; },
         [](C& c) { return c.m_set.sheetName; }},
        ZEL_FLAG("MaZrfPreview", m_set.MaZrfPreview, true),
        ZEL_TEXT("issueNumber", m_set.issueNumber, true),
        ZEL_FLAG("issueHistory", m_set.issueHistory, true),
        ZEL_FLAG("saveZrf", m_set.saveZrf, true),
        ZEL_FLAG("isBase64", m_set.isBase64, true),
        ZEL_FLAG("isPreviewThread", m_set.isPreviewThread, true),
        ZEL_FLAG("ExportAsOrgImage", m_set.ExportAsOrgImage, true),
        ZEL_FLAG("ScrollPage", m_set.ScrollPage, true),
        ZEL_FLAG("isPreviewMode", m_set.isPreviewMode, true),
        {"DefHangulFontName",
         [](C& c, const CString& v) { c.m_run.DefHangulFontName = v.IsEmpty() ? CString("굴림체") : v; },
         [](C& c) { return c.m_run.DefHangulFontName; }},
        ZEL_TEXT("VersionFileUrl", m_set.VersionFileUrl, true),
        ZEL_FLAG("ApplyReportOption", m_set.ApplyReportOption, true),
        ZEL_FLAG("isNewProtocol", m_set.isNewProtocol, true),
        // printing
        ZEL_FLAG("isPrintRotation", m_run.isPrintRotation, true),
        ZEL_INT("PrintDelayTime", m_run.PrintDelayTime, true),
        ZEL_FLAG("UsePrinterSet", m_run.UsePrinterSet, true),
        ZEL_FLAG("UsePrinterFont", m_run.UsePrinterFont, true),
        ZEL_FLAG("printMsg", m_run.printMsg, false),
        ZEL_INT("FreezeRowPos", m_set.FreezeRowPos, false),
        ZEL_INT("FreezeColumnPos", m_set.FreezeColumnPos, false),
        ZEL_FLAG("IsPageScrollTop", m_set.IsPageScrollTop, false),
        {"Viewer.Border.Style", [](C& c, const CString& v) { c.m_set.ViewerBorderStyle = BorderStyleCode(v); },
         nullptr},
        {"Viewer.Border.Color",
         [](C& c, const CString& v) {
             COLORREF color = 0;
             c.m_set.ViewerBorderColorSet = TryParseRgbColor(v, CString(","), color) ? TRUE : FALSE;
             c.m_set.ViewerBorderColor = color;
         },
         nullptr},
        {"Preview.Border.Color",
         [](C& c, const CString& v) {
             COLORREF color = 0;
             c.m_set.PreviewBorderColorSet = TryParseRgbColor(v, CString(","), color) ? TRUE : FALSE;
             c.m_set.PreviewBorderColor = color;
         },
         nullptr},
        ZEL_FLAG("Preview.IsMultiPageView", m_set.PreviewIsMultiPageView, false),
        ZEL_FLAG("Preview.IsSearchable", m_set.PreviewIsSearchable, false),
        ZEL_FLAG("includeImage", m_set.includeImage, false),
        ZEL_FLAG("includeImageUrl", m_set.includeImageUrl, false),
        ZEL_FLAG("Viewer.IsRunThread", m_set.ViewerIsRunThread, false),
        // item defaults
        {"item.foreground", [](C& c, const CString& v) { c.m_item.foreground = ParseRgbColor(v); }, nullptr},
        {"item.background", [](C& c, const CString& v) { c.m_item.background = ParseRgbColor(v); }, nullptr},
        ZEL_FLAG("item.transparent", m_item.transparent, false),
        ZEL_INT("item.colspan", m_item.colspan, false),
        ZEL_INT("item.rowspan", m_item.rowspan, false),
        {"item.margin",
         [](C& c, const CString& v) {
             int m = StringToInt(v);
             c.m_item.margin = c.m_item.leftmargin = c.m_item.topmargin = c.m_item.rightmargin =
                 c.m_item.bottommargin = m;
         },
         [](C& c) { return IntToString(c.m_item.margin); }},
        ZEL_INT("item.leftmargin", m_item.leftmargin, true),
        ZEL_INT("item.topmargin", m_item.topmargin, true),
        ZEL_INT("item.rightmargin", m_item.rightmargin, true),
        ZEL_INT("item.bottommargin", m_item.bottommargin, true),
        ZEL_INT("item.linespace", m_item.linespace, true),
        ZEL_INT("item.autofont", m_item.autofont, false),
        ZEL_FLAG("item.merge", m_item.merge, false),
        // export
        ZEL_FLAG("Excel.IgnorePaging", m_set.ExcelIgnorePaging, true),
        ZEL_FLAG("Excel.AdjustPage", m_set.ExcelAdjustPage, true),
        ZEL_FLAG("Excel.SkipMasterItem", m_set.ExcelSkipMasterItem, true),
        ZEL_FLAG("Excel.ExportLineItem", m_set.ExcelExportLineItem, false),
        ZEL_FLAG("Excel.OrgFontSize", m_set.ExcelOrgFontSize, false),
        ZEL_FLAG("Excel.OrgItemType", m_set.ExcelOrgItemType, false),
        {"Excel.SheetPerPage",
         [](C& c, const CString& v) {
             c.m_set.ExcelSheetPerPage = Flag(v);
             if (c.m_set.ExcelSheetPerPage)
                 c.m_set.ExcelSheetPerMasterPage = c.m_set.ExcelSheetPerReport = 0;
         },
         [](C& c) { return FlagText(c.m_set.ExcelSheetPerPage); }},
        {"Excel.SheetPerMasterPage",
         [](C& c, const CString& v) {
             c.m_set.ExcelSheetPerMasterPage = Flag(v);
             if (c.m_set.ExcelSheetPerMasterPage)
                 c.m_set.ExcelSheetPerPage = c.m_set.ExcelSheetPerReport = 0;
         },
         nullptr},
        {"Excel.SheetPerReport",
         [](C& c, const CString& v) {
             c.m_set.ExcelSheetPerReport = Flag(v);
             if (c.m_set.ExcelSheetPerReport)
                 c.m_set.ExcelSheetPerPage = c.m_set.ExcelSheetPerMasterPage = 0;
         },
         nullptr},
        {"Excel.SheetPerPageCount",
         [](C& c, const CString& v) {
             int n = StringToInt(v);
             c.m_set.ExcelSheetPerPageCount = n < 1 ? 100 : n;
         },
         nullptr},
        ZEL_TEXT("Excel.PrintPaperSize", m_set.ExcelPrintPaperSize, true),
        ZEL_INT("Excel.PrintfitWidth", m_set.ExcelPrintfitWidth, true),
        ZEL_INT("Excel.PrintfitHeight", m_set.ExcelPrintfitHeight, true),
        ZEL_TEXT("PDF.Password", m_set.PDFPassword, false),
        ZEL_FLAG("PDF.AllowPrinting", m_set.PDFAllowPrinting, false),
        ZEL_FLAG("PDF.AllowModify", m_set.PDFAllowModify, false),
        ZEL_FLAG("PDF.AllowCopy", m_set.PDFAllowCopy, false),
        ZEL_FLAG("PDF.MultiLanguage", m_set.PDFMultiLanguage, false),
        {"LanguageFontName", [](C& c, const CString& v) { c.SetLanguageFonts(v); }, nullptr},
        {"AddLanguageFontName", [](C& c, const CString& v) { c.AddLanguageFonts(v); }, nullptr},
        {"AddLanguageUnicodeRange", [](C& c, const CString& v) { c.AddLanguageUnicodeRanges(v); }, nullptr},
        ZEL_FLAG("IsRuntimeHtml", m_set.IsRuntimeHtml, false),
        ZEL_FLAG("IsTableSkipRow", m_set.IsTableSkipRow, false),
        ZEL_TEXT("HtmlCSS", m_set.HtmlCSS, false),
        ZEL_TEXT("HtmlCode", m_set.HtmlCode, false),
        {"htmlImgScale", [](C& c, const CString& v) { c.m_set.htmlImgScale = StringToDouble(v); }, nullptr},
        ZEL_FLAG("usePDF2", m_set.usePDF2, true),
        ZEL_INT("htmlTableWidth", m_set.htmlTableWidth, false),
        ZEL_FLAG("useTobeCSV", m_set.useTobeCSV, true),
        ZEL_INT("ADOCommandTimeout", m_set.ADOCommandTimeout, true),
        {"scaleUnit",
         [](C& c, const CString& v) {
             c.m_set.scaleUnit = StringToInt(v);
             if ((c.m_set.scaleUnit == 10 || c.m_set.scaleUnit == 20) && c.m_pToolBar)
                 c.NotBuiltYet("RebuildZoomList");
         },
         [](C& c) { return IntToString(c.m_set.scaleUnit); }},
        ZEL_FLAG("isRuntimeTable", m_set.isRuntimeTable, true),
        // plug-in mode
        {"isPlugin",
         [](C& c, const CString& v) {
             c.m_set.isPlugin = Flag(v);
             if (c.m_set.isPlugin)
                 c.ApplyInvisibleToolbar(c.m_run.invisibletoolbar);
         },
         nullptr},
        ZEL_FLAG("isPluginAsync", m_set.isPluginAsync, false),
        ZEL_TEXT("PluginCookie", m_set.PluginCookie, false),
        ZEL_TEXT("PluginScript", m_set.PluginScript, false),
        ZEL_TEXT("PluginWebPage", m_set.PluginWebPage, false),
        {"PluginIsEncrypt", [](C& c, const CString&) { c.DecodeLocations(&InflateEscapedText); }, nullptr},
        {"PluginIsEncrypt64", [](C& c, const CString&) { c.DecodeLocations(&DecodeTransferText); }, nullptr},
        {"PluginDecrypt", [](C& c, const CString& v) { c.m_set.PluginDecrypt = InflateEscapedText(v); }, nullptr},
        {"PluginDecrypt64", [](C& c, const CString& v) { c.m_set.PluginDecrypt64 = DecodeTransferText(v); },
         nullptr},
        {"PluginAPIExportSet", [](C& c, const CString&) { c.StartCommandTimer(60000); }, nullptr},
        {"PluginAPIPrintSet", [](C& c, const CString&) { c.StartCommandTimer(60001); }, nullptr},
        {"PluginAPIDirectPrint", [](C& c, const CString&) { c.StartCommandTimer(60002); }, nullptr},
        {"PluginAPIRefresh", [](C& c, const CString&) { c.StartCommandTimer(60003); }, nullptr},
        // remaining keys
        ZEL_TEXT("paramType", m_run.paramType, false),
        ZEL_TEXT("printerTrayName", m_run.printerTrayName, false),
        ZEL_INT("PrintPagesPerSheet", m_run.PrintPagesPerSheet, true),
        ZEL_INT("PrintOrder", m_run.PrintOrder, true),
        ZEL_TEXT("DocTitle", m_run.DocTitle, false),
        ZEL_FLAG("ShowDocList", m_run.ShowDocList, false),
        ZEL_FLAG("Print.isCollate", m_set.PrintIsCollate, false),
        ZEL_FLAG("Print.Dialog.Copies.Enabled", m_set.PrintDialogCopiesEnabled, false),
        ZEL_FLAG("Print.Dialog.Collate.Enabled", m_set.PrintDialogCollateEnabled, false),
        ZEL_FLAG("Print.Dialog.Range.Enabled", m_set.PrintDialogRangeEnabled, false),
        ZEL_FLAG("Print.Dialog.Margin.Enabled", m_set.PrintDialogMarginEnabled, false),
        ZEL_FLAG("Print.Dialog.Properties.Enabled", m_set.PrintDialogPropertiesEnabled, false),
        ZEL_FLAG("Print.Dialog.Papersize.Enabled", m_set.PrintDialogPapersizeEnabled, false),
        ZEL_TEXT("Export.HML.TextWrap", m_set.ExportHMLTextWrap, false),
        ZEL_TEXT("Export.HML.DefaultExtension", m_set.ExportHMLDefaultExtension, false),
        ZEL_FLAG("Export.HML.TableMerge", m_set.ExportHMLTableMerge, false),
        ZEL_FLAG("Export.HML.TableProtect", m_set.ExportHMLTableProtect, false),
        ZEL_TEXT("Export.Type", m_set.ExportType, false),
        ZEL_TEXT("Export.Data.DateFormat", m_set.ExportDataDateFormat, false),
        ZEL_TEXT("Export.Image.DefaultExtension", m_set.ExportImageDefaultExtension, false),
        ZEL_TEXT("Export.Image.CompressionType", m_set.ExportImageCompressionType, false),
        ZEL_FLAG("Export.Image.TiffPerPage", m_set.ExportImageTiffPerPage, false),
        ZEL_INT("browserDS", m_set.browserDS, false),
        ZEL_TEXT("Session", m_set.Session, false),
        ZEL_TEXT("SessionID", m_set.SessionID, false),
        {"ImageCacheSize",
         [](C& c, const CString& v) {
             int n = StringToInt(v);
             if (n > 0)
                 c.m_runData.ImageCache().SetCapacity(n);
         },
         nullptr},
        {"Language", [](C& c, const CString& v) { c.SwitchLanguage(v); }, nullptr},
        ZEL_FLAG("FastMode", m_set.FastMode, false),
        ZEL_FLAG("isDnsLookup", m_set.isDnsLookup, false),
        ZEL_FLAG("docxTableFixed", m_set.docxTableFixed, false),
        ZEL_INT("Print.FromIndex", m_set.PrintFromIndex, true),
        ZEL_INT("Print.ToIndex", m_set.PrintToIndex, true),
        // read only
        {"printStatus", nullptr, [](C& c) { return IntToString(c.m_run.printStatus); }},
        {"exportFilePath", nullptr, [](C& c) { return c.m_run.exportFilePath; }},
        {"Print.PrinterName", nullptr, [](C& c) { return c.m_set.PrintPrinterName; }},
        {"Print.PaperSize", nullptr, [](C& c) { return c.m_set.PrintPaperSize; }},
        {"Print.CurrentPrinterName", nullptr, [](C& c) { return c.m_set.PrintCurrentPrinterName; }},
        {"Print.CurrentPaperSize", nullptr, [](C& c) { return c.m_set.PrintCurrentPaperSize; }},
        {"Print.PrinterList", nullptr,
         [](C&) {
             CStringArray names;
             GetEngineServices().viewer->EnumeratePrinterNames(names);
             CString joined;
             for (int i = 0; i < names.GetSize(); ++i)
                 joined += (i ? CString("|") : CString()) + names[i];
             return joined;
         }},
        {"Print.DefaultPrinterName", nullptr, [](C&) { return GetEngineServices().viewer->GetDefaultPrinterName(); }},
        {"isEnableNoPage", nullptr,
         [](C& c) {
             if (c.m_run.IsZRF || !c.m_pReportForm)
                 return FlagText(FALSE);
             return FlagText(GetEngineServices().viewer->IsNoPageExportable(&c));
         }},
        {"Excel.CurrentAdjustPage", nullptr, [](C& c) { return FlagText(c.m_set.ExcelCurrentAdjustPage); }},
        {"Excel.CurrentIgnorePaging", nullptr, [](C& c) { return FlagText(c.m_set.ExcelCurrentIgnorePaging); }},
        {"Excel.CurrentSkipMasterItem", nullptr,
         [](C& c) { return FlagText(c.m_set.ExcelCurrentSkipMasterItem); }},
    };
    // The settings that write a property's run value, from the property table.
    for (const ControlProperty& property : C::GetPropertyTable()) {
        if (!property.HasFlag(kRuntimeSetting))
            continue;
        Setter set = std::visit(
            [](const auto& slot) -> Setter {
                using Value = typename std::decay_t<decltype(slot)>::ValueType;
                return [slot](C& c, const CString& v) { c.m_run.*slot.run = Value::FromSetting(v); };
            },
            property.slot);
        k.push_back({property.name, std::move(set), nullptr});
    }
    // The 24 border settings and 18 border expressions of new items.
    static std::deque<std::string> names; // stable storage of the generated key names
    for (const char* b : kBorderKeys) {
        names.push_back(std::string("item.") + b);
        CString name(b);
        k.push_back({names.back().c_str(),
                     [name](C& c, const CString& v) { c.m_item.borderSettings[name] = v; }, nullptr});
    }
    for (const char* b : kBorderExprKeys) {
        names.push_back(std::string("item.") + b + "Expr");
        CString name(b);
        k.push_back({names.back().c_str(),
                     [name](C& c, const CString& v) { c.m_item.exprSettings[name] = v; }, nullptr});
    }
    for (const auto& [key, stored] : kItemExprKeys) {
        CString name(stored);
        k.push_back({key, [name](C& c, const CString& v) { c.m_item.exprSettings[name] = v; }, nullptr});
    }
    return k;
}

#undef ZEL_FLAG
#undef ZEL_INT
#undef ZEL_TEXT

const CZelViewerXCtrl::SettingKey* CZelViewerXCtrl::FindSettingKey(const CString& name, bool forSet) {
    static const std::vector<SettingKey> keys = BuildSettingKeys();
    for (const auto& k : keys) {
        if ((forSet ? static_cast<bool>(k.set) : static_cast<bool>(k.get)) &&
            name.CompareNoCase(CString(k.name)) == 0)
            return &k;
    }
    return nullptr;
}

void CZelViewerXCtrl::SetVariable(const CString& key, const CString& value) {
    WaitForPendingThreads();
    if (const SettingKey* k = FindSettingKey(key, true))
        k->set(*this, value);
}

CString CZelViewerXCtrl::GetVariable(const CString& key) {
    const SettingKey* k = FindSettingKey(key, false);
    return k ? k->get(*this) : CString("NULL");
}

void CZelViewerXCtrl::StartCommandTimer(UINT id) {
    // The control window runs the command from its one-shot timer.
    m_startedTimers.Add(id);
    NotBuiltYet("command timers of the control window");
}

void CZelViewerXCtrl::SwitchLanguage(const CString& value) {
    CString code = value.CompareNoCase(CString("KR")) == 0   ? CString("KR")
                   : value.CompareNoCase(CString("ES")) == 0 ? CString("ES")
                                                             : CString("US");
    if (code == m_pLocalizedTexts->GetLanguage())
        return;
    m_pLocalizedTexts->SetLanguage(code);
    static const std::pair<int, const char*> kToolbarTexts[15] = {
        {10101, "Export File"},   {10102, "Print"},       {10103, "Print Setup"}, {10104, "First Page"},
        {10105, "Previous Page"}, {10106, "Next Page"},   {10107, "Last Page"},   {10108, "Zoom In"},
        {10109, "Zoom Out"},      {10110, "Full Screen"}, {10111, "Margin"},      {10112, "Refresh"},
        {10125, "Show List"},     {10113, "Exit"},        {10126, "Search"},
    };
    for (int i = 0; i < 15; ++i)
        m_toolbarTexts[i] =
            m_pLocalizedTexts->Message(kToolbarTexts[i].first, CString(kToolbarTexts[i].second));
}

namespace {

// Applies "code=face" pieces separated by ","; malformed pieces are skipped.
template <class Apply> void ForEachFacePiece(const CString& value, Apply apply) {
    if (value.IsEmpty())
        return;
    StringSplit split(value, CString(","), false);
    for (int i = 0; i < split.GetCount(); ++i) {
        CString piece = split.GetToken(i);
        int eq = piece.Find(u'=');
        if (eq <= 0)
            continue;
        CString code = piece.Left(eq), face = piece.Mid(eq + 1);
        code.Trim();
        face.Trim();
        if (code.IsEmpty() || face.IsEmpty())
            continue;
        code.MakeUpper();
        apply(code, face);
    }
}

} // namespace

void CZelViewerXCtrl::SetLanguageFonts(const CString& value) {
    ForEachFacePiece(
        value, [this](const CString& code, const CString& face) { m_pScriptFonts->SetFont(code, face); });
}

void CZelViewerXCtrl::AddLanguageFonts(const CString& value) {
    ForEachFacePiece(
        value, [this](const CString& code, const CString& face) { m_pScriptFonts->AddScript(code, face); });
}

void CZelViewerXCtrl::AddLanguageUnicodeRanges(const CString& value) {
    try {
        if (value.IsEmpty())
            return;
        int eq = value.Find(u'=');
        if (eq < 0)
            return;
        int comma = value.Find(u',', eq + 1);
        if (comma < 0)
            return;
        CString code = value.Left(eq), first = value.Mid(eq + 1, comma - eq - 1), last = value.Mid(comma + 1);
        code.Trim();
        first.Trim();
        last.Trim();
        if (code.IsEmpty() || first.IsEmpty() || last.IsEmpty())
            return;
        CString a = UnescapeText(CString("\\u") + first.Right(4));
        CString b = UnescapeText(CString("\\u") + last.Right(4));
        if (a.GetLength() != 1 || b.GetLength() != 1)
            return;
        code.MakeUpper();
        m_pScriptFonts->AddRange(code, a[0], b[0]);
    } catch (CException&) {
        // A range that cannot be read has no effect.
    }
}

void CZelViewerXCtrl::HandleLinkButton(const CString& fileName, const CString& argument) {
    SetVariable(CString("PluginScript"), fileName);
    FireLinkButtonDown(fileName, argument);
}
