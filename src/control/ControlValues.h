#pragma once
// The value groups of the control: what its properties hold, the working
// copies the engine reads, the defaults of run-time items and the settings
// without a property of their own.

#include "platform/Collections.h"
#include "platform/WinTypes.h"

// The values bound to the 57 dispatch properties, in dispatch order: what a
// property get returns and what the page parameters load and save.
struct ZelPropertyValues {
    CString fileURL, servletURL1, servletURL2, jrfFileDir, jrfFileName, datasource, execType, scale, resource,
        invisibletoolbar, backgroundtoolbar, rowdim, coldim;
    BOOL margin = 0, progress = 0, toolbar = 0, IsDeflater = 0, UtfData = 0, popupmenu = 0, IsUnicode = 0,
         imagecache = 0;
    CString fontElement, servletRootURL;
    BOOL ServletParams = 0;
    CString copyfonts, background, exportFileName;
    double exportDS = 0.0;
    int initPage = 0;
    CString invisibleexporttypes;
    BOOL IsZRF = 0;
    // As a new control starts them: one copy, no offsets.
    int printcopies = 1, printleftmargin = -1, printtopmargin = -1;
    BOOL IsEncrypt = 0;
    CString ZelServerURL, BarcodePosition, CDPosition, DocName, PageNames;
    BOOL IsDRM = 0;
    CString ReportID;
    BOOL PrintMarginRevision = 0;
    int printsetmode = 1;
    CString ReportTitle;
    BOOL PrintAutoFit = 0, FontRevision = 0;
    CString PrintDataType, printname, printpapersize;
    BOOL BarcodeTransparent = 0, IsTableMerge = 0;
    int exportsetmode = 0;
    BOOL IsMultiReport = 0;
    int MultiCount = 0;
    BOOL isLocalFile = 0, isLocalData = 0;
};

// The working copies the engine reads (run values), in the control's order.
struct ZelRunValues {
    BOOL isLocalFile = 0, isLocalData = 0, isApp = 0;
    CString fileURL, servletURL1, servletURL2, servletRootURL, jrfFileDir, jrfFileName;
    CString reportFileList; // the report files of a multi-report run
    CString datasource, execType, exportFileName;
    double exportDS = -1.0;
    BOOL UtfData = 0, IsZRF = 0, IsMultiReport = 0;
    int MultiCount = 1;
    BOOL isMultiReportPaging = 0, multiReportImageCache = 0, IsDeflater = 0, IsEncrypt = 0, IsEncrypt64 = 0,
         progress = 0;
    int scale = 0;
    BOOL margin = 0, toolbar = 0;
    CString resource, invisibletoolbar, backgroundtoolbar, background, rowdim, coldim;
    BOOL popupmenu = 0, IsUnicode = 0, ServletParams = 0, imagecache = 0;
    CString arg; // the argument text of setArg
    CString fontElement;
    int initPage = 0;
    int printcopies = 1, printleftmargin = -1, printtopmargin = -1, PrintPagesPerSheet = 1, PrintOrder = 0;
    BOOL PrintMarginRevision = 0, isScriptPrint = 0, PrintAutoFit = 0, isPrintRotation = 0;
    int PrintDelayTime = 0;
    CString PrintDataType, printpapersize;
    BOOL printMsg = 1;
    CString DefHangulFontName;
    BOOL UsePrinterSet = 0, UsePrinterFont = 0;
    int printsetmode = 1, exportsetmode = 0;
    CString ReportTitle, DocTitle;
    BOOL ShowDocList = 0;
    CString ZelServerURL;
    CString paramType = CString("00");
    CString printerTrayName;
    int printStatus = 0;
    // Why the last print failed, where the print knows it; empty otherwise.
    CString printError;
    // How the last retrieve ended: 0 with a report or document to show, 1 without.
    int retrieveStatus = 0;
    // How the last export job ended: 0 when it wrote its file, 1 when it
    // did not; exportError says why not, as far as the job knows.
    int exportStatus = 0;
    CString exportError;
    CString exportFilePath;
    BOOL IsTableMerge = 0;
    CString invisibleexporttypes;
    BOOL FontRevision = 0;
    CString printname;
    BOOL BarcodeTransparent = 0;
};

// Defaults given to the items a host adds at run time.
struct ZelItemDefaults {
    COLORREF foreground = 0;
    COLORREF background = 0xFFFFFF;
    BOOL transparent = 1;
    int colspan = 1, rowspan = 1;
    int margin = 0, leftmargin = 0, topmargin = 0, rightmargin = 0, bottommargin = 0, linespace = 0;
    int autofont = 0;
    BOOL merge = 0;
    CMap<CString, CString> borderSettings; // "leftBorderStyle" -> value
    CMap<CString, CString> exprSettings;   // "leftBorderStyle", "value", ... -> expression
};

