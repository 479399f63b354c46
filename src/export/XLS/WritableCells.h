#pragma once
// The public cell classes a caller creates and hands to a sheet, and the
// pictures anchored on a sheet.

#include "export/XLS/CellRecords.h"
#include "export/XLS/SharedStrings.h"

#include <memory>
#include <vector>

class WLabel : public WLabelRecord {
public:
    WLabel(int c, int r, const CString& text) : WLabelRecord(c, r, text) {}
    WLabel(int c, int r, const CString& text, CellFormat* f) : WLabelRecord(c, r, text, f) {}
    WLabel(int c, int r, const WLabel& other) : WLabelRecord(c, r, other) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override {
        return std::make_unique<WLabel>(c, r, *this);
    }
};

// A text cell whose characters show in fonts of their own, each run's font
// from the run's start on (the characters before the first run in the
// cell's font). The fonts belong to the caller and outlive the workbook's
// writing; the sheet numbers them with the workbook's fonts.
class WRichLabel : public WLabel {
public:
    WRichLabel(int c, int r, const CString& text, std::vector<SharedStringRun> runs, CellFormat* f)
        : WLabel(c, r, text, f), m_runs(std::move(runs)) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override;
    void SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet) override;

protected:
    int AddToTable(SharedStrings& strings, const CString& text) override;

private:
    // Until the cell is in a sheet; then the shared strings hold them.
    std::vector<SharedStringRun> m_runs;
};

class WNumber : public WNumberRecord {
public:
    WNumber(int c, int r, double value) : WNumberRecord(c, r, value) {}
    WNumber(int c, int r, double value, CellFormat* f) : WNumberRecord(c, r, value, f) {}
    WNumber(int c, int r, const WNumber& other) : WNumberRecord(c, r, other) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override {
        return std::make_unique<WNumber>(c, r, *this);
    }
};

class WFormula : public WFormulaRecord {
public:
    WFormula(int c, int r, const CString& formula) : WFormulaRecord(c, r, formula) {}
    WFormula(int c, int r, const CString& formula, CellFormat* f) : WFormulaRecord(c, r, formula, f) {}
    // A formula already compiled to BIFF8 tokens.
    WFormula(int c, int r, const CString& formula, std::vector<uint8_t> tokens, CellFormat* f)
        : WFormulaRecord(c, r, formula, std::move(tokens), f) {}
    WFormula(int c, int r, const WFormula& other) : WFormulaRecord(c, r, other) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override {
        return std::make_unique<WFormula>(c, r, *this);
    }
};

class WBlank : public BlankRecord {
public:
    WBlank(int c, int r) : BlankRecord(c, r) {}
    WBlank(int c, int r, CellFormat* f) : BlankRecord(c, r, f) {}
    WBlank(int c, int r, const WBlank& other) : BlankRecord(c, r, other) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override {
        return std::make_unique<WBlank>(c, r, *this);
    }
};

class WDateTime : public WDateRecord {
public:
    WDateTime(int c, int r, int64_t millis, CellFormat* f = nullptr, bool timeOnly = false)
        : WDateRecord(c, r, millis, f ? f : DefaultDateFormat(), timeOnly) {}
    WDateTime(int c, int r, const WDateTime& other) : WDateRecord(c, r, other) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override {
        return std::make_unique<WDateTime>(c, r, *this);
    }

private:
    static CellFormat* DefaultDateFormat();
};

class WBoolean : public WBooleanRecord {
public:
    WBoolean(int c, int r, bool value) : WBooleanRecord(c, r, value) {}
    WBoolean(int c, int r, bool value, CellFormat* f) : WBooleanRecord(c, r, value, f) {}
    std::unique_ptr<WritableCell> CopyTo(int c, int r) const override {
        return std::make_unique<WBoolean>(c, r, GetBooleanValue(), GetCellFormat());
    }
};

#include "export/XLS/DrawingRecords.h"
