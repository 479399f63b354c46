#pragma once
// The printers of the machine as the print flow and the print dialog see
// them: names, the default printer, each printer's state, papers and paper
// trays, and a printer's settings record (`DEVMODE`) checked against what
// the printer offers. Behind it sits the system's print service (CUPS);
// tests hand the dialog a printer system of their own.
//
// Paper codes are the numbers reports and hosts use for paper sizes
// (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, 12 B4, 13 B5, ...); 256 stands for
// a size given by width and length. Lengths are in tenths of a millimetre.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"

// Bits of DEVMODE::dmFields: which values of the record are set.
constexpr uint32_t DM_ORIENTATION = 0x00000001;
constexpr uint32_t DM_PAPERSIZE = 0x00000002;
constexpr uint32_t DM_PAPERLENGTH = 0x00000004;
constexpr uint32_t DM_PAPERWIDTH = 0x00000008;
constexpr uint32_t DM_COPIES = 0x00000100;
constexpr uint32_t DM_DEFAULTSOURCE = 0x00000200;
constexpr uint32_t DM_COLLATE = 0x00008000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_USER = 256;

// A printer's settings for one job.
struct DEVMODE {
    CString dmDeviceName;
    uint32_t dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = 9;
    // Used when dmPaperSize is DMPAPER_USER (tenths of a millimetre).
    short dmPaperLength = 2970;
    short dmPaperWidth = 2100;
    short dmCopies = 1;
    // A bin number of PrinterSystem::GetBins; 0: the printer's default.
    short dmDefaultSource = 0;
    short dmCollate = 1;
};

// Printer status flags, one bit per condition.
constexpr uint32_t PRINTER_STATUS_PAUSED = 0x00000001;
constexpr uint32_t PRINTER_STATUS_ERROR = 0x00000002;
constexpr uint32_t PRINTER_STATUS_PAPER_JAM = 0x00000008;
constexpr uint32_t PRINTER_STATUS_PAPER_OUT = 0x00000010;
constexpr uint32_t PRINTER_STATUS_OFFLINE = 0x00000080;
constexpr uint32_t PRINTER_STATUS_BUSY = 0x00000200;
constexpr uint32_t PRINTER_STATUS_PRINTING = 0x00000400;
constexpr uint32_t PRINTER_STATUS_OUTPUT_BIN_FULL = 0x00000800;
constexpr uint32_t PRINTER_STATUS_NOT_AVAILABLE = 0x00001000;
constexpr uint32_t PRINTER_STATUS_PROCESSING = 0x00004000;
constexpr uint32_t PRINTER_STATUS_TONER_LOW = 0x00020000;
constexpr uint32_t PRINTER_STATUS_NO_TONER = 0x00040000;
constexpr uint32_t PRINTER_STATUS_USER_INTERVENTION = 0x00100000;
constexpr uint32_t PRINTER_STATUS_OUT_OF_MEMORY = 0x00200000;
constexpr uint32_t PRINTER_STATUS_DOOR_OPEN = 0x00400000;
constexpr uint32_t PRINTER_STATUS_POWER_SAVE = 0x01000000;

namespace platform {

// What the print service tells of one printer.
struct PrinterInformation {
    CString printerName;
    // The printer's make and model.
    CString driverName;
    // Where the printer is reached (its device address).
    CString portName;
    CString comment;
    CString location;
    // PRINTER_STATUS_* flags; 0 for a ready printer.
    uint32_t status = 0;
    // Jobs waiting or printing.
    int jobs = 0;
    // The printer's own default settings.
    DEVMODE devMode;
};

struct PrinterPaper {
    // Paper code; DMPAPER_USER for a size without a code of its own.
    int code = DMPAPER_USER;
    // The name the printer shows ("A4", "Letter").
    CString name;
    int width = 0;  // tenths of a millimetre
    int length = 0; // tenths of a millimetre
    // The print service's own name of the size (for the job).
    CString key;
};

struct PrinterBin {
    // 1, 2, ... in the printer's order.
    int number = 0;
    // The name the printer shows ("Tray 1").
    CString name;
    // The print service's own name of the tray (for the job).
    CString key;
};

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    // Every printer a job can go to, in the service's order.
    virtual void EnumPrinterNames(CStringArray& names) = 0;
    // The default printer; empty when there is none.
    virtual CString GetDefaultPrinterName() = 0;
    // False when no printer of that name can be opened.
    virtual bool GetPrinterInformation(const CString& printer, PrinterInformation& info) = 0;
    // The printer's papers, in its order; empty when it cannot be asked.
    virtual std::vector<PrinterPaper> GetPapers(const CString& printer) = 0;
    virtual std::vector<PrinterBin> GetBins(const CString& printer) = 0;
    // Checks a settings record against the printer: the paper, orientation,
    // copies and bin must be ones it can take (a printer that names no
    // papers, as a queue without a driver, takes any paper). False when it
    // cannot be opened or refuses the record.
    virtual bool ValidateDevMode(const CString& printer, DEVMODE& devMode) = 0;
};

// The print service of the machine (CUPS, at the server its client
// configuration names).
IPrinterSystem& GetPrinterSystem();

// libcups settles on a server (CUPS_SERVER, else the client configuration)
// the first time a thread asks, and keeps that choice and its connection to
// it for the life of the thread. Makes the calling thread's next request,
// ours or Qt's print support's, look the server up again: for a process
// whose print service moves while it runs.
void ReconnectPrintService();

// Removes the newest job of this user that the service holds on the printer
// under that title (a job handed over held, so that it is never printed).
// False when there is none.
bool CancelHeldJob(const CString& printer, const CString& title);

// The paper code of a size, by the print service's size name
// ("iso_a4_210x297mm" gives 9); DMPAPER_USER for a size without a code.
int PaperCodeOfMediaKey(const CString& key);
// The print service's size name of a paper code; empty for codes without
// one.
CString MediaKeyOfPaperCode(int code);

} // namespace platform
