// The control's dispatch properties, a row each: the table's rows name the
// control's members, so they are the control's; the table's shape and the
// conversions of its value types are ControlPropertyTable's.

#include "control/ControlPropertyTable.h"
#include "control/ZelViewerXCtrl.h"

namespace {

using P = ZelPropertyValues;
using R = ZelRunValues;

PropertySlot<TextValue> Text(CString P::*value, const char* defaultValue, CString R::*run = nullptr) {
    return {value, CString(defaultValue), run};
}
PropertySlot<FlagValue> Flag(BOOL P::*value, BOOL defaultValue, BOOL R::*run = nullptr) {
    return {value, defaultValue, run};
}
PropertySlot<IntValue> Int(int P::*value, int defaultValue, int R::*run = nullptr) {
    return {value, defaultValue, run};
}
PropertySlot<RealValue> Real(double P::*value, double defaultValue, double R::*run = nullptr) {
    return {value, defaultValue, run};
}

} // namespace

const ControlPropertyTable& GetControlPropertyTable() {
    using C = CZelViewerXCtrl;
    // In dispatch order: the dispatch table lists the properties as they stand here.
    static const ControlPropertyTable table = {{
        {1, "fileURL", Text(&P::fileURL, "", &R::fileURL)},
        {2, "servletURL1", Text(&P::servletURL1, "", &R::servletURL1)},
        {3, "servletURL2", Text(&P::servletURL2, "", &R::servletURL2)},
        {4, "jrfFileDir", Text(&P::jrfFileDir, ""), &C::OnJrfFileDirChanged},
        {5, "jrfFileName", Text(&P::jrfFileName, "", &R::jrfFileName)},
        {6, "datasource", Text(&P::datasource, "", &R::datasource)},
        {7, "execType", Text(&P::execType, "TYPE0", &R::execType)},
        {8, "scale", Text(&P::scale, "120"), &C::OnScaleChanged},
        {9, "resource", Text(&P::resource, "", &R::resource)},
        {10, "invisibletoolbar", Text(&P::invisibletoolbar, ""), &C::OnInvisibletoolbarChanged},
        {11, "backgroundtoolbar", Text(&P::backgroundtoolbar, "255,255,255", &R::backgroundtoolbar)},
        {12, "rowdim", Text(&P::rowdim, "^n", &R::rowdim)},
        {13, "coldim", Text(&P::coldim, "^t", &R::coldim)},
        {14, "margin", Flag(&P::margin, TRUE, &R::margin)},
        {15, "progress", Flag(&P::progress, TRUE, &R::progress)},
        {16, "toolbar", Flag(&P::toolbar, TRUE), &C::OnToolbarChanged},
        {17, "IsDeflater", Flag(&P::IsDeflater, FALSE, &R::IsDeflater)},
        {18, "UtfData", Flag(&P::UtfData, FALSE, &R::UtfData), nullptr, kPageParam, "utfData"},
        {19, "popupmenu", Flag(&P::popupmenu, FALSE, &R::popupmenu)},
        {20, "IsUnicode", Flag(&P::IsUnicode, FALSE, &R::IsUnicode)},
        {21, "imagecache", Flag(&P::imagecache, FALSE, &R::imagecache), nullptr, kRuntimeSetting},
        {22, "fontElement", Text(&P::fontElement, "", &R::fontElement)},
        {23, "servletRootURL", Text(&P::servletRootURL, "", &R::servletRootURL)},
        {24, "ServletParams", Flag(&P::ServletParams, FALSE), &C::OnServletParamsChanged},
        {25, "copyfonts", Text(&P::copyfonts, ""), &C::OnCopyfontsChanged},
        {26, "background", Text(&P::background, "255,255,255", &R::background)},
        {27, "exportFileName", Text(&P::exportFileName, "", &R::exportFileName), &C::OnExportFileNameChanged,
         kNoPageParam | kRuntimeSetting},
        {28, "exportDS", Real(&P::exportDS, -1.0), &C::OnExportDSChanged},
        {29, "initPage", Int(&P::initPage, 1), &C::OnInitPageChanged},
        {30, "invisibleexporttypes", Text(&P::invisibleexporttypes, ""), &C::OnInvisibleexporttypesChanged},
        {31, "IsZRF", Flag(&P::IsZRF, FALSE), &C::OnIsZRFChanged},
        {32, "printcopies", Int(&P::printcopies, 1, &R::printcopies), &C::OnPrintcopiesChanged,
         kRuntimeSetting},
        {33, "printleftmargin", Int(&P::printleftmargin, -1, &R::printleftmargin), nullptr, kRuntimeSetting},
        {34, "printtopmargin", Int(&P::printtopmargin, -1, &R::printtopmargin), nullptr, kRuntimeSetting},
        {35, "IsEncrypt", Flag(&P::IsEncrypt, FALSE, &R::IsEncrypt)},
        {36, "ZelServerURL", Text(&P::ZelServerURL, "", &R::ZelServerURL)},
        {37, "BarcodePosition", Text(&P::BarcodePosition, ""), &C::OnStoredOnlyChanged, kNoPageParam},
        {38, "CDPosition", Text(&P::CDPosition, ""), &C::OnStoredOnlyChanged, kNoPageParam},
        {39, "DocName", Text(&P::DocName, ""), &C::OnStoredOnlyChanged, kNoPageParam},
        {40, "PageNames", Text(&P::PageNames, ""), &C::OnStoredOnlyChanged, kNoPageParam},
        {41, "IsDRM", Flag(&P::IsDRM, FALSE), &C::OnStoredOnlyChanged},
        {42, "ReportID", Text(&P::ReportID, ""), &C::OnStoredOnlyChanged, kPageParamNoDefault},
        {43, "PrintMarginRevision", Flag(&P::PrintMarginRevision, TRUE, &R::PrintMarginRevision), nullptr,
         kRuntimeSetting},
        {44, "printsetmode", Int(&P::printsetmode, 1, &R::printsetmode), nullptr, kRuntimeSetting},
        {45, "ReportTitle", Text(&P::ReportTitle, "", &R::ReportTitle)},
        {46, "PrintAutoFit", Flag(&P::PrintAutoFit, TRUE, &R::PrintAutoFit), nullptr, kRuntimeSetting},
        {47, "FontRevision", Flag(&P::FontRevision, TRUE), &C::OnFontRevisionChanged},
        {48, "PrintDataType", Text(&P::PrintDataType, "Default", &R::PrintDataType), nullptr,
         kRuntimeSetting},
        {49, "printname", Text(&P::printname, "", &R::printname), nullptr, kRuntimeSetting},
        {50, "printpapersize", Text(&P::printpapersize, "", &R::printpapersize), nullptr, kRuntimeSetting},
        {51, "BarcodeTransparent", Flag(&P::BarcodeTransparent, TRUE), &C::OnStoredOnlyChanged},
        {52, "IsTableMerge", Flag(&P::IsTableMerge, TRUE, &R::IsTableMerge), nullptr, kPageParam,
         "isTableMerge"},
        {53, "exportsetmode", Int(&P::exportsetmode, 1, &R::exportsetmode)},
        {54, "IsMultiReport", Flag(&P::IsMultiReport, FALSE, &R::IsMultiReport)},
        {55, "MultiCount", Int(&P::MultiCount, 1, &R::MultiCount)},
        {56, "isLocalFile", Flag(&P::isLocalFile, FALSE, &R::isLocalFile)},
        {57, "isLocalData", Flag(&P::isLocalData, FALSE, &R::isLocalData)},
    }};
    return table;
}
