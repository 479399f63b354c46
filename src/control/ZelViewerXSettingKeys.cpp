// The keys of SetVariable and GetVariable: each converts its text as the
// property table converts the type and writes the setting, or starts the
// work of the control that the setting asks for.

#include "control/ZelViewerXSettingKeys.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "control/ControlDisplay.h"
#include "control/ControlEngineContext.h"
#include "control/ControlJobs.h"
#include "control/ControlPropertyTable.h"
#include "control/ControlRunData.h"
#include "control/ControlSettingTarget.h"
#include "control/ControlSettings.h"
#include "control/PropExchange.h"
#include "engine/EngineServices.h"
#include "supporter/Compression.h"
#include "supporter/StrUtil.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

using C = IControlSettingTarget;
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
    // The value is read as a flag (StringToBool).
    bool flag = false;
};

namespace {

enum SettingAccess : bool { kSetOnly = false, kSetAndGet = true };

ZelSettings& GroupOf(C& c, const ZelSettings*) {
    return c.GetControlSettings().Settings();
}
ZelRunValues& GroupOf(C& c, const ZelRunValues*) {
    return c.GetControlSettings().RunValues();
}
ZelItemDefaults& GroupOf(C& c, const ZelItemDefaults*) {
    return c.GetControlSettings().ItemDefaults();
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
    ControlSettingKey key = ValueKey<FlagValue>(name, member, access, pageDefault);
    key.flag = true;
    return key;
}
// A key of its own making whose value is read as a flag.
ControlSettingKey AsFlag(ControlSettingKey key) {
    key.flag = true;
    return key;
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

} // namespace

std::vector<ControlSettingKey> ZelViewerXSettingKeys::BuildKeys() {
    std::vector<ControlSettingKey> k = {
        // client data
        TextKey("ClientType", &ZelSettings::ClientType, kSetOnly),
        {"Nexacro.DatasetInfos",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().NexacroDatasetInfos = (c.GetControlSettings().RunValues().IsEncrypt64 && !v.IsEmpty()) ? DecodeTransferText(v) : v;
         },
         nullptr},
        TextKey("Nexacro.DesignData", &ZelSettings::NexacroDesignData, kSetOnly),
        {"Nexacro.RuntimeData",
         [](C& c, const CString& v) {
             CString text = (c.GetControlSettings().RunValues().IsEncrypt64 && !v.IsEmpty()) ? DecodeTransferText(v) : v;
             text.Replace(CString(u"\x1F\x03"), CString(u"\x1F"));
             c.GetControlSettings().Settings().NexacroRuntimeData = text;
         },
         nullptr},
        AsFlag({"InitData",
         [](C& c, const CString& v) {
             if (!StringToBool(v))
                 return;
             c.ClearAllRunData();
             c.RunData().ClearSecondary();
             c.RunData().DatasetTexts().reset();
             c.RunData().ReleaseAppDatasets();
             c.RunData().ReleaseXmlDatasets();
             c.GetControlSettings().Settings().NexacroDatasetInfos.Empty();
             c.GetControlSettings().Settings().NexacroDesignData.Empty();
             c.GetControlSettings().Settings().NexacroRuntimeData.Empty();
         },
         nullptr}),
        IntKey("TR.RecordCountLength", &ZelSettings::TRRecordCountLength, kSetOnly),
        AsFlag({"TR.InitMeta",
         [](C& c, const CString& v) {
             if (StringToBool(v)) {
                 c.RunData().MetaData().clear();
                 c.RunData().MetaDataColumns().clear();
             }
         },
         nullptr}),
        AsFlag({"IsEncrypt64",
         [](C& c, const CString& v) {
             c.GetControlSettings().RunValues().IsEncrypt64 = Flag(v);
             if (c.GetControlSettings().RunValues().IsEncrypt64)
                 c.GetControlSettings().RunValues().IsEncrypt = 0;
         },
         nullptr}),
        // viewer, preview and diagnostics
        FlagKey("printViewerControl", &ZelSettings::printViewerControl, kSetAndGet, FALSE),
        FlagKey("preserveDigit", &ZelSettings::preserveDigit, kSetAndGet, FALSE),
        FlagKey("debug", &ZelSettings::debug, kSetAndGet, FALSE),
        FlagKey("isLog", &ZelSettings::isLog, kSetOnly, FALSE),
        FlagKey("isMultiReportPaging", &ZelRunValues::isMultiReportPaging, kSetOnly, TRUE),
        {"sheetName", [](C& c, const CString& v) { c.GetControlSettings().Settings().sheetName = v.IsEmpty() ? CString("Sheet") : v; },
         [](C& c) { return c.GetControlSettings().Settings().sheetName; }},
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
         [](C& c, const CString& v) { c.GetControlSettings().RunValues().DefHangulFontName = v.IsEmpty() ? CString("굴림체") : v; },
         [](C& c) { return c.GetControlSettings().RunValues().DefHangulFontName; }},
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
        {"Viewer.Border.Style", [](C& c, const CString& v) { c.GetControlSettings().Settings().ViewerBorderStyle = ViewerBorderStyleCode(v); },
         nullptr},
        {"Viewer.Border.Color",
         [](C& c, const CString& v) {
             COLORREF color = 0;
             c.GetControlSettings().Settings().ViewerBorderColorSet = TryParseRgbColor(v, CString(","), color) ? TRUE : FALSE;
             c.GetControlSettings().Settings().ViewerBorderColor = color;
         },
         nullptr},
        {"Preview.Border.Color",
         [](C& c, const CString& v) {
             COLORREF color = 0;
             c.GetControlSettings().Settings().PreviewBorderColorSet = TryParseRgbColor(v, CString(","), color) ? TRUE : FALSE;
             c.GetControlSettings().Settings().PreviewBorderColor = color;
         },
         nullptr},
        FlagKey("Preview.IsMultiPageView", &ZelSettings::PreviewIsMultiPageView, kSetOnly, FALSE),
        FlagKey("Preview.IsSearchable", &ZelSettings::PreviewIsSearchable, kSetOnly, FALSE),
        FlagKey("includeImage", &ZelSettings::includeImage, kSetOnly, FALSE),
        FlagKey("includeImageUrl", &ZelSettings::includeImageUrl, kSetOnly, FALSE),
        FlagKey("Viewer.IsRunThread", &ZelSettings::ViewerIsRunThread, kSetOnly, TRUE),
        // item defaults
        {"item.foreground", [](C& c, const CString& v) { c.GetControlSettings().ItemDefaults().foreground = ParseRgbColor(v); }, nullptr},
        {"item.background", [](C& c, const CString& v) { c.GetControlSettings().ItemDefaults().background = ParseRgbColor(v); }, nullptr},
        FlagKey("item.transparent", &ZelItemDefaults::transparent, kSetOnly),
        IntKey("item.colspan", &ZelItemDefaults::colspan, kSetOnly),
        IntKey("item.rowspan", &ZelItemDefaults::rowspan, kSetOnly),
        {"item.margin",
         [](C& c, const CString& v) {
             int m = StringToInt(v);
             c.GetControlSettings().ItemDefaults().margin = c.GetControlSettings().ItemDefaults().leftmargin = c.GetControlSettings().ItemDefaults().topmargin = c.GetControlSettings().ItemDefaults().rightmargin =
                 c.GetControlSettings().ItemDefaults().bottommargin = m;
         },
         [](C& c) { return IntToString(c.GetControlSettings().ItemDefaults().margin); }},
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
        AsFlag({"Excel.SheetPerPage",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().ExcelSheetPerPage = Flag(v);
             if (c.GetControlSettings().Settings().ExcelSheetPerPage)
                 c.GetControlSettings().Settings().ExcelSheetPerMasterPage = c.GetControlSettings().Settings().ExcelSheetPerReport = 0;
         },
         [](C& c) { return FlagText(c.GetControlSettings().Settings().ExcelSheetPerPage); }}),
        AsFlag({"Excel.SheetPerMasterPage",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().ExcelSheetPerMasterPage = Flag(v);
             if (c.GetControlSettings().Settings().ExcelSheetPerMasterPage)
                 c.GetControlSettings().Settings().ExcelSheetPerPage = c.GetControlSettings().Settings().ExcelSheetPerReport = 0;
         },
         nullptr}),
        AsFlag({"Excel.SheetPerReport",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().ExcelSheetPerReport = Flag(v);
             if (c.GetControlSettings().Settings().ExcelSheetPerReport)
                 c.GetControlSettings().Settings().ExcelSheetPerPage = c.GetControlSettings().Settings().ExcelSheetPerMasterPage = 0;
         },
         nullptr}),
        {"Excel.SheetPerPageCount",
         [](C& c, const CString& v) {
             int n = StringToInt(v);
             c.GetControlSettings().Settings().ExcelSheetPerPageCount = n < 1 ? 100 : n;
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
        {"htmlImgScale", [](C& c, const CString& v) { c.GetControlSettings().Settings().htmlImgScale = StringToDouble(v); }, nullptr},
        FlagKey("usePDF2", &ZelSettings::usePDF2, kSetAndGet, TRUE),
        IntKey("htmlTableWidth", &ZelSettings::htmlTableWidth, kSetOnly),
        FlagKey("useTobeCSV", &ZelSettings::useTobeCSV, kSetAndGet, FALSE),
        IntKey("ADOCommandTimeout", &ZelSettings::ADOCommandTimeout, kSetAndGet),
        IntKey("Server.RequestTimeLimit", &ZelSettings::ServerRequestTimeLimit, kSetAndGet),
        IntKey("DataStream.MaxBytes", &ZelSettings::DataStreamMaxBytes, kSetAndGet),
        IntKey("DataStream.MaxRows", &ZelSettings::DataStreamMaxRows, kSetAndGet),
        IntKey("DataValue.MaxBytes", &ZelSettings::DataValueMaxBytes, kSetAndGet),
        {"JobTimeLimit",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().JobTimeLimit = std::max(StringToInt(v), 0);
             c.GetJobs().SetTimeLimit(std::chrono::seconds(c.GetControlSettings().Settings().JobTimeLimit));
         },
         [](C& c) { return IntToString(c.GetControlSettings().Settings().JobTimeLimit); }},
        {"scaleUnit",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().scaleUnit = StringToInt(v);
             if ((c.GetControlSettings().Settings().scaleUnit == 10 || c.GetControlSettings().Settings().scaleUnit == 20) && c.GetDisplay().ToolBar().get())
                 c.GetDisplay().ToolBar().get()->RefillZoomList();
         },
         [](C& c) { return IntToString(c.GetControlSettings().Settings().scaleUnit); }},
        FlagKey("isRuntimeTable", &ZelSettings::isRuntimeTable, kSetAndGet, FALSE),
        // plug-in mode
        AsFlag({"isPlugin",
         [](C& c, const CString& v) {
             c.GetControlSettings().Settings().isPlugin = Flag(v);
             if (c.GetControlSettings().Settings().isPlugin)
                 c.ApplyInvisibleToolbar(c.GetControlSettings().RunValues().invisibletoolbar);
         },
         nullptr}),
        FlagKey("isPluginAsync", &ZelSettings::isPluginAsync, kSetOnly),
        TextKey("PluginCookie", &ZelSettings::PluginCookie, kSetOnly),
        TextKey("PluginScript", &ZelSettings::PluginScript, kSetOnly),
        TextKey("PluginWebPage", &ZelSettings::PluginWebPage, kSetOnly),
        {"PluginIsEncrypt", [](C& c, const CString&) { c.DecodeLocations(&InflateEscapedText); }, nullptr},
        {"PluginIsEncrypt64", [](C& c, const CString&) { c.DecodeLocations(&DecodeTransferText); }, nullptr},
        {"PluginDecrypt", [](C& c, const CString& v) { c.GetControlSettings().Settings().PluginDecrypt = InflateEscapedText(v); }, nullptr},
        {"PluginDecrypt64", [](C& c, const CString& v) { c.GetControlSettings().Settings().PluginDecrypt64 = DecodeTransferText(v); },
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
                 c.RunData().ImageCache().SetCapacity(n);
         },
         nullptr},
        {"Language", [](C& c, const CString& v) { c.SwitchLanguage(v); }, nullptr},
        FlagKey("FastMode", &ZelSettings::FastMode, kSetOnly, FALSE),
        FlagKey("isDnsLookup", &ZelSettings::isDnsLookup, kSetOnly, FALSE),
        FlagKey("docxTableFixed", &ZelSettings::docxTableFixed, kSetOnly, TRUE),
        IntKey("Print.FromIndex", &ZelSettings::PrintFromIndex, kSetAndGet),
        IntKey("Print.ToIndex", &ZelSettings::PrintToIndex, kSetAndGet),
        // read only
        {"printStatus", nullptr, [](C& c) { return IntToString(c.GetControlSettings().RunValues().printStatus); }},
        {"retrieveStatus", nullptr, [](C& c) { return IntToString(c.GetControlSettings().RunValues().retrieveStatus); }},
        // Why the last retrieve failed, and the warnings it gave (one a line).
        {"retrieveError", nullptr, [](C& c) { return c.GetControlSettings().RunValues().retrieveStatus != 0 ? c.RunData().LastRetrieve().Reason() : CString(); }},
        {"retrieveWarnings", nullptr, [](C& c) { return c.RunData().LastRetrieve().Warnings(); }},
        {"printError", nullptr, [](C& c) { return c.GetControlSettings().RunValues().printError; }},
        {"exportStatus", nullptr, [](C& c) { return IntToString(c.GetControlSettings().RunValues().exportStatus); }},
        {"exportError", nullptr, [](C& c) { return c.GetControlSettings().RunValues().exportError; }},
        {"exportFilePath", nullptr, [](C& c) { return c.GetControlSettings().RunValues().exportFilePath; }},
        {"Print.PrinterName", nullptr, [](C& c) { return c.GetControlSettings().Settings().PrintPrinterName; }},
        {"Print.PaperSize", nullptr, [](C& c) { return c.GetControlSettings().Settings().PrintPaperSize; }},
        {"Print.CurrentPrinterName", nullptr, [](C& c) { return c.GetControlSettings().Settings().PrintCurrentPrinterName; }},
        {"Print.CurrentPaperSize", nullptr, [](C& c) { return c.GetControlSettings().Settings().PrintCurrentPaperSize; }},
        {"Print.PrinterList", nullptr,
         [](C& c) {
             CStringArray names;
             c.Services().viewer->EnumeratePrinterNames(names);
             CString joined;
             for (int i = 0; i < names.GetSize(); ++i)
                 joined += (i ? CString("|") : CString()) + names[i];
             return joined;
         }},
        {"Print.DefaultPrinterName", nullptr, [](C& c) { return c.Services().viewer->GetDefaultPrinterName(); }},
        {"isEnableNoPage", nullptr,
         [](C& c) {
             if (c.GetControlSettings().RunValues().IsZRF || !c.GetReportForm())
                 return FlagText(FALSE);
             ControlEngineContext context(c.EngineParts());
             return FlagText(c.Services().viewer->IsNoPageExportable(context));
         }},
        {"Excel.CurrentAdjustPage", nullptr, [](C& c) { return FlagText(c.GetControlSettings().Settings().ExcelCurrentAdjustPage); }},
        {"Excel.CurrentIgnorePaging", nullptr, [](C& c) { return FlagText(c.GetControlSettings().Settings().ExcelCurrentIgnorePaging); }},
        {"Excel.CurrentSkipMasterItem", nullptr,
         [](C& c) { return FlagText(c.GetControlSettings().Settings().ExcelCurrentSkipMasterItem); }},
    };
    // The settings that write a property's run value, from the property table.
    for (const ControlProperty& property : GetControlPropertyTable()) {
        if (!property.HasFlag(kRuntimeSetting))
            continue;
        Setter set = std::visit(
            [](const auto& slot) -> Setter {
                using Value = typename std::decay_t<decltype(slot)>::ValueType;
                return [slot](C& c, const CString& v) {
                    c.GetControlSettings().RunValues().*slot.run = Value::FromSetting(v);
                };
            },
            property.slot);
        ControlSettingKey key{property.name, std::move(set), nullptr};
        key.flag = property.GetDispType() == DispType::Bool;
        k.push_back(std::move(key));
    }
    // The 24 border settings and 18 border expressions of new items.
    static std::deque<std::string> names; // stable storage of the generated key names
    for (const char* b : kBorderKeys) {
        names.push_back(std::string("item.") + b);
        CString name(b);
        k.push_back({names.back().c_str(),
                     [name](C& c, const CString& v) {
                         c.GetControlSettings().ItemDefaults().borderSettings[name] = v;
                     },
                     nullptr});
    }
    for (const char* b : kBorderExprKeys) {
        names.push_back(std::string("item.") + b + "Expr");
        CString name(b);
        k.push_back(
            {names.back().c_str(),
             [name](C& c, const CString& v) { c.GetControlSettings().ItemDefaults().exprSettings[name] = v; },
             nullptr});
    }
    for (const auto& [key, stored] : kItemExprKeys) {
        CString name(stored);
        k.push_back(
            {key,
             [name](C& c, const CString& v) { c.GetControlSettings().ItemDefaults().exprSettings[name] = v; },
             nullptr});
    }
    return k;
}

const std::vector<ControlSettingKey>& ZelViewerXSettingKeys::Keys() {
    static const std::vector<ControlSettingKey> keys = BuildKeys();
    return keys;
}

std::vector<std::string> ZelViewerXSettingKeys::SettableKeyNames() {
    std::vector<std::string> names;
    for (const auto& k : Keys())
        if (k.set)
            names.emplace_back(k.name);
    return names;
}

std::vector<std::string> ZelViewerXSettingKeys::FlagKeyNames() {
    std::vector<std::string> names;
    for (const auto& k : Keys())
        if (k.set && k.flag)
            names.emplace_back(k.name);
    return names;
}

const ControlSettingKey* ZelViewerXSettingKeys::FindKey(const CString& name, bool forSet) {
    for (const auto& k : Keys()) {
        if ((forSet ? static_cast<bool>(k.set) : static_cast<bool>(k.get)) &&
            name.CompareNoCase(CString(k.name)) == 0)
            return &k;
    }
    return nullptr;
}

void ZelViewerXSettingKeys::ExchangeKeys(IControlSettingTarget& control, CPropExchange& px) {
    for (const auto& k : Keys())
        if (k.exchange)
            k.exchange(control, px);
}

void ZelViewerXSettingKeys::SetKey(IControlSettingTarget& control, const CString& key, const CString& value) {
    if (const ControlSettingKey* k = FindKey(key, true))
        k->set(control, value);
}

CString ZelViewerXSettingKeys::GetKey(IControlSettingTarget& control, const CString& key) {
    const ControlSettingKey* k = FindKey(key, false);
    return k ? k->get(control) : CString("NULL");
}

int ViewerBorderStyleCode(const CString& value) {
    if (value.CompareNoCase(CString("none")) == 0)
        return 0;
    if (value.CompareNoCase(CString("static")) == 0)
        return 2;
    return 1; // "bevel" and anything else
}
