#pragma once
// The workbook's registry of fonts, number formats and XF records: it numbers
// them as cells arrive, merges equal ones before writing, and writes the
// FORMAT, XF and STYLE records. Also the index mapping and the palette.

#include "export/XLS/FormatRecords.h"

#include <map>
#include <memory>
#include <vector>

class IndexMapping {
public:
    explicit IndexMapping(int size) : m_newIndices(static_cast<size_t>(size > 0 ? size : 0), 0) {}
    // Indices outside the mapping are ignored / map to themselves, so a bad
    // index can never reach outside the array.
    void SetMapping(int oldIndex, int newIndex) {
        if (oldIndex >= 0 && static_cast<size_t>(oldIndex) < m_newIndices.size()) {
            m_newIndices[static_cast<size_t>(oldIndex)] = newIndex;
        }
    }
    int GetNewIndex(int oldIndex) const {
        if (oldIndex >= 0 && static_cast<size_t>(oldIndex) < m_newIndices.size()) {
            return m_newIndices[static_cast<size_t>(oldIndex)];
        }
        return oldIndex;
    }

private:
    std::vector<int> m_newIndices;
};

struct XRGB {
    int red = 0;
    int green = 0;
    int blue = 0;
};

class PaletteRecord : public WritableRecordData {
public:
    PaletteRecord();
    // A PALETTE record of a read workbook; written back as read until a
    // colour is changed. Entries the record does not give keep the defaults.
    explicit PaletteRecord(const BodyReader& body);
    std::vector<uint8_t> GetData() const override;
    void SetColourRGB(const Colour& colour, int red, int green, int blue);
    bool IsDirty() const { return m_dirty; }
    XRGB GetColourRGB(int value) const;

private:
    XRGB m_rgbColours[56];
    bool m_dirty = false;
    bool m_read = false;
    std::vector<uint8_t> m_readData;
};

class FormattingRecords {
public:
    static constexpr int CUSTOM_OFFSET = 164;
    static constexpr int NUM_DEFAULT_XF = 21;

    explicit FormattingRecords(Fonts* fonts) : m_fonts(fonts) {}
    virtual ~FormattingRecords();
    FormattingRecords(const FormattingRecords&) = delete;
    FormattingRecords& operator=(const FormattingRecords&) = delete;

    // Keeps the format for the registry's lifetime and hands it back; a cell
    // of the workbook may then use it. Formats the caller keeps itself (the
    // process-wide defaults, ones on the stack) are never given here.
    XFRecord* AdoptFormat(std::unique_ptr<XFRecord> xf);
    // Numbers the format into the XF list; it does not change its owner.
    void AddStyle(XFRecord* xf);
    void AddFormat(DisplayFormat* format);
    // Raises CInvalidArgException for an index outside the list.
    XFRecord* GetXFRecord(int index) const;
    Fonts* GetFonts() const { return m_fonts; }
    PaletteRecord* GetPalette() const { return m_palette.get(); }
    void SetPalette(std::unique_ptr<PaletteRecord> palette) { m_palette = std::move(palette); }
    int GetNumberOfFormatRecords() const { return static_cast<int>(m_formatsList.size()); }
    int GetNumberOfXFRecords() const { return static_cast<int>(m_xfRecords.size()); }
    const std::vector<FormatRecord*>& GetFormatsList() const { return m_formatsList; }
    void SetColourRGB(const Colour& c, int r, int g, int b);

    IndexMapping RenumberFonts();
    IndexMapping RenumberDisplayFormats();
    IndexMapping Renumber(const IndexMapping& fontMapping, const IndexMapping& formatMapping);
    // Moves the XF records in `moved` (each in the list once) to the end of
    // the list, in that order, and numbers every record by its new place;
    // returns the mapping from the old numbers to the new ones.
    IndexMapping MoveToEnd(const std::vector<XFRecord*>& moved);
    void Write(WFile& out) const;

private:
    std::vector<FormatRecord*> m_formatsList; // borrowed
    std::vector<XFRecord*> m_xfRecords;       // in file order; adopted or the caller's
    std::vector<std::unique_ptr<XFRecord>> m_adopted;
    int m_nextCustomIndexNumber = CUSTOM_OFFSET;
    Fonts* m_fonts;
    std::unique_ptr<PaletteRecord> m_palette;
};
