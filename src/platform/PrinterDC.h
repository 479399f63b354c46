#pragma once
// The printer's device context: a job on a printer of the print service (or
// a PDF file standing in for one), opened with a settings record, its pages
// started and ended one by one, and its device values (printable area,
// resolution, the sheet and the printable area's corner on it) as a printer
// gives them. Device coordinates start at the printable area's corner.
//
// The engine draws on it like on any device context; SetPageMapping puts
// the window units the page is drawn in onto the sheet. Marked as printing,
// so items that are not to be printed stay off it. Usable from a worker
// thread; one thread at a time.

#include <memory>

#include "platform/CDC.h"
#include "platform/PrinterSystem.h"

// Indexes of GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// Results of EndPage and EndDoc that name why the spooler gave up.
constexpr int SP_ERROR = -1;
constexpr int SP_OUTOFMEMORY = -5;

namespace platform {

class PrinterDC : public CDC {
public:
    PrinterDC();
    ~PrinterDC() override;

    // Opens the device for the printer with the settings (null: the
    // printer's defaults); with an output file the pages go into that PDF
    // file instead and the printer name only names the job's printer.
    // False when the printer is unknown.
    bool CreateDC(const CString& printerName, const DEVMODE* devMode, const CString& outputFile = CString());
    // Applies changed settings (paper, orientation) to the pages started
    // after this call.
    bool ResetDC(const DEVMODE& devMode);

    int GetDeviceCaps(int index) const;

    // Starts the job under the document name; above 0 on success.
    int StartDoc(const CString& documentName);
    // Starts the next page; above 0 on success.
    int StartPage();
    // Ends the page; below 0 with the spooler's reason on failure.
    int EndPage();
    // Ends the job and hands it to the printer; below 0 on failure.
    int EndDoc();
    // Drops the job; nothing is printed.
    void AbortDoc();

    // Window units land on the device at `ratio` pixels each, with the
    // window's origin at the device point (originX, originY).
    void SetPageMapping(double ratio, int originX, int originY);

    // Why the last call failed, for messages.
    CString GetLastErrorText() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform
