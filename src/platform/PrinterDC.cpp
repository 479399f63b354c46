#include "platform/PrinterDC.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QTransform>
#include <cmath>

#include "platform/QtSupport.h"

namespace platform {

namespace {

// The print engine's key for options handed to the print service as they
// are (name, value, name, value, ...): how a job reaches a tray.
constexpr auto kServiceOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString ToQString(const CString& text) {
    return QString(reinterpret_cast<const QChar*>(text.GetString()), text.GetLength());
}

// Sizes in millimetres of the paper codes reports use most.
struct KnownPaper {
    int code;
    double width;
    double length;
};
constexpr KnownPaper kKnownPapers[] = {
    {1, 215.9, 279.4},  {3, 279.4, 431.8}, {5, 215.9, 355.6}, {7, 184.15, 266.7}, {8, 297, 420},
    {9, 210, 297},      {11, 148, 210},    {12, 257, 364},    {13, 182, 257},     {40, 215.9, 304.8},
    {41, 215.9, 330.2}, {66, 420, 594},    {70, 105, 148},
};

// The size of the record's paper, in millimetres: its own width and length
// for a size given by them, else the printer's paper of that code, else the
// code's usual size; A4 for a code nobody knows.
QSizeF PaperSizeOf(const CString& printer, const DEVMODE& devMode) {
    if (devMode.dmPaperSize == DMPAPER_USER && devMode.dmPaperWidth > 0 && devMode.dmPaperLength > 0)
        return QSizeF(devMode.dmPaperWidth / 10.0, devMode.dmPaperLength / 10.0);
    if (!printer.IsEmpty()) {
        for (const PrinterPaper& paper : GetPrinterSystem().GetPapers(printer))
            if (paper.code == devMode.dmPaperSize && paper.width > 0 && paper.length > 0)
                return QSizeF(paper.width / 10.0, paper.length / 10.0);
    }
    for (const KnownPaper& known : kKnownPapers)
        if (known.code == devMode.dmPaperSize)
            return QSizeF(known.width, known.length);
    return QSizeF(210, 297);
}

} // namespace

struct PrinterDC::State {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    CString printerName;
    CString documentName;
    bool toFile = false;
    bool created = false;
    bool started = false;
    bool firstPagePending = false;
    bool pageOpen = false;
    CString lastError;
};

PrinterDC::PrinterDC() : m_state(std::make_unique<State>()) {
    SetPrinting(true);
}

PrinterDC::~PrinterDC() {
    if (m_state->started)
        AbortDoc();
}

bool PrinterDC::CreateDC(const CString& printerName, const DEVMODE* devMode, const CString& outputFile) {
    State& s = *m_state;
    s.printerName = printerName;
    s.toFile = !outputFile.IsEmpty();
    if (s.toFile) {
        s.printer.setOutputFormat(QPrinter::PdfFormat);
        s.printer.setOutputFileName(ToQString(outputFile));
        s.printer.setResolution(600);
    } else {
        s.printer.setPrinterName(ToQString(printerName));
        if (!s.printer.isValid() || s.printer.printerName() != ToQString(printerName)) {
            s.lastError = CString("The printer \"") + printerName + CString("\" is not available.");
            return false;
        }
    }
    s.created = true;
    DEVMODE defaults;
    if (!devMode)
        GetPrinterSystem().ValidateDevMode(printerName, defaults);
    const DEVMODE& settings = devMode ? *devMode : defaults;
    if (!ResetDC(settings))
        return false;
    s.printer.setCopyCount(std::max<int>(1, settings.dmCopies));
    s.printer.setCollateCopies(settings.dmCollate != 0);
    if (!s.toFile && settings.dmDefaultSource > 0) {
        for (const PrinterBin& bin : GetPrinterSystem().GetBins(printerName))
            if (bin.number == settings.dmDefaultSource && !bin.key.IsEmpty())
                s.printer.printEngine()->setProperty(
                    kServiceOptions, QStringList{QStringLiteral("media-source"), ToQString(bin.key)});
    }
    return true;
}

bool PrinterDC::ResetDC(const DEVMODE& devMode) {
    State& s = *m_state;
    if (!s.created)
        return false;
    const QSizeF size = PaperSizeOf(s.toFile ? CString() : s.printerName, devMode);
    const QPageLayout::Orientation orientation =
        devMode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QPageSize pageSize(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    QPageLayout layout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!s.toFile) {
        // A printer cannot print to the edge of the sheet: its device
        // coordinates start at the corner of what it can print.
        // The printer's margins differ from paper to paper: they are those
        // of the new paper only once the printer has taken it.
        s.printer.setPageSize(pageSize);
        s.printer.setPageOrientation(orientation);
        const QMarginsF minimum = s.printer.pageLayout().minimumMargins();
        layout.setMinimumMargins(minimum);
        layout.setMargins(minimum);
    }
    s.printer.setFullPage(false);
    if (!s.printer.setPageLayout(layout)) {
        s.lastError = CString("The printer does not take the paper size.");
        return false;
    }
    return true;
}

int PrinterDC::GetDeviceCaps(int index) const {
    const QPrinter& printer = m_state->printer;
    // What the paint device reports is what painting uses; the printer's
    // resolution setting can differ from it for some outputs.
    const int dpi = printer.logicalDpiX();
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    switch (index) {
    case HORZRES:
        return printable.width();
    case VERTRES:
        return printable.height();
    case LOGPIXELSX:
        return dpi;
    case LOGPIXELSY:
        return printer.logicalDpiY();
    case PHYSICALWIDTH:
        return paper.width();
    case PHYSICALHEIGHT:
        return paper.height();
    case PHYSICALOFFSETX:
        return printable.left() - paper.left();
    case PHYSICALOFFSETY:
        return printable.top() - paper.top();
    default:
        return 0;
    }
}

int PrinterDC::StartDoc(const CString& documentName) {
    State& s = *m_state;
    if (!s.created || s.started)
        return SP_ERROR;
    s.documentName = documentName;
    s.printer.setDocName(ToQString(documentName));
    if (!s.painter.begin(&s.printer)) {
        s.lastError = s.toFile ? CString("The print file cannot be written.")
                               : CString("The printer did not accept the job.");
        return SP_ERROR;
    }
    PaintTarget::Attach(*this, &s.painter, true);
    s.started = true;
    // Beginning to paint opens the first page.
    s.firstPagePending = true;
    return 1;
}

int PrinterDC::StartPage() {
    State& s = *m_state;
    if (!s.started || s.pageOpen)
        return 0;
    if (s.firstPagePending) {
        s.firstPagePending = false;
    } else if (!s.printer.newPage()) {
        s.lastError = CString("The printer could not start a page.");
        return 0;
    }
    s.pageOpen = true;
    s.painter.resetTransform();
    return 1;
}

int PrinterDC::EndPage() {
    State& s = *m_state;
    if (!s.pageOpen)
        return SP_ERROR;
    s.pageOpen = false;
    s.painter.resetTransform();
    if (s.printer.printerState() == QPrinter::Error) {
        s.lastError = CString("The printer reported an error.");
        return SP_ERROR;
    }
    return 1;
}

int PrinterDC::EndDoc() {
    State& s = *m_state;
    if (!s.started)
        return SP_ERROR;
    PaintTarget::Detach(*this);
    s.started = false;
    s.pageOpen = false;
    if (!s.painter.end() || s.printer.printerState() == QPrinter::Error) {
        s.lastError = CString("The job could not be handed to the printer.");
        return SP_ERROR;
    }
    return 1;
}

void PrinterDC::AbortDoc() {
    State& s = *m_state;
    if (!s.started)
        return;
    PaintTarget::Detach(*this);
    s.started = false;
    s.pageOpen = false;
    // The print service's engine cannot drop a job it has begun: ending the
    // painter hands it over whole. So it goes held, never to be printed, and
    // is removed from the queue at once; a file in the printer's place is
    // removed, not left half made.
    if (!s.printer.abort() && !s.toFile) {
        QStringList options = s.printer.printEngine()->property(kServiceOptions).toStringList();
        options << QStringLiteral("job-hold-until") << QStringLiteral("indefinite");
        s.printer.printEngine()->setProperty(kServiceOptions, options);
    }
    if (s.painter.isActive())
        s.painter.end();
    if (s.toFile)
        QFile::remove(s.printer.outputFileName());
    else if (!CancelHeldJob(s.printerName, s.documentName))
        s.lastError =
            CString("The dropped job could not be removed from the printer's queue; it is held there.");
}

void PrinterDC::SetPageMapping(double ratio, int originX, int originY) {
    if (m_state->started)
        m_state->painter.setTransform(QTransform(ratio, 0, 0, ratio, originX, originY));
}

CString PrinterDC::GetLastErrorText() const {
    return m_state->lastError;
}

} // namespace platform
