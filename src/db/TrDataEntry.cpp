#include "db/TrDataEntry.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "db/ParameterText.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/PathConfinement.h"
#include "repository/CReportForm.h"
#include "supporter/TextEncoding.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

const char16_t* const kTrLayoutErrorText =
    u"This data dose not match with the TRInfo predefined in this Report.";

TrDataEntry::TrDataEntry(const CString& trId, const CString& dataText) : m_trId(trId), m_dataText(dataText) {}

TrDataEntry::TrDataEntry(const CString& trId, const CString& filePath, uint16_t type)
    : m_trId(trId), m_filePath(filePath), m_fromFile(1) {
    m_deleteAfterRead = type == 2 ? 0 : type == 3 ? 1 : type;
    m_readMode = (type == 2 || type == 3) ? 1 : 0;
}

namespace {

// Data that does not fit the layout the report defines is said to the
// person by the control, which shows it in a box.
void LayoutError(const DataContext& context, const CString& detail) {
    context.ShowMessage(CString(kTrLayoutErrorText) + detail);
}

std::vector<int64_t> Widths(const CUDSInfo& uds) {
    std::vector<int64_t> out;
    if (const CStringArray* lengths = uds.GetColumnLengths())
        for (const CString& l : *lengths)
            out.push_back(std::max(0, StringToInt(l)));
    return out;
}

int64_t Sum(const std::vector<int64_t>& v) {
    int64_t s = 0;
    for (int64_t w : v)
        s += w;
    return s;
}

// The entry's bytes: the file's (confined to the folders the page may name,
// deleted afterwards only where MayDeleteAfterRead allows) or its text's
// UTF-8. A file that may not be read is said as that, not as data too
// short for the layout: false then.
bool EntryBytes(DataContext& context, const TrDataEntry& entry, std::string& out) {
    out.clear();
    if (!entry.IsFromFile()) {
        out = entry.GetDataText().ToUtf8();
        return true;
    }
    platform::ConfinedPath file;
    CString reason;
    if (!GetReadableFolders(context).TryOpen(entry.GetFilePath(), platform::PathAccess::Read, file, reason)) {
        context.ShowMessage(CString("The TR data file \"") + entry.GetFilePath() +
                            CString("\" may not be read: ") + reason);
        return false;
    }
    // The file to delete is the one read: it is opened once, and removed only
    // while its name in the same open folder still names it.
    const bool deleteAfterRead = entry.GetDeleteAfterRead() != 0 && MayDeleteAfterRead(context, file);
    try {
        const uint64_t limit = static_cast<uint64_t>(INT_MAX);
        std::vector<uint8_t> data =
            deleteAfterRead ? file.ReadWholeFileAndRemove(limit) : file.ReadWholeFile(limit);
        out.assign(reinterpret_cast<const char*>(data.data()), data.size());
    } catch (const CException&) {
        out.clear();
    }
    return true;
}

} // namespace

