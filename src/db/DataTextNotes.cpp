#include "db/DataTextNotes.h"

#include <string>

namespace {

CString Number(int64_t value) {
    return CString::FromUtf8(std::to_string(value));
}

} // namespace

void DataTextNotes::Report(const DataContext& context, const CString& sqlid, int columns) const {
    CString text;
    if (unclosedQuoteRecord > 0)
        text = CString("In the data of ") + sqlid + CString(" a quote opened in record ") +
               Number(unclosedQuoteRecord) +
               CString(" never closes; that record was read without its quoting, so its cells may be cut "
                       "at the wrong places.");
    if (extraCellRows > 0) {
        if (!text.IsEmpty())
            text += CString("\n");
        text += CString("The data of ") + sqlid + CString(" has ") + Number(extraCellRows) +
                (extraCellRows == 1 ? CString(" row") : CString(" rows")) +
                CString(" with more cells than its ") + Number(columns) +
                CString(" columns (the first is record ") + Number(firstExtraCellRecord) +
                CString("); the cells beyond the last column were left out.");
    }
    if (tooLargeValues > 0) {
        if (!text.IsEmpty())
            text += CString("\n");
        constexpr uint64_t kMiB = uint64_t{1} << 20;
        text += CString("The data of ") + sqlid + CString(" holds ") +
                (tooLargeValues == 1 ? CString("a value") : Number(tooLargeValues) + CString(" values")) +
                CString(" larger than the ") + Number(static_cast<int64_t>(valueBudget / kMiB)) +
                CString(" MiB a value may take (the setting DataValue.MaxBytes): the ") +
                (tooLargeValues == 1 ? CString("value") : CString("first")) + CString(" of record ") +
                Number(firstTooLargeRecord) + CString(", column ") + Number(firstTooLargeColumn) +
                CString(", takes ") + Number(static_cast<int64_t>((firstTooLargeBytes + kMiB - 1) / kMiB)) +
                CString(" MiB; ") + (tooLargeValues == 1 ? CString("it is") : CString("they are")) +
                CString(" refused and left empty.");
    }
    if (!text.IsEmpty())
        context.ShowWarning(text);
}
