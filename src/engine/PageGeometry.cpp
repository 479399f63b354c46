#include "engine/PageGeometry.h"

#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

ExportGeometry GeometryOfForm(const CReportForm& form, double scale) {
    ExportGeometry geometry;
    const CPageInfo* info = form.GetPageInfo();
    if (!info)
        return geometry;
    const bool portrait = IsPortraitOrientation(info->GetOrientation());
    geometry.pageWidth = (portrait ? info->GetDWidth() : info->GetDHeight()) * scale;
    geometry.pageHeight = (portrait ? info->GetDHeight() : info->GetDWidth()) * scale;
    geometry.printableWidth = info->GetPrintableWidth() * scale;
    geometry.printableHeight = info->GetPrintableHeight() * scale;
    geometry.leftMargin = info->GetLeftMargin() * scale;
    geometry.topMargin = info->GetTopMargin() * scale;
    return geometry;
}