bool ParseFixedLengthRecords(DataContext& context, const CReportForm& form, const TrEntryMap& entries,
                             int recordCountLength, DatasetMap& target) {
    const int64_t L = recordCountLength < 1 ? 5 : recordCountLength;
    const UdsInfoMap* uds = form.GetUdsInfos();
    for (const auto& [trId, entryPtr] : entries) {
        if (!entryPtr)
            continue;
        const TrDataEntry& entry = *entryPtr;
        if (entry.GetReadMode() == 1) {
            auto it = uds != nullptr ? uds->find(trId) : UdsInfoMap::const_iterator();
            if (uds == nullptr || it == uds->end() || !it->second)
                continue;
            CString text;
            if (entry.IsFromFile()) {
                std::string bytes;
                if (!EntryBytes(context, entry, bytes))
                    return false;
                text = BytesToStringDetect(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
            } else {
                text = entry.GetDataText();
            }
            std::vector<int64_t> widths = Widths(*it->second);
            const int64_t W = Sum(widths);
            auto record = NewDataset();
            record->name = trId;
            record->columnCount = static_cast<int>(widths.size());
            const int64_t records = W > 0 ? text.GetLength() / W : 0;
            int pos = 0;
            for (int64_t r = 0; r < records; ++r) {
                std::vector<CString> row;
                row.reserve(widths.size());
                for (int64_t w : widths) {
                    CString field = text.Mid(pos, static_cast<int>(w));
                    if (it->second->IsAutoTrim())
                        field.Trim();
                    row.push_back(std::move(field));
                    pos += static_cast<int>(w);
                }
                record->rows.Add(MakeDatasetRow(row));
                ++record->rowCount;
            }
            SetDataset(target, trId, std::shared_ptr<DATASET_DATAINFO>(record.release()));
            continue;
        }

        std::vector<CString> ids;
        if (uds != nullptr)
            for (const auto& e : *uds)
                if (e.second && e.first.Left(trId.GetLength() + 1) == trId + CString("_"))
                    ids.push_back(e.first);
        std::sort(ids.begin(), ids.end(),
                  [](const CString& a, const CString& b) { return a.Str() < b.Str(); });
        std::string bytes;
        if (!EntryBytes(context, entry, bytes))
            return false;
        const int64_t N = static_cast<int64_t>(bytes.size());
        const bool utf8 = IsUtf8Text(reinterpret_cast<const uint8_t*>(bytes.data()),
                                     static_cast<int>(std::min<int64_t>(N, INT32_MAX)));
        auto decode = [&](int64_t at, int64_t count) {
            std::string_view piece(bytes.data() + at, static_cast<size_t>(count));
            return utf8 ? Utf8ToWide(piece) : platform::AnsiBytesToWide(piece);
        };
        int64_t p = 0;
        for (const CString& id : ids) {
            const CUDSInfo& source = *uds->at(id);
            if (N - p < L) {
                CString detail;
                detail.Format(u"\ninput length : %d < %d", static_cast<int>(N), static_cast<int>(L));
                LayoutError(context, detail);
                return false;
            }
            CString countText = decode(p, L);
            if (!IsNumericString(countText)) {
                LayoutError(context, CString("\ninput : ") + countText + CString(" vs number type data"));
                return false;
            }
            p += L;
            const int64_t R = StringToInt64(countText);
            std::vector<int64_t> widths = Widths(source);
            const int64_t W = Sum(widths);
            // Checked in 64 bits before anything is read: a hostile count
            // cannot wrap the product.
            if (R < 0 || R > INT32_MAX || (W > 0 && R > (N - p) / W)) {
                CString detail;
                detail.Format(u"\ninput : %d vs expected : %d(row count %d*%d)", static_cast<int>(N - p),
                              static_cast<int>(std::min<int64_t>(R * W, INT32_MAX)), static_cast<int>(R),
                              static_cast<int>(W));
                LayoutError(context, detail);
                return false;
            }
            auto record = NewDataset();
            record->name = id;
            record->columnCount = static_cast<int>(widths.size());
            for (int64_t r = 0; r < R; ++r) {
                std::vector<CString> row;
                row.reserve(widths.size());
                for (int64_t w : widths) {
                    CString field = decode(p, w);
                    if (source.IsAutoTrim())
                        field.Trim();
                    row.push_back(std::move(field));
                    p += w;
                }
                record->rows.Add(MakeDatasetRow(row));
                ++record->rowCount;
            }
            SetDataset(target, id, std::shared_ptr<DATASET_DATAINFO>(record.release()));
        }
        if (p != N) {
            CString detail;
            if (ids.empty())
                detail = CString("\nCheck your TR ID");
            else
                detail.Format(u"\ndatastr remains %d %d", static_cast<int>(N), static_cast<int>(p));
            LayoutError(context, detail);
        }
    }
    return true;
}
