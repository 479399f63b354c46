#pragma once
// One print run's choices: the printer, the paper, the pages, copies and
// collation, the offset on the sheet and how many report pages share a
// sheet. The print dialog fills it, or the flow from the control's settings.

#include "platform/CString.h"
#include "platform/PrinterSystem.h"

struct PrintSettings {
    CString printerName;
    // From the printer's information; empty when no dialog was shown.
    CString driverName;
    CString portName;
    CString paperName;
    // DMPAPER_USER for a size given by width and height; -1: as the
    // printer is set.
    short paperCode = 9;
    int firstPage = 1;
    int lastPage = 1;
    int copies = 1;
    int collate = 1;
    // Offsets in millimetres; -1: none.
    double leftMargin = -1;
    double topMargin = -1;
    // Of the sheet: 1 portrait, 2 landscape.
    short orientation = 1;
    // 1, 2, 4, 6 or 8.
    int pagesPerSheet = 1;
    // 0 across the sheet (row by row), 1 down (column by column).
    int pageOrder = 0;
    // The printer's settings record; owned by whoever read it (the dialog)
    // and valid while the run lasts. Null: the printer's defaults.
    DEVMODE* devMode = nullptr;
    // A PDF file the pages go into in place of the printer (printing to a
    // file); empty: the printer.
    CString outputFile;
};

// What the control keeps for its print dialog: the choices a host script
// set or read back, and which parts of the dialog the user may change.
struct PrintDialogDefaults {
    CString printerName;
    // "Print.FromIndex", "Print.ToIndex"; 0: not set.
    int firstPage = 0;
    int lastPage = 0;
    // "Print.PaperSize".
    CString paperSize = CString("A4");
    // "Print.Dialog.*.Enabled": 0 disables that part of the dialog.
    int copiesEnabled = 1;
    int collateEnabled = 1;
    int rangeEnabled = 1;
    int marginEnabled = 1;
    int propertiesEnabled = 1;
    int paperSizeEnabled = 1;
    // "Print.CurrentPrinterName", "Print.CurrentPaperSize": the last run's.
    CString currentPrinterName;
    CString currentPaperName;
    // "Print.isCollate".
    int collate = 1;
};

// The user's last choice in the print dialog, kept by the control for its
// life as desktop programs keep a print set-up: later prints without the
// dialog print as chosen, and the dialog opens with the choice.
struct PrintSetupChoice {
    // False until the dialog was confirmed once.
    bool chosen = false;
    // "All" was chosen: every page of whatever report is printed next;
    // else the pages of the choice, as far as the report has them.
    bool allPages = true;
    // The dialog's result, without its printer settings record (the
    // dialog's own, gone with it).
    PrintSettings settings;
};