// The settings without a property of their own (keys of the runtime
// settings and the page parameters).
struct ZelSettings {
    // client data
    CString ClientType, NexacroDatasetInfos, NexacroDesignData, NexacroRuntimeData;
    int TRRecordCountLength = 5;
    // viewer, preview and diagnostics
    BOOL printViewerControl = 0, preserveDigit = 0, debug = 0, isLog = 0;
    CString sheetName = CString("Sheet");
    BOOL MaZrfPreview = 0;
    CString issueNumber;
    BOOL issueHistory = 0, saveZrf = 0, isBase64 = 0, isPreviewThread = 0, ExportAsOrgImage = 0,
         ScrollPage = 0, isPreviewMode = 0;
    CString VersionFileUrl;
    BOOL ApplyReportOption = 0, isNewProtocol = 0, isDnsLookup = 0, FastMode = 0, isRuntimeTable = 0;
    int browserDS = 1;
    int FreezeRowPos = 0, FreezeColumnPos = 0;
    BOOL IsPageScrollTop = 0;
    int ViewerBorderStyle = 1;
    COLORREF ViewerBorderColor = 0;
    BOOL ViewerBorderColorSet = 0;
    COLORREF PreviewBorderColor = 0;
    BOOL PreviewBorderColorSet = 0;
    BOOL PreviewIsMultiPageView = 0, PreviewIsSearchable = 0, ViewerIsRunThread = 0;
    BOOL includeImage = 0, includeImageUrl = 0;
    int scaleUnit = 10;
    // printing
    BOOL PrintIsCollate = 1;
    BOOL PrintDialogCopiesEnabled = 1, PrintDialogCollateEnabled = 1, PrintDialogRangeEnabled = 1,
         PrintDialogMarginEnabled = 1, PrintDialogPropertiesEnabled = 1, PrintDialogPapersizeEnabled = 1;
    int PrintFromIndex = 0, PrintToIndex = 0;
    CString PrintPrinterName, PrintPaperSize = CString("A4"), PrintCurrentPrinterName, PrintCurrentPaperSize;
    // export
    BOOL ExcelIgnorePaging = 0, ExcelAdjustPage = 1, ExcelSkipMasterItem = 0, ExcelExportLineItem = 0,
         ExcelOrgFontSize = 0, ExcelSheetPerPage = 0, ExcelSheetPerMasterPage = 0, ExcelSheetPerReport = 0,
         ExcelOrgItemType = 0;
    int ExcelSheetPerPageCount = 100;
    CString ExcelPrintPaperSize;
    int ExcelPrintfitWidth = 0, ExcelPrintfitHeight = 0;
    BOOL ExcelCurrentAdjustPage = 0, ExcelCurrentIgnorePaging = 0, ExcelCurrentSkipMasterItem = 0;
    CString ExportHMLTextWrap = CString("InFrontOfText");
    BOOL ExportHMLTableMerge = 1, ExportHMLTableProtect = 0;
    CString ExportHMLDefaultExtension = CString("hml");
    CString ExportImageDefaultExtension = CString("jpg");
    CString ExportImageCompressionType;
    BOOL ExportImageTiffPerPage = 0;
    // Kept in memory only: never saved with the control's state, never logged.
    CString PDFPassword;
    BOOL PDFAllowPrinting = 1, PDFAllowModify = 1, PDFAllowCopy = 1, PDFMultiLanguage = 0;
    CString ExportType, ExportDataDateFormat;
    BOOL usePDF2 = 1, useTobeCSV = 0, docxTableFixed = 1;
    BOOL IsRuntimeHtml = 0, IsTableSkipRow = 0;
    CString HtmlCSS, HtmlCode;
    double htmlImgScale = 0.0;
    int htmlTableWidth = 0;
    int ADOCommandTimeout = -1;
    // Seconds one exchange with the report server may take (0: no limit);
    // a page stream's limit is for each next page.
    int ServerRequestTimeLimit = 300;
    // The server's data stream once inflated (MiB) and the rows it makes;
    // past these the data are refused. 0: the largest the reader takes.
    int DataStreamMaxBytes = 256;
    int DataStreamMaxRows = 2000000;
    // MiB one value of a data text may take as text; past it the value is
    // left empty with a warning. 0: no limit.
    int DataValueMaxBytes = 32;
    // Seconds a report job may run before it is stopped (0: no limit).
    int JobTimeLimit = 0;
    // plug-in mode
    BOOL isPlugin = 0, isPluginAsync = 0;
    CString PluginCookie, PluginScript, PluginWebPage, PluginDecrypt, PluginDecrypt64;
    CString Session, SessionID;
    int imageCompression = 0;
};
