// The page parameters: every key the control reads from its host's
// parameter bag, and the steps that follow the reading.

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "control/ControlTextHelpers.h"
#include "control/PropExchange.h"
#include "control/ZelViewerXCtrl.h"
#include "control/ZelViewerXSettingKeys.h"
#include "platform/Notifier.h"
#include "supporter/Compression.h"
#include "supporter/ErrorText.h"
#include "supporter/ValueConvert.h"

namespace {

CString HostProgramPath() {
    char buf[1024];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? CString::FromUtf8(std::string(buf, static_cast<size_t>(n))) : CString();
}

CString CurrentDirectory() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? CString() : CString::FromUtf8(cwd);
}

} // namespace

void CZelViewerXCtrl::DoPropExchange(CPropExchange& px) {
    const bool loading = px.IsLoading();
    ZelPropertyValues& p = m_settings.Properties();
    ZelRunValues& r = m_settings.RunValues();
    ZelSettings& s = m_settings.Settings();

    // Host rules: in a browser host only the first exchange reads the keys.
    if (loading) {
        CString host = HostProgramPath();
        if (host.Find(CString("iexplore.exe")) >= 0) {
            if (m_settings.ParametersLoaded())
                return;
            m_settings.ParametersLoaded() = TRUE;
        }
        px.TextNoDefault("execType", p.execType);
        if (host.Find(CString("/nexacro.exe")) >= 0 && p.execType.IsEmpty()) {
            p.execType = r.execType = CString("TYPE0");
            if (m_settings.ParametersLoaded())
                return;
            m_settings.ParametersLoaded() = TRUE;
        }
    }

    // The properties' page parameters, from the property table.
    for (const ControlProperty& property : GetControlPropertyTable()) {
        if (property.HasFlag(kNoPageParam))
            continue;
        const bool withDefault = !property.HasFlag(kPageParamNoDefault);
        std::visit(
            [&](const auto& slot) {
                using Value = typename std::decay_t<decltype(slot)>::ValueType;
                Value::Exchange(px, property.name, p.*slot.value, slot.defaultValue, withDefault);
            },
            property.slot);
    }
    // The settings that are page parameters too, from the runtime settings' keys.
    ZelViewerXSettingKeys::ExchangeKeys(*this, px);
    // The settings whose page parameter is read differently from their
    // runtime setting, or that have no runtime setting.
    px.Bool("IsEncrypt64", r.IsEncrypt64, FALSE);
    px.Bool("isScriptPrint", r.isScriptPrint, FALSE);
    px.Text("sheetName", s.sheetName, CString("Sheet"));
    px.Text("DefHangulFontName", r.DefHangulFontName, CString("굴림체"));
    px.Bool("Excel.SheetPerPage", s.ExcelSheetPerPage, FALSE);
    px.Bool("Excel.SheetPerMasterPage", s.ExcelSheetPerMasterPage, FALSE);
    if (loading && s.ExcelSheetPerMasterPage)
        s.ExcelSheetPerPage = FALSE;
    px.Bool("Excel.SheetPerReport", s.ExcelSheetPerReport, FALSE);
    if (loading && s.ExcelSheetPerReport)
        s.ExcelSheetPerPage = s.ExcelSheetPerMasterPage = FALSE;
    px.Int("Excel.SheetPerPageCount", s.ExcelSheetPerPageCount, 100);
    if (loading && s.ExcelSheetPerPageCount < 1)
        s.ExcelSheetPerPageCount = 100;
    // The PDF password is read but never written back with the saved state.
    if (loading)
        px.Text("PDF.Password", s.PDFPassword, CString());
    if (loading) {
        CString languageFonts;
        px.Text("LanguageFontName", languageFonts, CString());
        SetLanguageFonts(languageFonts);
    }
    px.Int("scaleUnit", s.scaleUnit, 20);
    if (loading) {
        CString style, viewerColor, previewColor;
        px.Text("Viewer.Border.Style", style, CString());
        s.ViewerBorderStyle = ViewerBorderStyleCode(style);
        px.Text("Viewer.Border.Color", viewerColor, CString());
        COLORREF color = 0;
        s.ViewerBorderColorSet = TryParseRgbColor(viewerColor, CString(","), color) ? TRUE : FALSE;
        s.ViewerBorderColor = color;
        px.Text("Preview.Border.Color", previewColor, CString());
        color = 0;
        s.PreviewBorderColorSet = TryParseRgbColor(previewColor, CString(","), color) ? TRUE : FALSE;
        s.PreviewBorderColor = color;
    }
    if (loading) {
        int cacheSize = -1;
        px.Int("imagecachesize", cacheSize, -1);
        if (cacheSize > 0)
            m_runData.ImageCache().SetCapacity(cacheSize);
    }

    if (!loading)
        return;

    // The server address arrives encoded like the locations.
    if (r.IsEncrypt64) {
        p.IsEncrypt = FALSE;
        p.ZelServerURL = DecodeTransferText(p.ZelServerURL);
    }
    if (p.IsEncrypt)
        p.ZelServerURL = InflateEscapedText(p.ZelServerURL);
    r.PrintDataType = p.PrintDataType;
    r.ReportTitle = p.ReportTitle;
    r.FontRevision = p.FontRevision ? 1 : 0;
    r.BarcodeTransparent = p.BarcodeTransparent ? 1 : 0;

    // Start-up directory, then the locations in their transfer form.
    m_settings.StartupDir() = CurrentDirectory();
    r.IsEncrypt = p.IsEncrypt;
    if (r.IsEncrypt || r.IsEncrypt64) {
        auto decode = r.IsEncrypt ? &InflateEscapedText : &DecodeTransferText;
        for (CString* v : {&p.fileURL, &p.servletRootURL, &p.servletURL1, &p.servletURL2, &p.jrfFileDir,
                           &p.jrfFileName, &p.datasource})
            *v = decode(*v);
    }
    r.fileURL = p.fileURL;
    r.servletRootURL = p.servletRootURL;
    r.servletURL1 = p.servletURL1;
    r.servletURL2 = p.servletURL2;
    r.execType = p.execType;
    r.isLocalFile = p.isLocalFile;
    r.isLocalData = p.isLocalData;
    r.jrfFileName = p.jrfFileName;
    r.datasource = p.datasource;
    if (s.debug)
        AfxMessageBox(FormatError(CString("ZelViewerXCtl"), 1588,
                                  FormatString(CString("[jrfFileName]\t: %s"), r.jrfFileName)),
                      MB_OK);
    r.jrfFileDir = r.execType == CString("TYPE0") ? ResolveJrfFileDir(p.jrfFileDir) : p.jrfFileDir;

    r.UtfData = p.UtfData;
    r.IsDeflater = p.IsDeflater;
    r.IsUnicode = p.IsUnicode;
    r.progress = p.progress;
    if (p.scale.CompareNoCase(CString("pagewidth")) == 0)
        p.scale = CString("-9998");
    else if (p.scale.CompareNoCase(CString("wholepage")) == 0)
        p.scale = CString("-9999");
    r.scale = StringToInt(p.scale);
    r.margin = p.margin;
    r.toolbar = p.toolbar;
    r.resource = p.resource;
    r.invisibletoolbar = p.invisibletoolbar;
    r.IsZRF = p.IsZRF;
    r.IsMultiReport = p.IsMultiReport;
    r.MultiCount = p.MultiCount;
    const CString& name = r.jrfFileName;
    if (r.IsZRF && name.GetLength() >= 4 && name.Right(4).CompareNoCase(CString(".jrf")) == 0 &&
        name.Find(u',') < 0 && !r.IsMultiReport) {
        r.IsZRF = 0;
        m_display.ZrfPreview() = 1;
    } else {
        m_display.ZrfPreview() = 0;
    }
    if (r.IsZRF && !m_display.ZrfPreview())
        r.invisibletoolbar = r.invisibletoolbar + (r.invisibletoolbar.IsEmpty() ? CString() : CString(",")) +
                             CString("PRINTSET,PRINT,EXPORT,REFRESH,FULLSCREEN");
    r.ZelServerURL = p.ZelServerURL;
    if (!r.invisibletoolbar.IsEmpty())
        ApplyInvisibleToolbar(CString(r.invisibletoolbar));
    r.background = p.background;
    r.backgroundtoolbar = p.backgroundtoolbar;
    r.rowdim = ExpandDelimiterWords(p.rowdim);
    r.coldim = ExpandDelimiterWords(p.coldim);
    r.popupmenu = p.popupmenu;
    r.ServletParams = p.ServletParams;
    r.imagecache = p.imagecache;
    r.fontElement = p.fontElement;
    if (!p.copyfonts.IsEmpty())
        InstallReportFonts(p.copyfonts);
    r.initPage = p.initPage;
    r.invisibleexporttypes = p.invisibleexporttypes;
    r.printpapersize = p.printpapersize;
    r.printcopies = p.printcopies == 0 ? 1 : p.printcopies;
    if (r.PrintPagesPerSheet < 1)
        r.PrintPagesPerSheet = 1;
    if (r.PrintOrder < 0)
        r.PrintOrder = 0;
    r.printleftmargin = p.printleftmargin;
    r.printtopmargin = p.printtopmargin;
    r.PrintMarginRevision = p.PrintMarginRevision;
    r.PrintAutoFit = p.PrintAutoFit;
    r.printsetmode = p.printsetmode;
    r.exportsetmode = p.exportsetmode;
    r.exportDS = (p.exportDS < 0 && p.exportDS != -1.0) ? -1.0 : p.exportDS;
    if (!p.printname.IsEmpty())
        r.printname = p.printname;
    r.IsTableMerge = p.IsTableMerge;
}
