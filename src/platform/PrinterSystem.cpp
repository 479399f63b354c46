#include "platform/PrinterSystem.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>

// Every call asks the print service afresh and keeps nothing between calls:
// the service may change its printers at any time, and the print flow asks
// from a worker thread while the dialog asks from the window thread. libcups
// keeps its default connection per thread, so CUPS_HTTP_DEFAULT is safe from
// any of them.

namespace platform {
namespace {

struct PaperCodeEntry {
    int code;
    const char* key;  // the service's (PWG) size name
    const char* name; // shown when the printer gives no name of its own
};

// The paper codes reports and hosts use, with the service's names of the
// same sizes. Every size appears once, so both directions are unambiguous.
constexpr PaperCodeEntry kPaperCodes[] = {
    {1, "na_letter_8.5x11in", "Letter"},
    {3, "na_ledger_11x17in", "Tabloid"},
    {5, "na_legal_8.5x14in", "Legal"},
    {6, "na_invoice_5.5x8.5in", "Statement"},
    {7, "na_executive_7.25x10.5in", "Executive"},
    {8, "iso_a3_297x420mm", "A3"},
    {9, "iso_a4_210x297mm", "A4"},
    {11, "iso_a5_148x210mm", "A5"},
    {12, "jis_b4_257x364mm", "B4 (JIS)"},
    {13, "jis_b5_182x257mm", "B5 (JIS)"},
    {19, "na_number-9_3.875x8.875in", "Envelope #9"},
    {20, "na_number-10_4.125x9.5in", "Envelope #10"},
    {27, "iso_dl_110x220mm", "Envelope DL"},
    {28, "iso_c5_162x229mm", "Envelope C5"},
    {29, "iso_c3_324x458mm", "Envelope C3"},
    {30, "iso_c4_229x324mm", "Envelope C4"},
    {31, "iso_c6_114x162mm", "Envelope C6"},
    {34, "iso_b5_176x250mm", "Envelope B5"},
    {37, "na_monarch_3.875x7.5in", "Envelope Monarch"},
    {39, "na_fanfold-us_11x14.875in", "US Std Fanfold"},
    {40, "na_fanfold-eur_8.5x12in", "German Std Fanfold"},
    {41, "na_foolscap_8.5x13in", "German Legal Fanfold"},
    {43, "jp_hagaki_100x148mm", "Japanese Postcard"},
    {66, "iso_a2_420x594mm", "A2"},
    {70, "iso_a6_105x148mm", "A6"},
};

// A driver's page sizes are given in points and seldom hit a size's
// millimetres exactly; within this much (hundredths of a millimetre) a size
// without a standard name still counts as the standard paper.
constexpr int kSizeTolerance = 100;

const PaperCodeEntry* FindPaperCode(int code) {
    for (const PaperCodeEntry& entry : kPaperCodes)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// The service lists papers a printer takes without margins under the size
// name with this suffix; the size itself is the same paper.
std::string WithoutBorderless(std::string key) {
    constexpr std::string_view kSuffix = "_borderless";
    if (key.size() > kSuffix.size() && key.compare(key.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        key.resize(key.size() - kSuffix.size());
    return key;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The lower and upper limits of a printer's sizes given by width and length.
bool IsCustomSizeLimit(std::string_view key) {
    return StartsWith(key, "custom_min_") || StartsWith(key, "custom_max_");
}

// The size name of a "media" option, which may also name a tray or a type
// ("A4,tray-1") and may use a driver's or an older name of the size.
std::string MediaKeyOfOption(const std::string& value) {
    std::string media = WithoutBorderless(value.substr(0, value.find(',')));
    if (media.empty() || pwgMediaForPWG(media.c_str()))
        return media;
    if (const pwg_media_t* size = pwgMediaForPPD(media.c_str()))
        return size->pwg;
    if (const pwg_media_t* size = pwgMediaForLegacy(media.c_str()))
        return size->pwg;
    return media;
}

short TenthsOfMillimetre(int hundredths) {
    return static_cast<short>(std::clamp((hundredths + 5) / 10, 0, 32767));
}

// A tray name for a tray value the printer does not name: "tray-1" shows
// as "Tray 1".
CString TrayNameOfValue(std::string value) {
    std::replace(value.begin(), value.end(), '-', ' ');
    if (!value.empty())
        value[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    return CString::FromUtf8(value);
}

struct StateReason {
    const char* reason;
    uint32_t status;
};

constexpr StateReason kStateReasons[] = {
    {"media-empty", PRINTER_STATUS_PAPER_OUT},
    {"media-needed", PRINTER_STATUS_PAPER_OUT},
    {"media-jam", PRINTER_STATUS_PAPER_JAM},
    {"toner-low", PRINTER_STATUS_TONER_LOW},
    {"toner-empty", PRINTER_STATUS_NO_TONER},
    {"marker-supply-empty", PRINTER_STATUS_NO_TONER},
    {"door-open", PRINTER_STATUS_DOOR_OPEN},
    {"cover-open", PRINTER_STATUS_DOOR_OPEN},
    {"offline", PRINTER_STATUS_OFFLINE},
    {"shutdown", PRINTER_STATUS_OFFLINE},
    {"connecting-to-device-failed", PRINTER_STATUS_OFFLINE},
    {"output-area-full", PRINTER_STATUS_OUTPUT_BIN_FULL},
    {"paused", PRINTER_STATUS_PAUSED},
    {"other", PRINTER_STATUS_ERROR},
};

// The status flags of the service's "printer-state-reasons" keywords
// (comma-separated). A "-report" reason is only news and sets nothing; a
// "-warning" or "-error" suffix gives the condition's severity.
uint32_t StatusOfStateReasons(std::string_view reasons) {
    uint32_t status = 0;
    while (!reasons.empty()) {
        const size_t comma = reasons.find(',');
        std::string_view reason = reasons.substr(0, comma);
        reasons.remove_prefix(comma == std::string_view::npos ? reasons.size() : comma + 1);
        if (reason.empty() || reason == "none" || EndsWith(reason, "-report"))
            continue;
        if (EndsWith(reason, "-warning")) {
            reason.remove_suffix(std::strlen("-warning"));
        } else if (EndsWith(reason, "-error")) {
            reason.remove_suffix(std::strlen("-error"));
            status |= PRINTER_STATUS_ERROR;
        }
        for (const StateReason& known : kStateReasons)
            if (reason == known.reason)
                status |= known.status;
    }
    return status;
}

// One printer of the service for the length of one call: its entry, and what
// it supports and takes by default, asked for once.
class CupsPrinter {
public:
    explicit CupsPrinter(const CString& printer) {
        // "name/instance" names a saved set of options of a printer.
        const std::string full = printer.ToUtf8();
        const size_t slash = full.find('/');
        const std::string name = full.substr(0, slash);
        const std::string instance = slash == std::string::npos ? std::string() : full.substr(slash + 1);
        if (!name.empty())
            m_dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(),
                                      instance.empty() ? nullptr : instance.c_str());
    }
    ~CupsPrinter() {
        if (m_info)
            cupsFreeDestInfo(m_info);
        if (m_http)
            httpClose(m_http);
        if (m_dest)
            cupsFreeDests(1, m_dest);
    }
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    bool IsOpen() const { return m_dest != nullptr; }
    const char* Name() const { return m_dest->name; }

    // A value of the printer's entry ("printer-info", "device-uri"); empty
    // when it has none.
    std::string Option(const char* name) const {
        const char* value = cupsGetOption(name, m_dest->num_options, m_dest->options);
        return value ? value : "";
    }

    // What the printer supports and takes by default; null when the
    // service cannot say.
    cups_dinfo_t* Info() {
        if (!m_info && !m_infoAsked) {
            m_infoAsked = true;
            m_info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
        }
        return m_info;
    }
    ipp_attribute_t* Supported(const char* option) {
        return Info() ? cupsFindDestSupported(CUPS_HTTP_DEFAULT, m_dest, m_info, option) : nullptr;
    }
    ipp_attribute_t* Default(const char* option) {
        return Info() ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, m_dest, m_info, option) : nullptr;
    }

    std::vector<PrinterPaper> Papers();
    std::vector<PrinterBin> Bins();
    // The smallest and largest size the printer takes by width and length
    // (hundredths of a millimetre); false when it takes none.
    bool CustomSizeLimits(pwg_media_t& smallest, pwg_media_t& largest);
    // The upper bound of the copies the printer makes; 0 when it gives none.
    int MaxCopies();
    void DefaultDevMode(DEVMODE& devMode);

private:
    // Localizing needs a connection of its own (the default one is not
    // accepted there); null when the server cannot be reached.
    http_t* Connection() {
        if (!m_http && !m_httpAsked) {
            m_httpAsked = true;
            m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                                  nullptr);
        }
        return m_http;
    }
    CString PaperName(const cups_size_t& size, int code);
    CString BinName(const char* value);

    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
    http_t* m_http = nullptr;
    bool m_infoAsked = false;
    bool m_httpAsked = false;
};

CString CupsPrinter::PaperName(const cups_size_t& size, int code) {
    // The service makes up "210 x 297 mm" for a size the printer does not
    // name (followed by its tray or type, if any); the printer's own name is
    // one that does not start with that made-up text. Margins are set so that
    // no "(Borderless)" note is added: the papers are listed without that
    // distinction.
    std::string own;
    std::string madeUp;
    if (http_t* http = Connection()) {
        cups_size_t named = size;
        named.left = named.right = named.top = named.bottom = 1;
        if (const char* text = cupsLocalizeDestMedia(http, m_dest, m_info, CUPS_MEDIA_FLAGS_DEFAULT, &named))
            own = text;
        named.media[0] = '\0';
        if (const char* text = cupsLocalizeDestMedia(http, m_dest, m_info, CUPS_MEDIA_FLAGS_DEFAULT, &named))
            madeUp = text;
    }
    if (!own.empty() && (madeUp.empty() || own.compare(0, madeUp.size(), madeUp) != 0))
        return CString::FromUtf8(own);
    if (const PaperCodeEntry* entry = FindPaperCode(code))
        return CString(entry->name);
    return CString::FromUtf8(own.empty() ? WithoutBorderless(size.media) : own);
}

std::vector<PrinterPaper> CupsPrinter::Papers() {
    std::vector<PrinterPaper> papers;
    if (!Info())
        return papers;
    std::set<std::string> keys;
    std::set<int> codes;
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, m_dest, m_info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, m_dest, m_info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        const std::string key = WithoutBorderless(size.media);
        if (IsCustomSizeLimit(key) || !keys.insert(key).second)
            continue;
        PrinterPaper paper;
        paper.key = CString::FromUtf8(key);
        paper.code = PaperCodeOfMediaKey(paper.key);
        // A paper code picks one paper: a second size within the tolerance
        // of the same standard paper is left out.
        if (paper.code != DMPAPER_USER && !codes.insert(paper.code).second)
            continue;
        // The size the name says (the standard size, not the driver's
        // rounded points), else what the printer gives.
        const pwg_media_t* named = pwgMediaForPWG(key.c_str());
        paper.width = TenthsOfMillimetre(named ? named->width : size.width);
        paper.length = TenthsOfMillimetre(named ? named->length : size.length);
        paper.name = PaperName(size, paper.code);
        papers.push_back(std::move(paper));
    }
    pwg_media_t smallest{};
    pwg_media_t largest{};
    // A size given by width and length has no size of its own here: the
    // record brings it, and ValidateDevMode checks it against the limits.
    if (CustomSizeLimits(smallest, largest))
        papers.push_back(PrinterPaper{DMPAPER_USER, CString("Custom"), 0, 0, CString()});
    return papers;
}

bool CupsPrinter::CustomSizeLimits(pwg_media_t& smallest, pwg_media_t& largest) {
    ipp_attribute_t* media = Supported("media");
    bool haveMin = false;
    bool haveMax = false;
    for (int i = 0; media && i < ippGetCount(media); ++i) {
        const char* key = ippGetString(media, i, nullptr);
        const pwg_media_t* size = key ? pwgMediaForPWG(key) : nullptr;
        if (!size)
            continue;
        if (StartsWith(key, "custom_min_")) {
            smallest = *size;
            haveMin = true;
        } else if (StartsWith(key, "custom_max_")) {
            largest = *size;
            haveMax = true;
        }
    }
    return haveMin && haveMax;
}

CString CupsPrinter::BinName(const char* value) {
    if (http_t* http = Connection()) {
        const char* text = cupsLocalizeDestValue(http, m_dest, m_info, "media-source", value);
        if (text && std::strcmp(text, value) != 0)
            return CString::FromUtf8(text);
    }
    return TrayNameOfValue(value);
}

std::vector<PrinterBin> CupsPrinter::Bins() {
    std::vector<PrinterBin> bins;
    ipp_attribute_t* sources = Supported("media-source");
    for (int i = 0; sources && i < ippGetCount(sources); ++i) {
        const char* value = ippGetString(sources, i, nullptr);
        if (!value || !*value)
            continue;
        PrinterBin bin;
        bin.number = static_cast<int>(bins.size()) + 1;
        bin.name = BinName(value);
        bin.key = CString::FromUtf8(value);
        bins.push_back(std::move(bin));
    }
    return bins;
}

int CupsPrinter::MaxCopies() {
    ipp_attribute_t* copies = Supported("copies");
    if (!copies || ippGetValueTag(copies) != IPP_TAG_RANGE)
        return 0;
    int upper = 0;
    ippGetRange(copies, 0, &upper);
    return std::max(upper, 0);
}

void CupsPrinter::DefaultDevMode(DEVMODE& devMode) {
    devMode = DEVMODE{};
    devMode.dmDeviceName = CString::FromUtf8(Name());
    devMode.dmFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_COPIES | DM_COLLATE;
    if (ipp_attribute_t* orientation = Default("orientation-requested")) {
        const int value = ippGetInteger(orientation, 0);
        // Reverse landscape (5) is still a landscape page.
        if (value == IPP_ORIENT_LANDSCAPE || value == IPP_ORIENT_REVERSE_LANDSCAPE)
            devMode.dmOrientation = DMORIENT_LANDSCAPE;
    }
    // The user's own default paper (lpoptions) comes before the printer's.
    std::string media = MediaKeyOfOption(Option("media"));
    if (media.empty())
        if (ipp_attribute_t* attribute = Default("media"))
            if (const char* value = ippGetString(attribute, 0, nullptr))
                media = MediaKeyOfOption(value);
    if (!media.empty()) {
        devMode.dmPaperSize = static_cast<short>(PaperCodeOfMediaKey(CString::FromUtf8(media)));
        if (const pwg_media_t* size = pwgMediaForPWG(media.c_str())) {
            devMode.dmPaperWidth = TenthsOfMillimetre(size->width);
            devMode.dmPaperLength = TenthsOfMillimetre(size->length);
        }
    }
    if (ipp_attribute_t* source = Default("media-source")) {
        const char* value = ippGetString(source, 0, nullptr);
        const std::vector<PrinterBin> bins = Bins();
        for (const PrinterBin& bin : bins)
            if (value && bin.key.ToUtf8() == value) {
                devMode.dmDefaultSource = static_cast<short>(bin.number);
                devMode.dmFields |= DM_DEFAULTSOURCE;
            }
    }
}

int ActiveJobCount(const char* printer) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer, 0, CUPS_WHICHJOBS_ACTIVE);
    if (jobs)
        cupsFreeJobs(count, jobs);
    return std::max(count, 0);
}

uint32_t StatusOfPrinter(const CupsPrinter& printer) {
    uint32_t status = StatusOfStateReasons(printer.Option("printer-state-reasons"));
    const int state = std::atoi(printer.Option("printer-state").c_str());
    if (state == IPP_PSTATE_STOPPED)
        status |= PRINTER_STATUS_PAUSED;
    else if (state == IPP_PSTATE_PROCESSING)
        status |= PRINTER_STATUS_PRINTING;
    return status;
}

class CupsPrinterSystem final : public IPrinterSystem {
public:
    void EnumPrinterNames(CStringArray& names) override {
        names.RemoveAll();
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i)
            if (!dests[i].instance)
                names.Add(CString::FromUtf8(dests[i].name));
        cupsFreeDests(count, dests);
    }

