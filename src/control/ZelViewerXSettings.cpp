// The runtime settings: SetVariable and GetVariable with every key they
// know, the language switch, and the three language-font settings.

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "control/ControlEngineContext.h"
#include "control/ControlPropertyTable.h"
#include "control/PropExchange.h"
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

struct ControlSettingKey {
    const char* name;
    Setter set; // null: GetVariable only
    Getter get; // null: SetVariable only
    // Set for a key that is a page parameter too (reset to its default).
    std::function<void(C&, CPropExchange&)> exchange = nullptr;
};

namespace {

enum SettingAccess : bool { kSetOnly = false, kSetAndGet = true };

ZelSettings& GroupOf(C& c, const ZelSettings*) {
    return c.Settings();
}
ZelRunValues& GroupOf(C& c, const ZelRunValues*) {
    return c.RunValues();
}
ZelItemDefaults& GroupOf(C& c, const ZelItemDefaults*) {
    return c.ItemDefaults();
}

// A key that writes one member of a value group, converted as the property
// table converts its type, and with kSetAndGet reads it back. Given a page
// default, the key is also a page parameter of the same name.
template <class Value, class Group>
ControlSettingKey ValueKey(const char* name, typename Value::Type Group::*member, SettingAccess access,
                           std::optional<typename Value::Type> pageDefault) {
    auto group = [](C& c) -> Group& { return GroupOf(c, static_cast<const Group*>(nullptr)); };
    ControlSettingKey key{
        name, [member, group](C& c, const CString& v) { group(c).*member = Value::FromSetting(v); }, nullptr};
    if (access == kSetAndGet)
        key.get = [member, group](C& c) { return Value::ToSetting(group(c).*member); };
    if (pageDefault)
        key.exchange = [name, member, group, d = *pageDefault](C& c, CPropExchange& px) {
            Value::Exchange(px, name, group(c).*member, d, true);
        };
    return key;
}
template <class Group>
ControlSettingKey FlagKey(const char* name, BOOL Group::*member, SettingAccess access,
                          std::optional<BOOL> pageDefault = std::nullopt) {
    return ValueKey<FlagValue>(name, member, access, pageDefault);
}
template <class Group>
ControlSettingKey IntKey(const char* name, int Group::*member, SettingAccess access,
                         std::optional<int> pageDefault = std::nullopt) {
    return ValueKey<IntValue>(name, member, access, pageDefault);
}
template <class Group>
ControlSettingKey TextKey(const char* name, CString Group::*member, SettingAccess access,
                          std::optional<CString> pageDefault = std::nullopt) {
    return ValueKey<TextValue>(name, member, access, std::move(pageDefault));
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

std::vector<ControlSettingKey> CZelViewerXCtrl::BuildSettingKeys() {
    std::vector<ControlSettingKey> k = {
        // client data
        TextKey("ClientType", &ZelSettings::ClientType, kSetOnly),
        {"Nexacro.DatasetInfos",
         [](C& c, const CString& v) {
             c.m_set.NexacroDatasetInfos = (c.m_run.IsEncrypt64 && !v.IsEmpty()) ? DecodeTransferText(v) : v;
         },
         nullptr},
        TextKey("Nexacro.DesignData", &ZelSettings::NexacroDesignData, kSetOnly),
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
        IntKey("TR.RecordCountLength", &ZelSettings::TRRecordCountLength, kSetOnly),
        {"TR.InitMeta",
         [](C& c, const CString& v) {
             if (StringToBool(v)) {
                 c.m_metaData.clear();
                 c.m_metaDataColumns.clear();
             }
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
        FlagKey("printViewerControl", &ZelSettings::printViewerControl, kSetAndGet, FALSE),
        FlagKey("preserveDigit", &ZelSettings::preserveDigit, kSetAndGet, FALSE),
        FlagKey("debug", &ZelSettings::debug, kSetAndGet, FALSE),
        FlagKey("isLog", &ZelSettings::isLog, kSetOnly, FALSE),
        FlagKey("isMultiReportPaging", &ZelRunValues::isMultiReportPaging, kSetOnly, TRUE),
        {"sheetName", [](C& c, const CString& v) { c.m_set.sheetName = v.IsEmpty() ? CString("Sheet") : v; },
         [](C& c) { return c.m_set.sheetName; }},
        FlagKey("MaZrfPreview", &ZelSettings::MaZrfPreview, kSetAndGet, FALSE),
        TextKey("issueNumber", &ZelSettings::issueNumber, kSetAndGet, CString()),
        FlagKey("issueHistory", &ZelSettings::issueHistory, kSetAndGet, FALSE),
        FlagKey("saveZrf", &ZelSettings::saveZrf, kSetAndGet, FALSE),
        FlagKey("isBase64", &ZelSettings::isBase64, kSetAndGet, FALSE),
        FlagKey("isPreviewThread", &ZelSettings::isPreviewThread, kSetAndGet, FALSE),
        FlagKey("ExportAsOrgImage", &ZelSettings::ExportAsOrgImage, kSetAndGet, FALSE),
        FlagKey("ScrollPage", &ZelSettings::ScrollPage, kSetAndGet, FALSE),
        FlagKey("isPreviewMode", &ZelSettings::isPreviewMode, kSetAndGet, FALSE),
        {"DefHangulFontName",
         [](C& c, const CString& v) { c.m_run.DefHangulFontName = v.IsEmpty() ? CString("굴림체") : v; },
         [](C& c) { return c.m_run.DefHangulFontName; }},
        TextKey("VersionFileUrl", &ZelSettings::VersionFileUrl, kSetAndGet),
        FlagKey("ApplyReportOption", &ZelSettings::ApplyReportOption, kSetAndGet, FALSE),
        FlagKey("isNewProtocol", &ZelSettings::isNewProtocol, kSetAndGet, FALSE),
        // printing
        FlagKey("isPrintRotation", &ZelRunValues::isPrintRotation, kSetAndGet, FALSE),
        IntKey("PrintDelayTime", &ZelRunValues::PrintDelayTime, kSetAndGet, 0),
        FlagKey("UsePrinterSet", &ZelRunValues::UsePrinterSet, kSetAndGet, FALSE),
        FlagKey("UsePrinterFont", &ZelRunValues::UsePrinterFont, kSetAndGet, FALSE),
        FlagKey("printMsg", &ZelRunValues::printMsg, kSetOnly, TRUE),
        IntKey("FreezeRowPos", &ZelSettings::FreezeRowPos, kSetOnly, 0),
        IntKey("FreezeColumnPos", &ZelSettings::FreezeColumnPos, kSetOnly, 0),
        FlagKey("IsPageScrollTop", &ZelSettings::IsPageScrollTop, kSetOnly, FALSE),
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
        FlagKey("Preview.IsMultiPageView", &ZelSettings::PreviewIsMultiPageView, kSetOnly, FALSE),
        FlagKey("Preview.IsSearchable", &ZelSettings::PreviewIsSearchable, kSetOnly, FALSE),
        FlagKey("includeImage", &ZelSettings::includeImage, kSetOnly, FALSE),
        FlagKey("includeImageUrl", &ZelSettings::includeImageUrl, kSetOnly, FALSE),
        FlagKey("Viewer.IsRunThread", &ZelSettings::ViewerIsRunThread, kSetOnly, TRUE),
        // item defaults
        {"item.foreground", [](C& c, const CString& v) { c.m_item.foreground = ParseRgbColor(v); }, nullptr},
        {"item.background", [](C& c, const CString& v) { c.m_item.background = ParseRgbColor(v); }, nullptr},
        FlagKey("item.transparent", &ZelItemDefaults::transparent, kSetOnly),
        IntKey("item.colspan", &ZelItemDefaults::colspan, kSetOnly),
        IntKey("item.rowspan", &ZelItemDefaults::rowspan, kSetOnly),
        {"item.margin",
         [](C& c, const CString& v) {
             int m = StringToInt(v);
             c.m_item.margin = c.m_item.leftmargin = c.m_item.topmargin = c.m_item.rightmargin =
                 c.m_item.bottommargin = m;
         },
         [](C& c) { return IntToString(c.m_item.margin); }},
        IntKey("item.leftmargin", &ZelItemDefaults::leftmargin, kSetAndGet),
        IntKey("item.topmargin", &ZelItemDefaults::topmargin, kSetAndGet),
        IntKey("item.rightmargin", &ZelItemDefaults::rightmargin, kSetAndGet),
        IntKey("item.bottommargin", &ZelItemDefaults::bottommargin, kSetAndGet),
        IntKey("item.linespace", &ZelItemDefaults::linespace, kSetAndGet),
        IntKey("item.autofont", &ZelItemDefaults::autofont, kSetOnly),
        FlagKey("item.merge", &ZelItemDefaults::merge, kSetOnly),
        // export
        FlagKey("Excel.IgnorePaging", &ZelSettings::ExcelIgnorePaging, kSetAndGet, FALSE),
        FlagKey("Excel.AdjustPage", &ZelSettings::ExcelAdjustPage, kSetAndGet, TRUE),
        FlagKey("Excel.SkipMasterItem", &ZelSettings::ExcelSkipMasterItem, kSetAndGet, FALSE),
        FlagKey("Excel.ExportLineItem", &ZelSettings::ExcelExportLineItem, kSetOnly, FALSE),
        FlagKey("Excel.OrgFontSize", &ZelSettings::ExcelOrgFontSize, kSetOnly, FALSE),
        FlagKey("Excel.OrgItemType", &ZelSettings::ExcelOrgItemType, kSetOnly, FALSE),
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
        TextKey("Excel.PrintPaperSize", &ZelSettings::ExcelPrintPaperSize, kSetAndGet, CString()),
        IntKey("Excel.PrintfitWidth", &ZelSettings::ExcelPrintfitWidth, kSetAndGet, 0),
        IntKey("Excel.PrintfitHeight", &ZelSettings::ExcelPrintfitHeight, kSetAndGet, 0),
        TextKey("PDF.Password", &ZelSettings::PDFPassword, kSetOnly),
        FlagKey("PDF.AllowPrinting", &ZelSettings::PDFAllowPrinting, kSetOnly, TRUE),
        FlagKey("PDF.AllowModify", &ZelSettings::PDFAllowModify, kSetOnly, TRUE),
        FlagKey("PDF.AllowCopy", &ZelSettings::PDFAllowCopy, kSetOnly, TRUE),
        FlagKey("PDF.MultiLanguage", &ZelSettings::PDFMultiLanguage, kSetOnly, FALSE),
        {"LanguageFontName", [](C& c, const CString& v) { c.SetLanguageFonts(v); }, nullptr},
        {"AddLanguageFontName", [](C& c, const CString& v) { c.AddLanguageFonts(v); }, nullptr},
        {"AddLanguageUnicodeRange", [](C& c, const CString& v) { c.AddLanguageUnicodeRanges(v); }, nullptr},
        FlagKey("IsRuntimeHtml", &ZelSettings::IsRuntimeHtml, kSetOnly),
        FlagKey("IsTableSkipRow", &ZelSettings::IsTableSkipRow, kSetOnly),
        TextKey("HtmlCSS", &ZelSettings::HtmlCSS, kSetOnly),
        TextKey("HtmlCode", &ZelSettings::HtmlCode, kSetOnly),
        {"htmlImgScale", [](C& c, const CString& v) { c.m_set.htmlImgScale = StringToDouble(v); }, nullptr},
        FlagKey("usePDF2", &ZelSettings::usePDF2, kSetAndGet, TRUE),
        IntKey("htmlTableWidth", &ZelSettings::htmlTableWidth, kSetOnly),
        FlagKey("useTobeCSV", &ZelSettings::useTobeCSV, kSetAndGet, FALSE),
        IntKey("ADOCommandTimeout", &ZelSettings::ADOCommandTimeout, kSetAndGet),
        IntKey("Server.RequestTimeLimit", &ZelSettings::ServerRequestTimeLimit, kSetAndGet),
        IntKey("DataStream.MaxBytes", &ZelSettings::DataStreamMaxBytes, kSetAndGet),
        IntKey("DataStream.MaxRows", &ZelSettings::DataStreamMaxRows, kSetAndGet),
        {"JobTimeLimit",
         [](C& c, const CString& v) {
             c.m_set.JobTimeLimit = std::max(StringToInt(v), 0);
             c.m_jobs.SetTimeLimit(std::chrono::seconds(c.m_set.JobTimeLimit));
         },
         [](C& c) { return IntToString(c.m_set.JobTimeLimit); }},
        {"scaleUnit",
         [](C& c, const CString& v) {
             c.m_set.scaleUnit = StringToInt(v);
             if ((c.m_set.scaleUnit == 10 || c.m_set.scaleUnit == 20) && c.m_pToolBar)
                 c.m_pToolBar->RefillZoomList();
         },
         [](C& c) { return IntToString(c.m_set.scaleUnit); }},
        FlagKey("isRuntimeTable", &ZelSettings::isRuntimeTable, kSetAndGet, FALSE),
        // plug-in mode
        {"isPlugin",
         [](C& c, const CString& v) {
             c.m_set.isPlugin = Flag(v);
             if (c.m_set.isPlugin)
                 c.ApplyInvisibleToolbar(c.m_run.invisibletoolbar);
         },
         nullptr},
        FlagKey("isPluginAsync", &ZelSettings::isPluginAsync, kSetOnly),
        TextKey("PluginCookie", &ZelSettings::PluginCookie, kSetOnly),
        TextKey("PluginScript", &ZelSettings::PluginScript, kSetOnly),
        TextKey("PluginWebPage", &ZelSettings::PluginWebPage, kSetOnly),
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
        TextKey("paramType", &ZelRunValues::paramType, kSetOnly, CString("00")),
        TextKey("printerTrayName", &ZelRunValues::printerTrayName, kSetOnly, CString()),
        IntKey("PrintPagesPerSheet", &ZelRunValues::PrintPagesPerSheet, kSetAndGet, 1),
        IntKey("PrintOrder", &ZelRunValues::PrintOrder, kSetAndGet, 0),
        TextKey("DocTitle", &ZelRunValues::DocTitle, kSetOnly, CString()),
        FlagKey("ShowDocList", &ZelRunValues::ShowDocList, kSetOnly, FALSE),
        FlagKey("Print.isCollate", &ZelSettings::PrintIsCollate, kSetOnly, TRUE),
        FlagKey("Print.Dialog.Copies.Enabled", &ZelSettings::PrintDialogCopiesEnabled, kSetOnly, TRUE),
        FlagKey("Print.Dialog.Collate.Enabled", &ZelSettings::PrintDialogCollateEnabled, kSetOnly, TRUE),
        FlagKey("Print.Dialog.Range.Enabled", &ZelSettings::PrintDialogRangeEnabled, kSetOnly, TRUE),
        FlagKey("Print.Dialog.Margin.Enabled", &ZelSettings::PrintDialogMarginEnabled, kSetOnly, TRUE),
        FlagKey("Print.Dialog.Properties.Enabled", &ZelSettings::PrintDialogPropertiesEnabled, kSetOnly, TRUE),
        FlagKey("Print.Dialog.Papersize.Enabled", &ZelSettings::PrintDialogPapersizeEnabled, kSetOnly, TRUE),
        TextKey("Export.HML.TextWrap", &ZelSettings::ExportHMLTextWrap, kSetOnly, CString("InFrontOfText")),
        TextKey("Export.HML.DefaultExtension", &ZelSettings::ExportHMLDefaultExtension, kSetOnly, CString("hml")),
        FlagKey("Export.HML.TableMerge", &ZelSettings::ExportHMLTableMerge, kSetOnly, TRUE),
        FlagKey("Export.HML.TableProtect", &ZelSettings::ExportHMLTableProtect, kSetOnly, FALSE),
        TextKey("Export.Type", &ZelSettings::ExportType, kSetOnly, CString()),
        TextKey("Export.Data.DateFormat", &ZelSettings::ExportDataDateFormat, kSetOnly, CString()),
        TextKey("Export.Image.DefaultExtension", &ZelSettings::ExportImageDefaultExtension, kSetOnly, CString("jpg")),
        TextKey("Export.Image.CompressionType", &ZelSettings::ExportImageCompressionType, kSetOnly),
        FlagKey("Export.Image.TiffPerPage", &ZelSettings::ExportImageTiffPerPage, kSetOnly, FALSE),
        IntKey("browserDS", &ZelSettings::browserDS, kSetOnly, 1),
        TextKey("Session", &ZelSettings::Session, kSetOnly),
        TextKey("SessionID", &ZelSettings::SessionID, kSetOnly),
        {"ImageCacheSize",
         [](C& c, const CString& v) {
             int n = StringToInt(v);
             if (n > 0)
                 c.m_runData.ImageCache().SetCapacity(n);
         },
         nullptr},
        {"Language", [](C& c, const CString& v) { c.SwitchLanguage(v); }, nullptr},
        FlagKey("FastMode", &ZelSettings::FastMode, kSetOnly, FALSE),
        FlagKey("isDnsLookup", &ZelSettings::isDnsLookup, kSetOnly, FALSE),
        FlagKey("docxTableFixed", &ZelSettings::docxTableFixed, kSetOnly, TRUE),
        IntKey("Print.FromIndex", &ZelSettings::PrintFromIndex, kSetAndGet),
        IntKey("Print.ToIndex", &ZelSettings::PrintToIndex, kSetAndGet),
        // read only
        {"printStatus", nullptr, [](C& c) { return IntToString(c.m_run.printStatus); }},
        {"retrieveStatus", nullptr, [](C& c) { return IntToString(c.m_run.retrieveStatus); }},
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
             ControlEngineContext context(c);
             return FlagText(GetEngineServices().viewer->IsNoPageExportable(context));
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

const std::vector<ControlSettingKey>& CZelViewerXCtrl::GetSettingKeys() {
    static const std::vector<ControlSettingKey> keys = BuildSettingKeys();
    return keys;
}

const std::vector<std::string>& CZelViewerXCtrl::GetSettableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ControlProperty& property : GetPropertyTable())
            n.emplace_back(property.name);
        for (const auto& k : GetSettingKeys())
            if (k.set)
                n.emplace_back(k.name);
        return n;
    }();
    return names;
}

const ControlSettingKey* CZelViewerXCtrl::FindSettingKey(const CString& name, bool forSet) {
    for (const auto& k : GetSettingKeys()) {
        if ((forSet ? static_cast<bool>(k.set) : static_cast<bool>(k.get)) &&
            name.CompareNoCase(CString(k.name)) == 0)
            return &k;
    }
    return nullptr;
}

void CZelViewerXCtrl::ExchangeSettings(CPropExchange& px) {
    for (const auto& k : GetSettingKeys())
        if (k.exchange)
            k.exchange(*this, px);
}

void CZelViewerXCtrl::SetVariable(const CString& key, const CString& value) {
    WaitForPendingThreads();
    if (const ControlSettingKey* k = FindSettingKey(key, true))
        k->set(*this, value);
}

CString CZelViewerXCtrl::GetVariable(const CString& key) {
    const ControlSettingKey* k = FindSettingKey(key, false);
    return k ? k->get(*this) : CString("NULL");
}

void CZelViewerXCtrl::SwitchLanguage(const CString& value) {
    CString code = value.CompareNoCase(CString("KR")) == 0   ? CString("KR")
                   : value.CompareNoCase(CString("ES")) == 0 ? CString("ES")
                                                             : CString("US");
    if (code == m_pLocalizedTexts->GetLanguage())
        return;
    m_pLocalizedTexts->SetLanguage(code);
    LoadToolbarTexts();
}

void CZelViewerXCtrl::LoadToolbarTexts() {
    static const std::pair<int, const char*> kToolbarTexts[15] = {
        {10101, "Export File"},   {10102, "Print"},       {10103, "Print Setup"}, {10104, "First Page"},
        {10105, "Previous Page"}, {10106, "Next Page"},   {10107, "Last Page"},   {10108, "Zoom In"},
        {10109, "Zoom Out"},      {10110, "Full Screen"}, {10111, "Margin"},      {10112, "Refresh"},
        {10125, "Show List"},     {10113, "Exit"},        {10126, "Search"},
    };
    for (int i = 0; i < 15; ++i)
        m_toolbarTexts[i] =
            m_pLocalizedTexts->Label(kToolbarTexts[i].first, CString(kToolbarTexts[i].second));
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
