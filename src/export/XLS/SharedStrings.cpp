#include "export/XLS/SharedStrings.h"

#include "export/XLS/FormatRecords.h"
#include "export/XLS/WCompoundFile.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <memory>

namespace {

uint32_t HashText(std::u16string_view text) {
    // FNV-1a over the characters.
    uint32_t h = 2166136261u;
    for (const char16_t c : text) {
        h = (h ^ static_cast<uint32_t>(c & 0xFF)) * 16777619u;
        h = (h ^ static_cast<uint32_t>(c >> 8)) * 16777619u;
    }
    return h;
}

} // namespace

std::u16string_view SharedStrings::View(int index) const {
    const Entry& e = m_entries[static_cast<size_t>(index)];
    return std::u16string_view(m_blocks[e.block].get() + e.offset, e.length);
}

void SharedStrings::Rehash(size_t slots) {
    m_slots.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_richRuns.empty() && m_richRuns.contains(static_cast<int>(i))) {
            continue;
        }
        size_t slot = m_entries[i].hash & mask;
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = static_cast<uint32_t>(i + 1);
    }
}

int SharedStrings::Store(std::u16string_view view, uint32_t hash) {
    const int index = static_cast<int>(m_entries.size());
    Entry entry{0, 0, static_cast<uint32_t>(view.size()), hash};
    if (m_blocks.empty() || view.size() > kBlockChars - m_blockUsed) {
        // A text that does not fit starts a new block, one of its own when
        // it is longer than a block; the rest of a long text's block is
        // not used.
        m_blocks.push_back(std::make_unique<char16_t[]>(std::max(kBlockChars, view.size())));
        m_blockUsed = 0;
    }
    entry.block = static_cast<uint32_t>(m_blocks.size() - 1);
    entry.offset = static_cast<uint32_t>(m_blockUsed);
    std::copy(view.begin(), view.end(), m_blocks.back().get() + m_blockUsed);
    m_blockUsed = view.size() > kBlockChars ? kBlockChars : m_blockUsed + view.size();
    m_entries.push_back(entry);
    return index;
}