    CString GetDefaultPrinterName() override {
        CString name;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        if (const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests))
            name = CString::FromUtf8(dest->name);
        cupsFreeDests(count, dests);
        return name;
    }

    bool GetPrinterInformation(const CString& printer, PrinterInformation& info) override {
        CupsPrinter cups(printer);
        if (!cups.IsOpen())
            return false;
        info = PrinterInformation{};
        info.printerName = CString::FromUtf8(cups.Name());
        info.driverName = CString::FromUtf8(cups.Option("printer-make-and-model"));
        info.portName = CString::FromUtf8(cups.Option("device-uri"));
        info.comment = CString::FromUtf8(cups.Option("printer-info"));
        info.location = CString::FromUtf8(cups.Option("printer-location"));
        info.status = StatusOfPrinter(cups);
        info.jobs = ActiveJobCount(cups.Name());
        cups.DefaultDevMode(info.devMode);
        return true;
    }

    std::vector<PrinterPaper> GetPapers(const CString& printer) override {
        CupsPrinter cups(printer);
        return cups.IsOpen() ? cups.Papers() : std::vector<PrinterPaper>();
    }

    std::vector<PrinterBin> GetBins(const CString& printer) override {
        CupsPrinter cups(printer);
        return cups.IsOpen() ? cups.Bins() : std::vector<PrinterBin>();
    }

    bool ValidateDevMode(const CString& printer, DEVMODE& devMode) override {
        CupsPrinter cups(printer);
        if (!cups.IsOpen())
            return false;
        if ((devMode.dmFields & DM_PAPERSIZE) != 0 && !TakesPaper(cups, devMode))
            return false;
        if (devMode.dmOrientation != DMORIENT_PORTRAIT && devMode.dmOrientation != DMORIENT_LANDSCAPE)
            return false;
        if (devMode.dmCopies < 1)
            return false;
        if (const int maxCopies = cups.MaxCopies(); maxCopies > 0 && devMode.dmCopies > maxCopies)
            devMode.dmCopies = static_cast<short>(std::min(maxCopies, 32767));
        if (devMode.dmDefaultSource != 0) {
            const size_t bins = cups.Bins().size();
            if (devMode.dmDefaultSource < 0 || static_cast<size_t>(devMode.dmDefaultSource) > bins)
                return false;
        }
        if (devMode.dmDeviceName.IsEmpty())
            devMode.dmDeviceName = CString::FromUtf8(cups.Name());
        return true;
    }

