/*
 * Numbers the XF records and custom number formats as they are added, merges equal ones and writes
 * the result, and keeps the colour palette. Before writing, RenumberFonts and
 * RenumberDisplayFormats run first, and their mappings go into Renumber, which updates the XF
 * records and then merges those. Each pass returns a mapping from old to new numbers for whoever
 * still holds old ones. Throughout, the number of an XF record is its position in m_xfRecords,
 * which is what the order of writing relies on.
 */
#include "export/XLS/FormattingRecords.h"

#include "export/XLS/WCompoundFile.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

// Loads the default colours through SetColourRGB, which marks the palette as changed, so the flag
// has to be reset at the end.
PaletteRecord::PaletteRecord() : WritableRecordData(Type::PALETTE) {
    for (const Colour* c : Colour::GetAllColours()) {
        SetColourRGB(*c, c->GetRed(), c->GetGreen(), c->GetBlue());
    }
    m_dirty = false;
}

void PaletteRecord::SetColourRGB(const Colour& colour, int red, int green, int blue) {
    // Palette slots begin at colour value 8: value 8 is slot 0 and 63 is slot 55, while 64 gives
    // 56 and is ignored.
    const int pos = colour.GetValue() - 8;
    if (pos < 0 || pos >= 56) {
        return;
    }
    m_rgbColours[pos] = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
    m_dirty = true;
}

XRGB PaletteRecord::GetColourRGB(int value) const {
    const int pos = value - 8;
    // A value without a slot gives 0, 0, 0, which a caller cannot tell from a real black entry.
    return pos < 0 || pos >= 56 ? XRGB{} : m_rgbColours[pos];
}

std::vector<uint8_t> PaletteRecord::GetData() const {
    // A palette that was read and not touched goes back byte for byte; one changed colour makes
    // the whole record be built anew.
    if (m_read && !m_dirty) {
        return m_readData;
    }
    // Two bytes of count, then four per colour, 226 in all. Slot 1 fills bytes 6 to 8, and byte 9
    // stays zero.
    std::vector<uint8_t> data(2 + 4 * 56, 0);
    IntegerHelper::GetTwoBytes(56, data.data(), 0);
    for (int i = 0; i < 56; ++i) {
        data[2 + i * 4] = static_cast<uint8_t>(m_rgbColours[i].red);
        data[3 + i * 4] = static_cast<uint8_t>(m_rgbColours[i].green);
        data[4 + i * 4] = static_cast<uint8_t>(m_rgbColours[i].blue);
    }
    return data;
}

FormattingRecords::~FormattingRecords() = default;

// Takes ownership without numbering; AddStyle is still needed. The returned pointer stays valid
// when m_adopted grows, because the vector moves the unique_ptrs and not the records.
XFRecord* FormattingRecords::AdoptFormat(std::unique_ptr<XFRecord> xf) {
    m_adopted.push_back(std::move(xf));
    return m_adopted.back().get();
}

void FormattingRecords::AddStyle(XFRecord* xf) {
    if (!xf->IsInitialized()) {
        xf->Initialize(static_cast<int>(m_xfRecords.size()), this, m_fonts);
        m_xfRecords.push_back(xf);
    } else if (xf->GetXFIndex() >= static_cast<int>(m_xfRecords.size())) {
        m_xfRecords.push_back(xf);
    }
}

void FormattingRecords::AddFormat(DisplayFormat* format) {
    if (!format->IsInitialized()) {
        format->Initialize(m_nextCustomIndexNumber);
        ++m_nextCustomIndexNumber;
    }
    // Moves the counter past a format that came with its own number: after one with index 170 the
    // next custom format gets 171.
    if (format->GetFormatIndex() >= m_nextCustomIndexNumber) {
        m_nextCustomIndexNumber = format->GetFormatIndex() + 1;
    }
    if (!format->IsBuiltIn()) {
        if (auto* fr = dynamic_cast<FormatRecord*>(format)) {
            m_formatsList.push_back(fr);
        }
    }
}

XFRecord* FormattingRecords::GetXFRecord(int index) const {
    if (index < 0 || index >= static_cast<int>(m_xfRecords.size())) {
        throw CInvalidArgException();
    }
    return m_xfRecords[static_cast<size_t>(index)];
}

// The palette is created on the first colour change, so GetPalette returns null until then unless
// SetPalette was called.
void FormattingRecords::SetColourRGB(const Colour& c, int r, int g, int b) {
    if (!m_palette) {
        m_palette = std::make_unique<PaletteRecord>();
    }
    m_palette->SetColourRGB(c, r, g, b);
}

IndexMapping FormattingRecords::RenumberFonts() {
    return m_fonts->Renumber();
}

