#pragma once
// A data set handed over as an XML document: constant columns under
// "ColumnInfo" ("ConstColumn" id/value), records under "Rows" ("Row"
// elements with "Col" values by id). The builder of the report's data sets
// walks it record by record and asks for values by column name.

#include "platform/CString.h"
#include "platform/XmlDom.h"

class XmlDatasetReader {
public:
    // A document without a document element, "Rows" or "ColumnInfo" gives
    // a reader without records or without constant columns.
    XmlDatasetReader(const CString& name, platform::XmlDocument document);

    const CString& GetName() const { return m_name; }
    // True when the next Row became current; at the end false, and the next
    // call starts again at the first Row.
    bool MoveNext();
    void Reset();
    // Constant columns first (0..k-1), then the current Row's Cols; -1 when
    // no id matches.
    int GetColumnIndex(const CString& column) const;
    // "" outside the record or when no Row is current.
    CString GetFieldValue(int index) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Whether the document has the shape of a data set at all (its document
    // element holds "Rows" or "ColumnInfo"), rather than being another XML
    // document that reads as a data set without rows.
    bool IsDataset() const { return m_isDataset; }

    // The text of SetDatasetXML as a document: the XML declaration is put in
    // front of it. Null when it does not parse.
    static platform::XmlDocument LoadDatasetText(const CString& text);

private:
    CString m_name;
    platform::XmlDocument m_document;
    platform::XmlNodeList m_rows;
    platform::XmlNodeList m_constColumns;
    platform::XmlNodeList m_columns;
    int m_current = -1;
    bool m_isDataset = false;
};