private:
    static bool TakesPaper(CupsPrinter& cups, const DEVMODE& devMode) {
        if (devMode.dmPaperSize == DMPAPER_USER) {
            if (devMode.dmPaperWidth <= 0 || devMode.dmPaperLength <= 0)
                return false;
            pwg_media_t smallest{};
            pwg_media_t largest{};
            if (!cups.CustomSizeLimits(smallest, largest))
                return true;
            // The record's tenths against the limits' hundredths.
            const int width = devMode.dmPaperWidth * 10;
            const int length = devMode.dmPaperLength * 10;
            return width >= smallest.width - 5 && width <= largest.width + 5 &&
                   length >= smallest.length - 5 && length <= largest.length + 5;
        }
        const std::vector<PrinterPaper> papers = cups.Papers();
        // A queue without a driver (a raw queue) names no papers: it hands
        // the job's bytes to its device as they are, on whatever paper the
        // job's pages give.
        if (papers.empty())
            return true;
        return std::any_of(papers.begin(), papers.end(),
                           [&](const PrinterPaper& paper) { return paper.code == devMode.dmPaperSize; });
    }
};

} // namespace

IPrinterSystem& GetPrinterSystem() {
    static CupsPrinterSystem system;
    return system;
}

void ReconnectPrintService() {
    // Forgetting the server closes the thread's default connection too.
    cupsSetServer(nullptr);
}

