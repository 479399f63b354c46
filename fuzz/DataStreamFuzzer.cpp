// Feeds arbitrary bytes to the data readers that take replies and payloads
// from outside: the record stream of the report server's data service and
// the delimited, quoted-CSV and SSV payload readers, and the local data text
// of a CSV file data source. The first byte picks the reader (and, for the
// stream, automatic columns and URL-escaped rows; for the file data source,
// a heading record and a two-character column delimiter); the rest is the
// input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "db/DataStream.h"
#include "db/DelimitedDataset.h"
#include "db/UdsTextDataset.h"
#include "repository/CReportForm.h"

namespace {

std::unique_ptr<CReportForm> MakeForm() {
    auto form = std::make_unique<CReportForm>();
    auto map = std::make_unique<SqlInfoMap>();
    auto columns = std::make_unique<ColumnInfoList>();
    for (const char* name : {"A", "B", "C"})
        columns->push_back(
            std::make_unique<CColumnInfo>(CString(), CString(name), CString("STRING"), CString(), CString()));
    (*map)[CString("Q1")] =
        std::make_unique<CSQLInfo>(CString("Q1"), CString("db"), CString("DB1"), CString(), CString(),
                                   CString(), CString(), nullptr, std::move(columns), 0, 0);
    form->SetSqlInfos(std::move(map));
    return form;
}

// Pictures of the inputs go to a private folder that is emptied after each
// input, so a long run does not fill the disk.
const CString& PictureFolder() {
    static const CString folder = [] {
        char templ[] = "/tmp/zel-fuzz-pictures-XXXXXX";
        const char* made = mkdtemp(templ);
        if (made == nullptr)
            std::abort();
        return CString::FromUtf8(made);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20)
        return 0;
    static const std::unique_ptr<CReportForm> form = MakeForm();
    CPictureStore pictures(PictureFolder());
    DataContext context(pictures);
    const uint8_t mode = data[0];
    context.settings.UtfData = (mode & 0x10) != 0;
    if (mode & 0x20)
        context.settings.coldim = CString("|");
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    if (mode & 0x40) {
        UdsFields f;
        f.udstype = CString("File");
        f.id = CString("DB1");
        f.filetype = CString("CSV");
        f.fileheaderyn = (mode & 0x08) ? CString("Y") : CString("N");
        f.rowdelimiter = CString("ENTER");
        f.columndelimiter = (mode & 0x20) ? CString("||") : CString(",");
        const CUDSInfo source(UdsForm::FileDelimited, f);
        const CString text = CString::FromUtf8(std::string(reinterpret_cast<const char*>(body), length));
        ReadUdsTextDataset(context, *form, &source, form->FindSqlInfo(CString("Q1")), text);
        pictures.Cleanup();
        return 0;
    }
    switch (mode & 0x03) {
    case 0: {
        DatasetMap target;
        CString error;
        ParseDatasetStream(context, *form, target, body, length, (mode & 0x04) != 0, error);
        break;
    }
    default: {
        const CString payload = CString::FromUtf8(std::string(reinterpret_cast<const char*>(body), length));
        if ((mode & 0x03) == 1)
            ReadDelimitedDataset(context, *form, CString("Q1"), payload);
        else if ((mode & 0x03) == 2)
            ReadQuotedCsvDataset(context, *form, CString("Q1"), payload);
        else
            ReadSsvDataset(context, *form, CString("Q1"), payload);
        break;
    }
    }
    pictures.Cleanup();
    return 0;
}
