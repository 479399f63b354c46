#include "export/XLS/SharedStrings.h"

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
        size_t slot = m_entries[i].hash & mask;
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = static_cast<uint32_t>(i + 1);
    }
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
    m_slots[slot] = static_cast<uint32_t>(index + 1);
    // At most half full, so that probes stay short.
    if (m_entries.size() * 2 > m_slots.size()) {
        Rehash(m_slots.size() * 2);
    }
    return index;
}

CString SharedStrings::Get(int index) const {
    if (index < 0 || index >= GetUniqueCount()) {
        throw CInvalidArgException();
    }
    return CString(View(index));
}

namespace {

// The common rule of SST and CONTINUE: a string starts only when its header
// and at least one character fit; otherwise it starts the next record.
int AddPiece(std::vector<SSTPiece>& pieces, int& size, int limit, const CString& s, bool& started) {
    const int c = s.GetLength();
    if (size >= limit - 5) {
        started = false;
        return c;
    }
    started = true;
    if (size + 3 + 2 * c < limit) {
        pieces.push_back({s, c, true});
        size += 3 + 2 * c;
        return 0;
    }
    const int room = (limit - size - 3) & ~1;
    pieces.push_back({s.Left(room / 2), c, true});
    size += 3 + room;
    return c - room / 2;
}

void AppendPiece(std::vector<uint8_t>& data, const SSTPiece& p) {
    const size_t pos = data.size();
    if (p.header) {
        data.resize(pos + 3 + static_cast<size_t>(p.text.GetLength()) * 2);
        IntegerHelper::GetTwoBytes(p.wholeCount, data.data(), static_cast<int>(pos));
        data[pos + 2] = 1;
        StringHelper::GetUnicodeBytes(p.text, data.data(), static_cast<int>(pos + 3));
    } else {
        data.resize(pos + 1 + static_cast<size_t>(p.text.GetLength()) * 2);
        data[pos] = 1;
        StringHelper::GetUnicodeBytes(p.text, data.data(), static_cast<int>(pos + 1));
    }
}

} // namespace

WSSTRecord::WSSTRecord(int totalStrings, int uniqueStrings)
    : WritableRecordData(Type::SST), m_totalStrings(totalStrings), m_uniqueStrings(uniqueStrings) {}

int WSSTRecord::Add(const CString& s, bool& started) {
    return AddPiece(m_pieces, m_size, MAX_SIZE, s, started);
}

std::vector<uint8_t> WSSTRecord::GetData() const {
    std::vector<uint8_t> data(8, 0);
    IntegerHelper::GetFourBytes(m_totalStrings, data.data(), 0);
    IntegerHelper::GetFourBytes(m_uniqueStrings, data.data(), 4);
    for (const SSTPiece& p : m_pieces) {
        AppendPiece(data, p);
    }
    return data;
}

int SSTContinueRecord::SetFirstString(const CString& s, bool header) {
    const int h = header ? 3 : 1;
    const int c = s.GetLength();
    if (h + 2 * c <= MAX_SIZE) {
        m_pieces.push_back({s, c, header});
        m_size = h + 2 * c;
        return 0;
    }
    const int taken = header ? 4110 : 4111;
    m_pieces.push_back({s.Left(taken), c, header});
    m_size = 8223;
    return c - taken;
}

int SSTContinueRecord::Add(const CString& s, bool& started) {
    return AddPiece(m_pieces, m_size, MAX_SIZE, s, started);
}

std::vector<uint8_t> SSTContinueRecord::GetData() const {
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(m_size));
    for (const SSTPiece& p : m_pieces) {
        AppendPiece(data, p);
    }
    return data;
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

// Writes full CONTINUE records for the rest of `s` (its last `remaining`
// characters) and returns the record that holds its last piece, still open.
std::unique_ptr<SSTContinueRecord> ContinueString(WFile& out, const CString& s, int remaining, bool started) {
    bool header = !started;
    for (;;) {
        auto record = std::make_unique<SSTContinueRecord>();
        const CString piece = header ? s : s.Right(remaining);
        remaining = record->SetFirstString(piece, header);
        header = false;
        if (remaining == 0) {
            return record;
        }
        out.Write(*record);
    }
}

} // namespace

void SharedStrings::Write(WFile& out) const {
    const int n = GetUniqueCount();
    WSSTRecord sst(m_totalStrings, n);
    ExtendedSSTRecord extsst(n);
    const int k = extsst.GetNumberOfStringsPerBucket();
    int j = 0;
    int remaining = 0;
    bool started = true;
    for (; j < n; ++j) {
        const int offset = sst.GetOffset();
        remaining = sst.Add(Get(j), started);
        if (j % k == 0) {
            extsst.AddBucket(out.GetPos(), offset + 4);
        }
        if (remaining != 0 || !started) {
            break;
        }
    }
    out.Write(sst);
    if (j < n) {
        std::unique_ptr<SSTContinueRecord> cont = ContinueString(out, Get(j), remaining, started);
        for (int i = j + 1; i < n; ++i) {
            const CString s = Get(i);
            const int offset = cont->GetOffset();
            remaining = cont->Add(s, started);
            if (i % k == 0) {
                extsst.AddBucket(out.GetPos(), offset + 4);
            }
            if (remaining != 0 || !started) {
                out.Write(*cont);
                cont = ContinueString(out, s, remaining, started);
            }
        }
        out.Write(*cont);
    }
    out.Write(extsst);
}
