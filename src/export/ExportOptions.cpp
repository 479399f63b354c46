#include "export/ExportOptions.h"

#include <strings.h>

#include <algorithm>
#include <bit>

namespace {

// The parentheses of a list column taken off: (a, b) gives a, b.
#define EXPORT_FORMAT_LIST(...) __VA_ARGS__

const std::vector<ExportFormatRow>& Table() {
    using enum ExportDialogControls;
    using enum ExportDialogListing;
    static const std::vector<ExportFormatRow> table = {
#define EXPORT_FORMAT(name, exporter, code, preparation, fromDocument, help, extensions, helpExtension,      \
                      controlCode, dialog)                                                                   \
    {name,                                                                                                   \
     {code, ExportPreparation::preparation, fromDocument},                                                   \
     help,                                                                                                   \
     {EXPORT_FORMAT_LIST extensions},                                                                        \
     {EXPORT_FORMAT_LIST helpExtension},                                                                     \
     controlCode,                                                                                            \
     {EXPORT_FORMAT_LIST dialog}},
#include "export/ExportFormats.def"
#undef EXPORT_FORMAT
    };
    return table;
}

#undef EXPORT_FORMAT_LIST

} // namespace

std::optional<ExportOptionRow> FindExportOption(const CString& option) {
    for (const ExportFormatRow& row : Table())
        if (option.CompareNoCase(CString(row.name)) == 0)
            return row.row;
    return std::nullopt;
}

const std::vector<CString>& GetExportOptionNames() {
    static const std::vector<CString> names = [] {
        std::vector<CString> all;
        for (const ExportFormatRow& row : Table())
            all.push_back(CString(row.name));
        return all;
    }();
    return names;
}

const std::vector<ExportFormatRow>& GetExportFormats() {
    return Table();
}

const ExportFormatRow* FindExportFormatForExtension(const std::string& extension) {
    for (const ExportFormatRow& row : Table())
        for (const char* candidate : row.extensions)
            if (::strcasecmp(extension.c_str(), candidate) == 0)
                return &row;
    return nullptr;
}

const std::vector<const ExportFormatRow*>& GetExportDialogFormats() {
    static const std::vector<const ExportFormatRow*> offered = [] {
        std::vector<const ExportFormatRow*> rows;
        for (const ExportFormatRow& row : Table())
            if (row.dialog.label && row.dialog.place > 0)
                rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const ExportFormatRow* a, const ExportFormatRow* b) {
            return a->dialog.place < b->dialog.place;
        });
        return rows;
    }();
    return offered;
}

const ExportFormatRow* FindExportDialogOption(const CString& label, unsigned checked) {
    const ExportFormatRow* chosen = nullptr;
    int most = -1;
    for (const ExportFormatRow& row : Table()) {
        if (!row.dialog.label || label != CString(row.dialog.label) || (row.dialog.boxes & ~checked) != 0)
            continue;
        if (const int count = std::popcount(row.dialog.boxes); count > most) {
            chosen = &row;
            most = count;
        }
    }
    return chosen;
}

const std::vector<const ExportFormatRow*>& GetExportHelpExtensionFormats() {
    static const std::vector<const ExportFormatRow*> named = [] {
        std::vector<const ExportFormatRow*> rows;
        for (const ExportFormatRow& row : Table())
            if (row.helpExtension.text)
                rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const ExportFormatRow* a, const ExportFormatRow* b) {
            return a->helpExtension.place < b->helpExtension.place;
        });
        return rows;
    }();
    return named;
}

const ExportFormatRow* FindExportFormatForControlCode(int code) {
    if (code == 0)
        return nullptr;
    for (const ExportFormatRow& row : Table())
        if (row.controlCode == code)
            return &row;
    return nullptr;
}

int MaxSheetsAcross(const std::vector<int>& splits) {
    int most = 1;
    for (int entry : splits)
        most = std::max(most, entry);
    return most;
}

int ToLogicalPage(const std::vector<int>& splits, int physicalPage) {
    int logical = 0;
    int covered = 0;
    for (int entry : splits) {
        if (entry > 0) {
            ++logical;
            covered += entry;
            if (physicalPage <= covered)
                return logical;
        } else {
            const int before = covered;
            covered -= entry;
            if (physicalPage <= covered)
                return logical + (physicalPage - before);
            logical -= entry;
        }
    }
    return logical;
}
