#include "export/XLS/SharedStrings.h"

#include "export/XLS/WCompoundFile.h"
#include "platform/Exceptions.h"

#include <memory>

int SharedStrings::GetIndex(const CString& text) {
    ++m_totalStrings;
    auto it = m_index.find(text);
    if (it != m_index.end()) {
        return it->second;
    }
    const int index = static_cast<int>(m_strings.size());
    m_strings.push_back(text);
    m_index.emplace(text, index);
    return index;
}

CString SharedStrings::Get(int index) const {
    if (index < 0 || index >= static_cast<int>(m_strings.size())) {
        throw CInvalidArgException();
    }
    return m_strings[static_cast<size_t>(index)];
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
    const int n = static_cast<int>(m_strings.size());
    WSSTRecord sst(m_totalStrings, n);
    ExtendedSSTRecord extsst(n);
    const int k = extsst.GetNumberOfStringsPerBucket();
    int j = 0;
    int remaining = 0;
    bool started = true;
    for (; j < n; ++j) {
        const int offset = sst.GetOffset();
        remaining = sst.Add(m_strings[static_cast<size_t>(j)], started);
        if (j % k == 0) {
            extsst.AddBucket(out.GetPos(), offset + 4);
        }
        if (remaining != 0 || !started) {
            break;
        }
    }
    out.Write(sst);
    if (j < n) {
        std::unique_ptr<SSTContinueRecord> cont =
            ContinueString(out, m_strings[static_cast<size_t>(j)], remaining, started);
        for (int i = j + 1; i < n; ++i) {
            const CString& s = m_strings[static_cast<size_t>(i)];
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
