#include "db/XmlDatasetReader.h"

#include "supporter/XMLSupporter.h"

XmlDatasetReader::XmlDatasetReader(const CString& name, platform::XmlDocument document)
    : m_name(name), m_document(std::move(document)) {
    if (!m_document)
        return;
    platform::XmlNode root = m_document.DocumentElement();
    if (!root)
        return;
    if (platform::XmlNode rows = XMLSupporter::GetChildElements(root, CString("Rows"))) {
        m_rows = rows.GetElementsByTagName(CString("Row"));
        m_isDataset = true;
    }
    if (platform::XmlNode info = XMLSupporter::GetChildElements(root, CString("ColumnInfo"))) {
        m_constColumns = info.GetElementsByTagName(CString("ConstColumn"));
        m_isDataset = true;
    }
}

bool XmlDatasetReader::MoveNext() {
    m_columns.clear();
    if (static_cast<int64_t>(m_rows.size()) >= int64_t{m_current} + 2) {
        ++m_current;
        m_columns = m_rows[static_cast<size_t>(m_current)].GetElementsByTagName(CString("Col"));
        return true;
    }
    m_current = -1;
    return false;
}

void XmlDatasetReader::Reset() {
    m_columns.clear();
    m_current = -1;
}

int XmlDatasetReader::GetColumnIndex(const CString& column) const {
    for (size_t i = 0; i < m_constColumns.size(); ++i)
        if (XMLSupporter::GetStringAttribute(m_constColumns[i], CString("id")) == column)
            return static_cast<int>(i);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (XMLSupporter::GetStringAttribute(m_columns[i], CString("id")) == column)
            return static_cast<int>(m_constColumns.size() + i);
    return -1;
}

CString XmlDatasetReader::GetFieldValue(int index) const {
    if (m_current < 0 || index < 0)
        return CString();
    size_t k = m_constColumns.size();
    size_t i = static_cast<size_t>(index);
    if (i < k)
        return XMLSupporter::GetStringAttribute(m_constColumns[i], CString("value"));
    if (i - k < m_columns.size())
        return XMLSupporter::GetNodeText(m_columns[i - k]);
    return CString();
}

platform::XmlDocument XmlDatasetReader::LoadDatasetText(const CString& text) {
    return platform::XmlDocument::Parse(CString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + text);
}
