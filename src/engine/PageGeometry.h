#pragma once
// The page of a report form as the exporters and the printer place it.

class CReportForm;

// Page geometry in report units, turned for the orientation.
struct ExportGeometry {
    double pageWidth = 0;
    double pageHeight = 0;
    double printableWidth = 0;
    double printableHeight = 0;
    double leftMargin = 0;
    double topMargin = 0;
};

// The geometry of the form's page setup times the scale; width and height
// swap unless the orientation is "Portrait" (any case). All 0 without a
// page setup.
ExportGeometry GeometryOfForm(const CReportForm& form, double scale);
