#include "db/AdoDataSource.h"

#include <charconv>

#include "db/PictureStore.h"
#include "platform/Variant.h"
#include "supporter/CivilDate.h"
#include "supporter/ErrorText.h"
#include "supporter/ValueConvert.h"

using platform::AdoDataType;
using platform::AdoDateTime;
using platform::AdoValue;

namespace {

CString OrNull(const CString& text) {
    return text.IsEmpty() ? CString("(null)") : text;
}

CString Upper(CString s) {
    s.MakeUpper();
    return s;
}

// The range the automation date conversion accepts.
bool IsValidDateTime(const AdoDateTime& d) {
    return IsValidCivilDate(d.year, d.month, d.day) && d.hour >= 0 && d.hour < 24 && d.minute >= 0 &&
           d.minute < 60 && d.second >= 0 && d.second < 60;
}

// The parts of a DATE or DATETIME value text, read by its length.
AdoDateTime ReadDateParts(const CString& text, bool withTime) {
    AdoDateTime d;
    const int length = text.GetLength();
    if (length == 8) {
        d.year = StringToInt(text.Mid(0, 4));
        d.month = StringToInt(text.Mid(4, 2));
        d.day = StringToInt(text.Mid(6, 2));
    } else if (length == 10) {
        d.year = StringToInt(text.Mid(0, 4));
        d.month = StringToInt(text.Mid(5, 2));
        d.day = StringToInt(text.Mid(8, 2));
    } else if (length == 19 && withTime) {
        d.year = StringToInt(text.Mid(0, 4));
        d.month = StringToInt(text.Mid(5, 2));
        d.day = StringToInt(text.Mid(8, 2));
        d.hour = StringToInt(text.Mid(11, 2));
        d.minute = StringToInt(text.Mid(14, 2));
        d.second = StringToInt(text.Mid(17, 2));
    }
    return d;
}

CString PictureCell(const std::vector<uint8_t>& bytes, CPictureStore& pictures) {
    // An empty array holds no picture: no file, no name.
    if (bytes.empty())
        return CString();
    CString name = pictures.AllocateName();
    // A file that cannot be written leaves the name without an entry; the
    // image item then shows nothing for it, and reading goes on.
    pictures.SaveBlobImageIn(CString(kAdoBlobFolder), name, bytes.data(), bytes.size());
    return name;
}

// Writes n (0 to 10^width - 1) as exactly `width` digits, zeros in front.
void PutDigits(char16_t* at, int n, int width) {
    for (int i = width - 1; i >= 0; --i, n /= 10)
        at[i] = static_cast<char16_t>(u'0' + n % 10);
}

// The cell text of a field value written over `cell`, so that a cell used
// again keeps its buffer.
void AssignAdoCellText(CString& cell, const AdoValue& value, CPictureStore& pictures) {
    std::u16string& text = cell.Str();
    switch (value.GetKind()) {
    case AdoValue::Kind::Null:
        text.clear();
        return;
    case AdoValue::Kind::Text:
        text = value.GetText().Str();
        return;
    case AdoValue::Kind::Date: {
        const AdoDateTime& d = value.GetDate();
        if (!IsValidDateTime(d)) {
            cell = CString("Invalid DateTime");
            return;
        }
        // "YYYY-MM-DD HH:MM:SS"; a valid date has a year of 100 to 9999.
        char16_t digits[] = u"0000-00-00 00:00:00";
        PutDigits(digits, d.year, 4);
        PutDigits(digits + 5, d.month, 2);
        PutDigits(digits + 8, d.day, 2);
        PutDigits(digits + 11, d.hour, 2);
        PutDigits(digits + 14, d.minute, 2);
        PutDigits(digits + 17, d.second, 2);
        text.assign(digits, 19);
        return;
    }
    case AdoValue::Kind::Bytes:
        cell = PictureCell(value.GetBytes(), pictures);
        return;
    case AdoValue::Kind::Integer: {
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.GetInteger());
        char16_t units[24];
        const size_t length = ec == std::errc() ? static_cast<size_t>(end - buffer) : 0;
        std::copy(buffer, buffer + length, units);
        text.assign(units, length);
        return;
    }
    case AdoValue::Kind::Double:
    case AdoValue::Kind::Bool: {
        Variant source = value.GetKind() == AdoValue::Kind::Bool ? Variant::Bool(value.GetBool())
                                                                 : Variant(value.GetDouble());
        Variant converted;
        HRESULT hr = VariantChangeType(&converted, &source, 0, VT_BSTR);
        if (hr < 0)
            throw ComError(hr);
        cell = converted.Text();
        return;
    }
    }
    text.clear();
}

} // namespace

