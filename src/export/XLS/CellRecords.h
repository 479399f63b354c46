#pragma once
// Cell records: the common base that writes the 6-byte cell header and ties a
// cell to its sheet's formats, and the BLANK, BOOLERR, LABELSST, NUMBER and
// FORMULA records with the STRING record that follows a text formula.

#include "export/XLS/BiffRecord.h"
#include "export/XLS/WorkbookSettings.h"

#include <memory>

class FormattingRecords;
class FormulaParser;
class SharedStrings;
class WritableSheetImpl;
class XFRecord;

// A cell a caller can hand to a sheet.
class WritableCell : public Cell {
public:
    virtual void SetCellFormat(CellFormat* format) = 0;
    // A new cell like this one at another place.
    virtual std::unique_ptr<WritableCell> CopyTo(int column, int row) const = 0;
};

class WCellValue : public WritableRecordData, public WritableCell {
public:
    WCellValue(const Type& type, int column, int row);
    WCellValue(const Type& type, int column, int row, const Cell& other);
    WCellValue(const Type& type, int column, int row, CellFormat* format);

    std::vector<uint8_t> GetData() const override;

    virtual void SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet);
    bool IsReferenced() const { return m_referenced; }
    int GetXFIndex() const;
    void IncrementRow() { ++m_row; }
    void DecrementRow() { --m_row; }
    void IncrementColumn() { ++m_column; }
    void DecrementColumn() { --m_column; }
    WritableSheetImpl* GetSheet() const { return m_sheet; }

    int GetRow() const override { return m_row; }
    int GetColumn() const override { return m_column; }
    bool IsHidden() const override;
    CellFormat* GetCellFormat() const override;
    void SetCellFormat(CellFormat* format) override;

protected:
    XFRecord* GetFormat() const { return m_format; }

private:
    int m_row;
    int m_column;
    XFRecord* m_format;
    FormattingRecords* m_formattingRecords = nullptr;
    bool m_referenced = false;
    WritableSheetImpl* m_sheet = nullptr;
};

class BlankRecord : public WCellValue {
public:
    BlankRecord(int column, int row) : WCellValue(Type::BLANK, column, row) {}
    BlankRecord(int column, int row, CellFormat* format) : WCellValue(Type::BLANK, column, row, format) {}
    BlankRecord(int column, int row, const Cell& other) : WCellValue(Type::BLANK, column, row, other) {}
    const CellType* GetType() const override { return &CellType::EMPTY; }
};

class WBooleanRecord : public WCellValue {
public:
    WBooleanRecord(int column, int row, bool value)
        : WCellValue(Type::BOOLERR, column, row), m_value(value) {}
    WBooleanRecord(int column, int row, bool value, CellFormat* format)
        : WCellValue(Type::BOOLERR, column, row, format), m_value(value) {}
    std::vector<uint8_t> GetData() const override;
    const CellType* GetType() const override { return &CellType::BOOLEAN; }
    CString GetContents() const override { return CString(m_value ? "true" : "false"); }
    bool GetBooleanValue() const override { return m_value; }
    void SetValue(bool v) { m_value = v; }

private:
    bool m_value;
};

class StringRecord : public WritableRecordData {
public:
    explicit StringRecord(const CString& text);
    std::vector<uint8_t> GetData() const override;

private:
    CString m_text;
};

class WLabelRecord : public WCellValue {
public:
    // BIFF8 cells hold at most this many characters; longer texts are cut.
    static constexpr int MAX_CHARACTERS = 32767;

    WLabelRecord(int column, int row, const CString& text);
    WLabelRecord(int column, int row, const CString& text, CellFormat* format);
    WLabelRecord(int column, int row, const WLabelRecord& other);

    std::vector<uint8_t> GetData() const override;
    void SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet) override;
    void SetString(const CString& text);
    const CellType* GetType() const override { return &CellType::LABEL; }
    CString GetContents() const override { return GetString(); }
    CString GetString() const override;

protected:
    // Puts the cell's text into the table and returns its number there.
    virtual int AddToTable(SharedStrings& strings, const CString& text);
    // Null until the cell is in a sheet.
    SharedStrings* GetSharedStrings() const { return m_sharedStrings; }
    int GetStringIndex() const { return m_index; }

private:
    // The text until the cell is in a sheet; from then on the shared
    // strings hold it, and the cell only its number there.
    CString m_contents;
    SharedStrings* m_sharedStrings = nullptr;
    int m_index = 0;
};

class WNumberRecord : public WCellValue {
public:
    WNumberRecord(int column, int row, double value)
        : WCellValue(Type::NUMBER, column, row), m_value(value) {}
    WNumberRecord(int column, int row, double value, CellFormat* format)
        : WCellValue(Type::NUMBER, column, row, format), m_value(value) {}
    WNumberRecord(int column, int row, const WNumberRecord& other)
        : WCellValue(Type::NUMBER, column, row, other), m_value(other.m_value) {}
    std::vector<uint8_t> GetData() const override;
    const CellType* GetType() const override { return &CellType::NUMBER; }
    CString GetContents() const override;
    double GetValue() const override { return m_value; }
    void SetValue(double v) { m_value = v; }

private:
    double m_value;
};

// A date written as a NUMBER record holding the spreadsheet's day count.
class WDateRecord : public WCellValue {
public:
    // `millis`: milliseconds since 1 January 1970 UTC.
    WDateRecord(int column, int row, int64_t millis, CellFormat* format, bool timeOnly);
    WDateRecord(int column, int row, const WDateRecord& other)
        : WCellValue(Type::NUMBER, column, row, other), m_value(other.m_value), m_time(other.m_time) {}
    std::vector<uint8_t> GetData() const override;
    const CellType* GetType() const override { return &CellType::DATE; }
    double GetValue() const override { return m_value; }
    bool IsTime() const override { return m_time; }

private:
    double m_value;
    bool m_time;
};

class WFormulaRecord : public WCellValue {
public:
    WFormulaRecord(int column, int row, const CString& formula);
    WFormulaRecord(int column, int row, const CString& formula, CellFormat* format);
    // A formula whose tokens were compiled elsewhere: needs no compiler.
    WFormulaRecord(int column, int row, const CString& formula, std::vector<uint8_t> tokens,
                   CellFormat* format);
    WFormulaRecord(int column, int row, const WFormulaRecord& other);
    ~WFormulaRecord() override;

    std::vector<uint8_t> GetData() const override;
    void SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet) override;
    const CellType* GetType() const override { return &CellType::ERROR_; }
    CString GetContents() const override { return m_formulaString; }
    std::vector<uint8_t> GetFormulaData() const override;
    CString GetFormulaText() const { return m_formulaToParse; }
    // The result readers show until they recalculate (the file still asks
    // them to): a number, or an error code (7: #DIV/0!).
    void SetCachedValue(double value) { m_cached = value, m_cachedError = -1; }
    void SetCachedError(int code) { m_cachedError = code; }

private:
    void Initialize();

    CString m_formulaToParse;
    std::unique_ptr<FormulaParser> m_parser;
    CString m_formulaString;
    std::vector<uint8_t> m_tokens;
    bool m_precompiled = false;
    double m_cached = 4.0;
    int m_cachedError = -1;
};
