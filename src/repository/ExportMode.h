#pragma once
// What a page pass lays the report out for, as the layout asks it. The
// export manager's option table gives each export an integer code; it is
// turned into this value once, when the export starts, and the value goes
// down with every layout call (LayoutParams::mode) instead of sitting in the
// form. The screen, the printer and the counting pass have codes of their
// own. Every question below is one the layout or an exporter asks; none
// names a format, so a new export only has to say which answers it wants.

class ExportMode {
public:
    // The code of the counting pass, and of the picture and PDF exports,
    // which draw with the counting's code still in place.
    static constexpr int kPaginationCode = 9999;

    // The screen (the preview and the spooled pages).
    constexpr ExportMode() = default;
    // The mode of an export-mode code of the option table; a code no row
    // uses answers every question as the screen does, except IsScreen.
    static constexpr ExportMode FromCode(int code) { return ExportMode(code); }
    static constexpr ExportMode Screen() { return ExportMode(0); }
    static constexpr ExportMode Printer() { return ExportMode(1); }
    static constexpr ExportMode Pagination() { return ExportMode(kPaginationCode); }

    constexpr bool operator==(const ExportMode&) const = default;

    // The same mode, leaving the page's own items out as TakesDataOnly
    // does: an export that was asked to skip the master page's items
    // shares its code with one that keeps them.
    constexpr ExportMode LeavingOutPageItems() const {
        ExportMode mode = *this;
        mode.m_dataOnly = true;
        return mode;
    }

    // Drawn for the screen: the preview's own page cut ("isPreviewMode")
    // applies. The printer is not the screen.
    constexpr bool IsScreen() const { return m_code == 0; }
    // The counting pass: the data components record the group page records
    // that later passes read.
    constexpr bool IsPaginationPass() const { return m_code == kPaginationCode; }
    // The output is one long page: a group's "pagebreak" does not end the
    // page. The unpaged HTML (23) as much as the other unpaged exports: a
    // page break there would cut the one page it promises.
    constexpr bool HasNoPageBreaks() const {
        switch (m_code) {
        case 5:
        case 6:
        case 8:
        case 15:
        case 16:
        case 18:
        case 19:
        case 21:
        case 23:
        case 28:
        case 29:
        case 32:
            return true;
        default:
            return false;
        }
    }
    // The writer keeps numbers as numbers: a numeric value is handed over
    // unformatted. The paged XLSX export (27) as much as the others: its
    // cells carry the mask as their number format.
    constexpr bool KeepsRawNumbers() const {
        switch (m_code) {
        case 4:
        case 5:
        case 6:
        case 15:
        case 16:
        case 19:
        case 27:
        case 28:
        case 29:
        case 31:
        case 32:
            return true;
        default:
            return false;
        }
    }
    // Only the data components' rows are output: the root's own items of
    // the "MP" band and its tables are left out. The plain no-paging
    // exports keep them, as the paged ones do.
    constexpr bool TakesDataOnly() const {
        if (m_dataOnly)
            return true;
        switch (m_code) {
        case 15:
        case 16:
        case 19:
        case 21:
        case 29:
            return true;
        default:
            return false;
        }
    }
    // The writer puts the page header and tail bands in its own header and
    // footer: the body band starts where the header would, and the tail
    // band is placed at its own origin.
    constexpr bool WriterHoldsPageBands() const { return m_code == 25 || m_code == 26; }
    // The writer repeats the first page's header and tail itself: the page
    // bands are laid out on the first page only.
    constexpr bool PageBandsOnFirstPageOnly() const { return m_code == 26; }
    // The text items of a page become the cells of one table ("Hwp_Merge").
    constexpr bool MergesTextIntoTables() const { return m_code == 13; }

private:
    constexpr explicit ExportMode(int code) : m_code(code) {}
    int m_code = 0;
    bool m_dataOnly = false;
};