std::unique_ptr<platform::AdoConnection> AdoConnector(const CString& provider, const CString& dataSource,
                                                      const CString& userId, const CString& password,
                                                      CString& failure) {
    auto connection = std::make_unique<platform::AdoConnection>();
    try {
        if (Upper(provider) == CString("ODBC")) {
            connection->Open(dataSource, userId, password);
        } else {
            using platform::QuoteConnectionValue;
            CString text;
            text.Format(CString("Provider=%s;Data Source=%s;User ID=%s;Password=%s"),
                        QuoteConnectionValue(provider), QuoteConnectionValue(dataSource),
                        QuoteConnectionValue(userId), QuoteConnectionValue(password));
            connection->SetConnectionString(text);
            connection->Open(CString(), CString(), CString());
        }
    } catch (const ComError& e) {
        // The layer masks the password already; mask again here so no future
        // change of the layer can put it into a box.
        failure = AdoErrorText(ComError(e.Error(), platform::MaskSecret(e.Source(), {password}),
                                        platform::MaskSecret(e.Description(), {password})));
        return nullptr;
    }
    return connection;
}

bool CloseAdoConnection(std::unique_ptr<platform::AdoConnection>& connection, CString& failure) {
    std::unique_ptr<platform::AdoConnection> held = std::move(connection);
    if (!held)
        return true;
    try {
        if (held->GetState() != 0)
            held->Close();
    } catch (const ComError& e) {
        failure = AdoErrorText(e);
        return false;
    }
    return true;
}

std::unique_ptr<platform::AdoCommand> CreateAdoCommand(platform::AdoConnection& connection,
                                                       const CString& sql) {
    auto command = std::make_unique<platform::AdoCommand>();
    command->SetActiveConnection(connection);
    command->SetCommandText(sql);
    return command;
}

void SetAdoCommandTimeout(platform::AdoCommand& command, int seconds) {
    command.SetCommandTimeout(seconds);
}

void AddAdoParameter(platform::AdoCommand& command, int /*position*/, const CString& typeName,
                     const CString& value) {
    const CString type = Upper(typeName);
    if (type == CString("NUMBER")) {
        command.AppendParameter(AdoDataType::Double, AdoValue::Double(StringToDouble(value)),
                                static_cast<int>(sizeof(Variant)));
        return;
    }
    if (type == CString("DATE") || type == CString("DATETIME")) {
        // Bound as a date value, so the database compares dates with dates
        // (a day count bound as an integer would not match a date column).
        const bool withTime = type == CString("DATETIME");
        AdoDateTime d = ReadDateParts(value, withTime);
        AdoValue bound = IsValidDateTime(d) ? AdoValue::Date(d) : AdoValue();
        command.AppendParameter(withTime ? AdoDataType::DBTimeStamp : AdoDataType::DBDate, bound,
                                static_cast<int>(sizeof(Variant)));
        return;
    }
    command.AppendParameter(AdoDataType::VarChar, AdoValue::Text(value),
                            value.IsEmpty() ? 1 : value.GetLength());
}

std::unique_ptr<platform::AdoRecordset> ExecuteQuery(platform::AdoCommand& command, CString& failure) {
    try {
        return command.Execute();
    } catch (const ComError&) {
        throw;
    } catch (const CException& e) {
        failure = e.GetErrorMessage();
    } catch (const std::exception&) {
        failure = CString("ExecuteQueryException");
    }
    return nullptr;
}

CString AdoCellText(const AdoValue& value, CPictureStore& pictures) {
    CString cell;
    AssignAdoCellText(cell, value, pictures);
    return cell;
}

CString FetchAdoRecordset(std::unique_ptr<platform::AdoRecordset> recordset, DATASET_DATAINFO& record,
                          CPictureStore& pictures) {
    if (!recordset)
        throw ComError(E_POINTER);
    try {
        const int fields = recordset->GetFieldCount();
        const int columns = record.columnCount > 0 ? record.columnCount : 0;
        const int read = std::min(fields, columns);
        // One set of cells serves every record: each cell's text is written
        // over the last one's, and the row copies them into its own block.
        std::vector<CString> row(static_cast<size_t>(columns));
        while (!recordset->IsEOF()) {
            for (int i = 0; i < read; ++i)
                AssignAdoCellText(row[static_cast<size_t>(i)], recordset->GetFieldValue(i), pictures);
            record.rows.Add(MakeDatasetRow(row));
            ++record.rowCount;
            recordset->MoveNext();
        }
        recordset->Close();
    } catch (const CException& e) {
        return FormatHResultError(CString("db/CADOResultSet"), 0, e);
    }
    return CString();
}

CString FormatSqlError(const ComError& error) {
    CString text;
    text.Format(CString("[SQL Error]\n%s\nCode = %08x\nSource = %s\nDescription = %s"),
                OrNull(error.ErrorMessage()), static_cast<uint32_t>(error.Error()), OrNull(error.Source()),
                OrNull(error.Description()));
    return text;
}

CString AdoErrorText(const ComError& error) {
    CString text;
    text.Format(CString("Code= %08x\nCode meaning= %s\nSource= %s\nDescription= %s"),
                static_cast<uint32_t>(error.Error()), OrNull(error.ErrorMessage()), OrNull(error.Source()),
                OrNull(error.Description()));
    return text;
}
