#pragma once
// Cuts a delimited text into records of fields the way spreadsheet programs
// write CSV: a field that starts with a double quote runs to the quote that
// closes it, a doubled quote inside stands for one, and delimiters and line
// breaks inside the quotes are the field's text. Text between a closing
// quote and the next delimiter is kept after the quoted part; a quote inside
// a field that did not start with one is an ordinary character.
//
// The delimiters are whole texts of any length, as for the plain delimited
// readers, and records follow the same rules: an empty record between two
// row delimiters counts, a row delimiter at the very end of the text starts
// no further record, and a CR just before the row delimiter belongs to the
// line end.
//
// A quote that never closes would swallow the rest of the text into one
// field; the record that opened it is read again without its quoting
// instead, up to its row delimiter, so the records after it keep their own
// cells. The first such record is remembered for the reader's warning.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CsvTextCutter {
public:
    CsvTextCutter(std::u16string_view text, std::u16string_view rowDelimiter,
                  std::u16string_view columnDelimiter);

    // The next record's fields, CR LF and a lone CR inside them made LF;
    // false when the text has no further record.
    bool Next(std::vector<std::u16string>& fields);

    // The number (from 1) of the last record Next gave.
    int64_t RecordNumber() const { return m_record; }
    // The number of the first record whose quote never closed; 0: none.
    int64_t UnclosedQuoteRecord() const { return m_unclosed; }

private:
    bool AtRowEnd(size_t at) const;
    bool AtColumnEnd(size_t at) const;
    // Reads one field from m_pos into `out`; false when its quote never
    // closes (m_pos is then undefined).
    bool ReadField(std::u16string& out, bool quoting);
    // The field ended at a row delimiter, or at the end of the text.
    void EndRecordAt(size_t at);

    std::u16string_view m_text;
    std::u16string_view m_row;
    std::u16string_view m_column;
    size_t m_pos = 0;
    bool m_done = false;
    bool m_recordEnded = false;
    int64_t m_record = 0;
    int64_t m_unclosed = 0;
};