bool CancelHeldJob(const CString& printer, const CString& title) {
    // A queue's instance ("name/instance") shares the queue's jobs.
    std::string name = printer.ToUtf8();
    name = name.substr(0, name.find('/'));
    const std::string wanted = title.ToUtf8();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 1, CUPS_WHICHJOBS_ACTIVE);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].state == IPP_JSTATE_HELD && jobs[i].title && wanted == jobs[i].title)
            newest = std::max(newest, jobs[i].id);
    if (jobs)
        cupsFreeJobs(count, jobs);
    return newest > 0 && cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), newest, 1) == IPP_STATUS_OK;
}

int PaperCodeOfMediaKey(const CString& key) {
    const std::string name = WithoutBorderless(key.ToUtf8());
    for (const PaperCodeEntry& entry : kPaperCodes)
        if (name == entry.key)
            return entry.code;
    // A size the service had no standard name for ("custom_148.52x209.9mm_...",
    // as a driver's point sizes come out) is the standard paper it nearly is.
    if (!StartsWith(name, "custom_") || IsCustomSizeLimit(name))
        return DMPAPER_USER;
    const pwg_media_t* size = pwgMediaForPWG(name.c_str());
    if (!size)
        return DMPAPER_USER;
    // The answer for a custom name lives in a per-thread buffer that the next
    // look-up may reuse.
    const int width = size->width;
    const int length = size->length;
    for (const PaperCodeEntry& entry : kPaperCodes) {
        const pwg_media_t* standard = pwgMediaForPWG(entry.key);
        if (standard && std::abs(standard->width - width) <= kSizeTolerance &&
            std::abs(standard->length - length) <= kSizeTolerance)
            return entry.code;
    }
    return DMPAPER_USER;
}

CString MediaKeyOfPaperCode(int code) {
    const PaperCodeEntry* entry = FindPaperCode(code);
    return entry ? CString(entry->key) : CString();
}

} // namespace platform