int SharedStrings::GetIndex(const CString& text) {
    ++m_totalStrings;
    const std::u16string_view view = text.View();
    const uint32_t hash = HashText(view);
    if (m_slots.empty()) {
        Rehash(64);
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    while (const uint32_t entry = m_slots[slot]) {
        const int index = static_cast<int>(entry - 1);
        if (m_entries[static_cast<size_t>(index)].hash == hash && View(index) == view) {
            return index;
        }
        slot = (slot + 1) & mask;
    }
    const int index = Store(view, hash);
    m_slots[slot] = static_cast<uint32_t>(index + 1);
    // At most half full, so that probes stay short.
    if (m_entries.size() * 2 > m_slots.size()) {
        Rehash(m_slots.size() * 2);
    }
    return index;
}

int SharedStrings::AddRich(const CString& text, std::vector<SharedStringRun> runs) {
    std::stable_sort(runs.begin(), runs.end(),
                     [](const SharedStringRun& a, const SharedStringRun& b) { return a.start < b.start; });
    std::vector<SharedStringRun> kept;
    for (const SharedStringRun& run : runs) {
        if (run.font == nullptr || run.start < 0 || run.start >= text.GetLength() ||
            (!kept.empty() && kept.back().start == run.start)) {
            continue;
        }
        kept.push_back(run);
    }
    if (kept.empty()) {
        return GetIndex(text);
    }
    ++m_totalStrings;
    const int index = Store(text.View(), 0);
    m_richRuns.emplace(index, std::move(kept));
    return index;
}

const std::vector<SharedStringRun>& SharedStrings::GetRuns(int index) const {
    static const std::vector<SharedStringRun> kNone;
    const auto it = m_richRuns.find(index);
    return it == m_richRuns.end() ? kNone : it->second;
}

CString SharedStrings::Get(int index) const {
    if (index < 0 || index >= GetUniqueCount()) {
        throw CInvalidArgException();
    }
    return CString(View(index));
}

ExtendedSSTRecord::ExtendedSSTRecord(int numStrings)
    : WritableRecordData(Type::EXTSST), m_stringsPerBucket(numStrings == 0 ? 0 : (numStrings + 127) / 128) {}

void ExtendedSSTRecord::AddBucket(int streamPos, int offset) {
    m_absoluteStreamPositions.push_back(streamPos + offset);
    m_relativeStreamPositions.push_back(offset);
}

std::vector<uint8_t> ExtendedSSTRecord::GetData() const {
    std::vector<uint8_t> data(2 + 8 * m_absoluteStreamPositions.size(), 0);
    IntegerHelper::GetTwoBytes(m_stringsPerBucket, data.data(), 0);
    for (size_t i = 0; i < m_absoluteStreamPositions.size(); ++i) {
        IntegerHelper::GetFourBytes(m_absoluteStreamPositions[i], data.data(), static_cast<int>(2 + i * 8));
        IntegerHelper::GetTwoBytes(m_relativeStreamPositions[i], data.data(), static_cast<int>(6 + i * 8));
    }
    return data;
}

namespace {

// A record of the table as it was filled.
class SSTPart final : public WritableRecordData {
public:
    SSTPart(const Type& type, std::vector<uint8_t> body)
        : WritableRecordData(type), m_body(std::move(body)) {}
    std::vector<uint8_t> GetData() const override { return m_body; }

private:
    std::vector<uint8_t> m_body;
};

// The SST record and the CONTINUE records after it, filled in turn: each is
// written when the next one starts.
class SSTRecords {
public:
    SSTRecords(WFile& out, int totalStrings, int uniqueStrings) : m_out(out), m_body(8, 0) {
        IntegerHelper::GetFourBytes(totalStrings, m_body.data(), 0);
        IntegerHelper::GetFourBytes(uniqueStrings, m_body.data(), 4);
        m_body.reserve(kLimit);
    }
    size_t Free() const { return kLimit - m_body.size(); }
    // Where the open record's next byte lies: the record starts at the
    // stream's end, its body four bytes later.
    int Offset() const { return static_cast<int>(m_body.size()) + 4; }
    void Next() {
        m_out.Write(SSTPart(*m_type, std::move(m_body)));
        m_type = &Type::CONTINUE;
        m_body.clear();
        m_body.reserve(kLimit);
    }
    void Byte(int value) { m_body.push_back(static_cast<uint8_t>(value)); }
    void Two(int value) {
        Byte(value & 0xFF);
        Byte((value >> 8) & 0xFF);
    }
    void Characters(std::u16string_view text) {
        for (const char16_t c : text) {
            Two(c);
        }
    }
    void Close() { Next(); }

private:
    static constexpr size_t kLimit = WritableRecordData::MAX_BODY_LENGTH;
    WFile& m_out;
    const Type* m_type = &Type::SST;
    std::vector<uint8_t> m_body;
};

} // namespace

// A string starts in the open record when its header and more than a
// character fit; else the next record starts with it. Characters that do
// not fit go on in the next record after a byte of flags (16-bit
// characters), and a rich text's formatting runs follow its characters,
// four bytes each, never cut.
void SharedStrings::Write(WFile& out) const {
    const int n = GetUniqueCount();
    SSTRecords records(out, m_totalStrings, n);
    ExtendedSSTRecord extsst(n);
    const int k = extsst.GetNumberOfStringsPerBucket();
    for (int j = 0; j < n; ++j) {
        if (j % k == 0) {
            extsst.AddBucket(out.GetPos(), records.Offset());
        }
        const std::u16string_view text = View(j);
        const std::vector<SharedStringRun>& runs = GetRuns(j);
        const size_t header = runs.empty() ? 3 : 5;
        if (records.Free() < header + 3) {
            records.Next();
        }
        records.Two(static_cast<int>(text.size()));
        records.Byte(runs.empty() ? 0x01 : 0x09);
        if (!runs.empty()) {
            records.Two(static_cast<int>(runs.size()));
        }
        size_t at = 0;
        for (;;) {
            const size_t count = std::min(text.size() - at, records.Free() / 2);
            records.Characters(text.substr(at, count));
            at += count;
            if (at == text.size()) {
                break;
            }
            records.Next();
            records.Byte(0x01);
        }
        for (const SharedStringRun& run : runs) {
            if (records.Free() < 4) {
                records.Next();
            }
            records.Two(run.start);
            records.Two(run.font->GetFontIndex());
        }
    }
    records.Close();
    out.Write(extsst);
}