// With formats 164, 165 and 166, where 165 equals 164, the mapping gives 164, 164 and 165.
IndexMapping FormattingRecords::RenumberDisplayFormats() {
    IndexMapping mapping(m_nextCustomIndexNumber);
    std::vector<FormatRecord*> newList;
    int numRemoved = 0;
    for (FormatRecord* format : m_formatsList) {
        bool dup = false;
        for (FormatRecord* kept : newList) {
            if (kept->Equals(*format)) {
                mapping.SetMapping(format->GetFormatIndex(), mapping.GetNewIndex(kept->GetFormatIndex()));
                ++numRemoved;
                dup = true;
                break;
            }
        }
        if (!dup) {
            newList.push_back(format);
            mapping.SetMapping(format->GetFormatIndex(), format->GetFormatIndex() - numRemoved);
        }
    }
    // Duplicates are not deleted here: cells and formats may still point at
    // them; they simply are not written.
    m_formatsList = newList;
    // New numbers are applied only after the loop above, which looks up the mapping by the old
    // ones.
    for (FormatRecord* format : m_formatsList) {
        format->Initialize(mapping.GetNewIndex(format->GetFormatIndex()));
    }
    return mapping;
}

IndexMapping FormattingRecords::Renumber(const IndexMapping& fontMapping, const IndexMapping& formatMapping) {
    for (XFRecord* xf : m_xfRecords) {
        // Built-in indices must skip the mapping: it has entries below 164 that were never set and
        // would turn them into 0.
        if (xf->GetFormatIndex() >= CUSTOM_OFFSET) {
            xf->SetFormatIndex(formatMapping.GetNewIndex(xf->GetFormatIndex()));
        }
        xf->SetFontIndex(fontMapping.GetNewIndex(xf->GetFontIndex()));
    }
    const int size = static_cast<int>(m_xfRecords.size());
    IndexMapping mapping(size);
    std::vector<XFRecord*> newList;
    // The first 21 records keep their places even if some are equal, since the STYLE records name
    // them by fixed number.
    const int defaults = std::min(NUM_DEFAULT_XF, size);
    for (int i = 0; i < defaults; ++i) {
        newList.push_back(m_xfRecords[static_cast<size_t>(i)]);
        mapping.SetMapping(i, i);
    }
    int numRemoved = 0;
    for (int i = defaults; i < size; ++i) {
        XFRecord* xf = m_xfRecords[static_cast<size_t>(i)];
        bool dup = false;
        for (XFRecord* kept : newList) {
            if (kept->Equals(*xf)) {
                // If 22 equals 21, then 22 maps to 21 and 23 moves down to 22.
                mapping.SetMapping(i, mapping.GetNewIndex(kept->GetXFIndex()));
                ++numRemoved;
                dup = true;
                break;
            }
        }
        if (!dup) {
            newList.push_back(xf);
            mapping.SetMapping(i, i - numRemoved);
        }
    }
    // Runs over the old list, before it is replaced, so that dropped duplicates are renumbered
    // too.
    for (XFRecord* xf : m_xfRecords) {
        xf->Renumber(mapping);
    }
    m_xfRecords = newList;
    return mapping;
}

IndexMapping FormattingRecords::MoveToEnd(const std::vector<XFRecord*>& moved) {
    const int size = static_cast<int>(m_xfRecords.size());
    const std::unordered_set<const XFRecord*> movedSet(moved.begin(), moved.end());
    std::vector<XFRecord*> order;
    order.reserve(m_xfRecords.size());
    std::copy_if(m_xfRecords.begin(), m_xfRecords.end(), std::back_inserter(order),
                 [&](XFRecord* xf) { return movedSet.count(xf) == 0; });
    IndexMapping mapping(size);
    // The sizes fail to add up when `moved` holds a stranger or a repeat. The list is then left
    // alone and the mapping changes nothing.
    if (order.size() + moved.size() != m_xfRecords.size()) {
        for (int i = 0; i < size; ++i) {
            mapping.SetMapping(i, i);
        }
        return mapping;
    }
    order.insert(order.end(), moved.begin(), moved.end());
    for (int i = 0; i < size; ++i) {
        // Moving record 1 of four gives the order 0, 2, 3, 1, so 2 maps to 1, 3 to 2 and 1 to 3.
        mapping.SetMapping(order[static_cast<size_t>(i)]->GetXFIndex(), i);
    }
    for (XFRecord* xf : m_xfRecords) {
        xf->Renumber(mapping);
    }
    m_xfRecords = std::move(order);
    return mapping;
}

void FormattingRecords::Write(WFile& out) const {
    for (const FormatRecord* f : m_formatsList) {
        out.Write(*f);
    }
    for (const XFRecord* xf : m_xfRecords) {
        out.Write(*xf);
    }
    // Pairs of XF index and style number; the XF indices all lie within the 21 protected records.
    static const int kStyles[6][2] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};
    for (const auto& s : kStyles) {
        out.Write(BuiltInStyle(s[0], s[1]));
    }
}
