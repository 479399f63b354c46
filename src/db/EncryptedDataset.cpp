#include "db/EncryptedDataset.h"

#include <limits>
#include <vector>

#include "repository/CReportForm.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/StrUtil.h"

const char16_t* const kPkiLoadFailedText = u"TrustPKI Load FAILED. (Err 01)";
const char16_t* const kNoPkiComponentText =
    u"the decryption component for encrypted data sets (the PKI control) does not exist on this system";

namespace {

constexpr char16_t kRecordSeparator = 0x1E;
constexpr char16_t kUnitSeparator = 0x1F;

// Tokens at every separator; an empty token between two counts, none after
// a separator at the very end.
std::vector<CString> Split(std::u16string_view text, char16_t separator) {
    std::vector<CString> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool Flag(const std::vector<CString>& flags, size_t k) {
    return k < flags.size() && flags[k] == CString("Y");
}

} // namespace

std::unique_ptr<IPkiDecryptControl> CreatePkiDecryptControl() {
    return nullptr;
}

std::unique_ptr<DATASET_DATAINFO> ReadEncryptedDataset(DataContext& context, const CReportForm& form,
                                                       const CString& sqlid, const CString& payload,
                                                       IPkiDecryptControl* control, CString* why) {
    if (payload.IsEmpty())
        return nullptr;
    std::vector<CString> records = Split(payload.View(), kRecordSeparator);
    if (records.size() < 3 || records[2].IsEmpty())
        return nullptr;
    std::vector<CString> keys = Split(records[1].View(), kUnitSeparator);
    std::vector<CString> table;
    CString lower = records[2].Left(8);
    lower.MakeLower();
    if (records[2].GetLength() >= 5 && records[2].Left(4) == CString("http")) {
        // Only web addresses are fetched for a table.
        if (lower.Left(7) != CString("http://") && lower != CString("https://"))
            return nullptr;
        CString text = LoadTextFromUrlOrFile(records[2], false);
        if (text.IsEmpty())
            return nullptr;
        table = Split(text.View(), kRecordSeparator);
    } else {
        table.assign(records.begin() + 2, records.end());
    }
    const CSQLInfo* info = form.FindSqlInfo(sqlid);
    if (info == nullptr || info->GetColumnCount() < 1)
        return nullptr;
    const int n = info->GetColumnCount();
    if (table.empty())
        return nullptr;
    std::vector<int> map;
    for (const CString& name : Split(table[0].View(), kUnitSeparator))
        map.push_back(name.IsEmpty() ? -1 : info->FindColumnIndex(name));

    std::unique_ptr<IPkiDecryptControl> created;
    if (control == nullptr) {
        created = CreatePkiDecryptControl();
        control = created.get();
    }
    if (control == nullptr) {
        // The code alone does not say that nothing here can decrypt the data.
        const CString reason(kNoPkiComponentText);
        CString first = reason.Left(1);
        first.MakeUpper();
        context.ShowMessage(CString(kPkiLoadFailedText) + CString("\n") + first + reason.Mid(1) +
                            CString("."));
        if (why)
            *why = CString(kNoPkiComponentText);
        return nullptr;
    }
    control->SetOption(CString("CHAR_SET"), CString("UTF-8"));
    auto record = NewDataset();
    record->name = sqlid;
    record->columnCount = n;
    std::vector<CString> encrypted, base64;
    CString key;
    size_t row = 0;
    for (size_t t = 1; t < table.size(); ++t) {
        if (t == 1) {
            encrypted = Split(table[t].View(), kUnitSeparator);
            continue;
        }
        if (t == 2) {
            base64 = Split(table[t].View(), kUnitSeparator);
            continue;
        }
        if (row < keys.size())
            key = keys[row];
        ++row;
        control->SetRowKey(CString("ARIA"), key);
        std::vector<CString> units = Split(table[t].View(), kUnitSeparator);
        std::vector<CString> cells(static_cast<size_t>(n));
        size_t last = std::min(units.size(), static_cast<size_t>(n));
        for (size_t k = 0; k < last; ++k) {
            int c = k < map.size() ? map[k] : -1;
            if (c < 0 || c >= n)
                continue;
            CString text = units[k];
            if (Flag(encrypted, k)) {
                text = control->Decrypt(text);
                if (Flag(base64, k))
                    text = Base64Decode(text);
            }
            cells[static_cast<size_t>(c)] = text;
        }
        if (record->rowCount == std::numeric_limits<int>::max())
            break;
        record->rows.Add(MakeDatasetRow(cells));
        ++record->rowCount;
    }
    return record;
}
