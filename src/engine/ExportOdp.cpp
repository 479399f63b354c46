#include "engine/ExportOdp.h"

#include "engine/ReportRun.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

namespace {

const ExportFormat kOdpFormat{CString(".odp"),
                              CString("Microsoft Presentation Files(*.odp)|*.odp||"),
                              CString("Odp"),
                              CString("Odp Exporting Start.."),
                              CString("Odp Exporting finished.."),
                              CString()};

} // namespace

ExportOdp::ExportOdp(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportOpenDocument(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportOdp";
}

bool ExportOdp::Run(CString& error) {
    const CPageInfo* info = GetReport().GetPageInfo();
    OdpPageSetup setup;
    // The orientation word is compared exactly, case included.
    setup.landscape = info && info->GetOrientation() == CString("Landscape");
    setup.pageWidth = static_cast<int>(m_pageWidth);
    setup.pageHeight = static_cast<int>(m_pageHeight);
    setup.topMargin = static_cast<int>(m_topMargin);
    setup.leftMargin = static_cast<int>(m_leftMargin);
    return RunWriter(kOdpFormat, "ODP", setup, error);
}
