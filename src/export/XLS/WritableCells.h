#pragma once
// The public cell classes a caller creates and hands to a sheet, and the
// pictures anchored on a sheet.

#include "export/XLS/CellRecords.h"

#include <memory>
#include <vector>

class WLabel : public WLabelRecord {
public:
    WLabel(int c, int r, const CString& text) : WLabelRecord(c, r, text) {}
    WLabel(int c, int r, const CString& text, CellFormat* f) : WLabelRecord(c, r, text, f) {}
    WLabel(int c, int r, const WLabel& other) : WLabelRecord(c, r, other) {}
    WritableCell* CopyTo(int c, int r) const override { return new WLabel(c, r, *this); }
};

class WNumber : public WNumberRecord {
public:
    WNumber(int c, int r, double value) : WNumberRecord(c, r, value) {}
    WNumber(int c, int r, double value, CellFormat* f) : WNumberRecord(c, r, value, f) {}
    WNumber(int c, int r, const WNumber& other) : WNumberRecord(c, r, other) {}
    WritableCell* CopyTo(int c, int r) const override { return new WNumber(c, r, *this); }
};

class WFormula : public WFormulaRecord {
public:
    WFormula(int c, int r, const CString& formula) : WFormulaRecord(c, r, formula) {}
    WFormula(int c, int r, const CString& formula, CellFormat* f) : WFormulaRecord(c, r, formula, f) {}
    // A formula already compiled to BIFF8 tokens.
    WFormula(int c, int r, const CString& formula, std::vector<uint8_t> tokens, CellFormat* f)
        : WFormulaRecord(c, r, formula, std::move(tokens), f) {}
    WFormula(int c, int r, const WFormula& other) : WFormulaRecord(c, r, other) {}
    WritableCell* CopyTo(int c, int r) const override { return new WFormula(c, r, *this); }
};

class WBlank : public BlankRecord {
public:
    WBlank(int c, int r) : BlankRecord(c, r) {}
    WBlank(int c, int r, CellFormat* f) : BlankRecord(c, r, f) {}
    WBlank(int c, int r, const WBlank& other) : BlankRecord(c, r, other) {}
    WritableCell* CopyTo(int c, int r) const override { return new WBlank(c, r, *this); }
};

class WDateTime : public WDateRecord {
public:
    WDateTime(int c, int r, int64_t millis, CellFormat* f = nullptr, bool timeOnly = false)
        : WDateRecord(c, r, millis, f ? f : DefaultDateFormat(), timeOnly) {}
    WDateTime(int c, int r, const WDateTime& other) : WDateRecord(c, r, other) {}
    WritableCell* CopyTo(int c, int r) const override { return new WDateTime(c, r, *this); }

private:
    static CellFormat* DefaultDateFormat();
};

class WBoolean : public WBooleanRecord {
public:
    WBoolean(int c, int r, bool value) : WBooleanRecord(c, r, value) {}
    WBoolean(int c, int r, bool value, CellFormat* f) : WBooleanRecord(c, r, value, f) {}
    WritableCell* CopyTo(int c, int r) const override {
        return new WBoolean(c, r, GetBooleanValue(), GetCellFormat());
    }
};

// A picture anchored by column and row (fractions allowed), with its size in
// columns and rows. It owns its bytes.
class Drawing {
public:
    Drawing(double x, double y, double width, double height, std::vector<uint8_t> bytes)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_data(std::move(bytes)) {}
    Drawing(double x, double y, double width, double height, const CString& path)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_path(path) {}
    virtual ~Drawing() = default;
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void SetWidth(double w) { m_width = w; }
    void SetHeight(double h) { m_height = h; }
    const std::vector<uint8_t>& GetImageData() const { return m_data; }
    CString GetImageFilePath() const { return m_path; }

private:
    double m_x, m_y, m_width, m_height;
    std::vector<uint8_t> m_data;
    CString m_path;
};

class WritableImage : public Drawing {
public:
    using Drawing::Drawing;
};

class WFile;
class WorkbookSettings;

// The workbook's and the sheets' drawing records. The drawing-record writer
// is another subsystem; until one is plugged in, pictures are kept on their
// sheets but not written, and the workbook says so (HasUnwrittenPictures).
class DrawingRecordWriter {
public:
    virtual ~DrawingRecordWriter() = default;
    // The MSODRAWINGGROUP records of the workbook's pictures.
    virtual void WriteGroup(WFile& out, const std::vector<const Drawing*>& all) = 0;
    // One sheet's drawing records.
    virtual void WriteSheet(WFile& out, const std::vector<const Drawing*>& sheetPictures) = 0;
};

void SetDrawingRecordWriter(std::shared_ptr<DrawingRecordWriter> writer);
std::shared_ptr<DrawingRecordWriter> GetDrawingRecordWriter();

class DrawingGroup {
public:
    void Add(const Drawing* d) { m_drawings.push_back(d); }
    void Remove(const Drawing* d) { std::erase(m_drawings, d); }
    void Write(WFile& out) const;
    const std::vector<const Drawing*>& GetDrawings() const { return m_drawings; }

private:
    std::vector<const Drawing*> m_drawings;
};

class SheetDrawingWriter {
public:
    explicit SheetDrawingWriter(const WorkbookSettings& settings) : m_settings(settings) {}
    void SetDrawings(std::vector<const Drawing*> drawings) { m_drawings = std::move(drawings); }
    void Write(WFile& out) const;

private:
    const WorkbookSettings& m_settings;
    std::vector<const Drawing*> m_drawings;
};
