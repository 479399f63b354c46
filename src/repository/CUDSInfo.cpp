#include "repository/CUDSInfo.h"

#include <utility>
#include <vector>

namespace {

const CString kVendor("UDS");
const CString kDriver("qmx.jdbc.driver.QMXDriver");
const CString kPrefix("jdbc:qmx:uds:");

std::unique_ptr<CStringArray> CopyUdsList(const std::unique_ptr<CStringArray>& list) {
    return list ? std::make_unique<CStringArray>(*list) : nullptr;
}

// Builds "<kind>;KEY=value;..." and refuses values the data layer would
// split apart.
class ConnectionText {
public:
    explicit ConnectionText(const CString& kind) : m_text(kPrefix + kind) {}

    void Add(const char* key, const CString& value) {
        if (!m_error.IsEmpty())
            return;
        if (value.Find(u';') >= 0) {
            m_error = FormatString(CString("the value of %s holds \";\", which would end it early"), key);
            return;
        }
        m_text += u';';
        m_text += CString(key);
        m_text += u'=';
        m_text += value;
    }
    const CString& Text() const { return m_text; }
    const CString& Error() const { return m_error; }

private:
    CString m_text;
    CString m_error;
};

} // namespace

CUDSInfo::CUDSInfo(UdsForm form, const UdsFields& f, std::unique_ptr<CStringArray> columnNames,
                   std::unique_ptr<CStringArray> columnPositions, std::unique_ptr<CStringArray> columnLengths)
    : CDBInfo(f.id, kDriver, f.url, f.dbcharset, form == UdsForm::Stream ? CString() : f.datasource, kVendor),
      m_form(form), m_udstype(f.udstype), m_parsingtype("0") {
    switch (form) {
    case UdsForm::ServletXml:
    case UdsForm::ServletDelimited:
        m_servlettype = f.servlettype;
        m_fileheaderyn = f.fileheaderyn;
        m_servleturl = f.servleturl;
        m_servletname = f.servletname;
        m_servletparam = f.servletparam;
        if (form == UdsForm::ServletXml) {
            m_datasetnode = f.datasetnode;
            m_rownode = f.rownode;
            m_columninfonode = f.columninfonode;
            m_defcolumn = f.defcolumn;
        } else {
            m_columndelimiter = f.columndelimiter;
            m_rowdelimiter = f.rowdelimiter;
        }
        m_columnNames = std::move(columnNames);
        break;
    case UdsForm::FileXml:
    case UdsForm::FileDelimited:
        m_filetype = f.filetype;
        m_fileheaderyn = f.fileheaderyn;
        m_fileurl = f.fileurl;
        if (form == UdsForm::FileXml) {
            m_datasetnode = f.datasetnode;
            m_rownode = f.rownode;
            m_columninfonode = f.columninfonode;
        } else {
            m_columndelimiter = f.columndelimiter;
            m_rowdelimiter = f.rowdelimiter;
        }
        m_columnNames = std::move(columnNames);
        break;
    case UdsForm::Stream:
        m_columndelimiter = f.columndelimiter;
        m_rowdelimiter = f.rowdelimiter;
        m_streamtype = f.streamtype;
        m_autotrim = f.autotrim;
        m_columnPositions = std::move(columnPositions);
        m_columnNames = std::move(columnNames);
        m_columnLengths = std::move(columnLengths);
        return;
    }
    if (!f.url.IsEmpty() && form != UdsForm::ServletXml)
        return;
    CString text;
    if (Compose(false, text, m_connectionError))
        SetUrl(text);
    else
        SetUrl(CString());
}

CUDSInfo::CUDSInfo(const CUDSInfo& other)
    : CDBInfo(other), m_form(other.m_form), m_udstype(other.m_udstype), m_filetype(other.m_filetype),
      m_fileheaderyn(other.m_fileheaderyn), m_fileurl(other.m_fileurl),
      m_columndelimiter(other.m_columndelimiter), m_rowdelimiter(other.m_rowdelimiter),
      m_datasetnode(other.m_datasetnode), m_rownode(other.m_rownode),
      m_columninfonode(other.m_columninfonode), m_servlettype(other.m_servlettype),
      m_servletparam(other.m_servletparam), m_servleturl(other.m_servleturl),
      m_servletname(other.m_servletname), m_defcolumn(other.m_defcolumn), m_parsingtype(other.m_parsingtype),
      m_columnNames(CopyUdsList(other.m_columnNames)), m_streamtype(other.m_streamtype),
      m_autotrim(other.m_autotrim), m_columnPositions(CopyUdsList(other.m_columnPositions)),
      m_columnLengths(CopyUdsList(other.m_columnLengths)), m_connectionError(other.m_connectionError) {}

std::unique_ptr<CDBInfo> CUDSInfo::Clone() const {
    return std::make_unique<CUDSInfo>(*this);
}

bool CUDSInfo::SetServletParam(const CString& param) {
    const CString previous = m_servletparam;
    m_servletparam = param;
    CString text;
    CString error;
    if (!Compose(true, text, error)) {
        m_servletparam = previous;
        return false;
    }
    SetUrl(text);
    return true;
}

CString CUDSInfo::GetColumnListSuffix() const {
    if (!m_columnNames || m_columnNames->IsEmpty())
        return CString();
    CString suffix(";COLUMNLIST=");
    for (int i = 0; i < m_columnNames->GetSize(); ++i) {
        if (i > 0)
            suffix += u',';
        suffix += m_columnNames->GetAt(i);
    }
    return suffix;
}

CString CUDSInfo::KindName(const CString& udstype) {
    if (udstype == CString("0"))
        return CString("File");
    if (udstype == CString("1"))
        return CString("Servlet");
    if (udstype == CString("2"))
        return CString("EJB");
    if (udstype == CString("3"))
        return CString("Stream");
    return udstype;
}

CString CUDSInfo::ServletPath(const CString& servleturl, const CString& servletname) {
    CString path;
    if (servletname.IsEmpty()) {
        path = servleturl;
    } else {
        CString base = servleturl;
        if (base.GetLength() > 0 && base[base.GetLength() - 1] == u'/')
            base = base.Left(base.GetLength() - 1);
        CString name = servletname;
        if (name.GetLength() > 0 && name[0] == u'/')
            name = name.Mid(1);
        path = base + u'/' + name;
    }
    path += path.Find(u'?', 1) >= 0 ? u'&' : u'?';
    return path;
}

bool CUDSInfo::Compose(bool recompose, CString& text, CString& error) const {
    const CString kind = KindName(m_udstype);
    if (kind.Find(u';') >= 0) {
        error = CString("the kind name holds \";\", which would end it early");
        return false;
    }
    ConnectionText c(kind);
    // A recomposition (new servlet parameters at run time) follows the
    // servlet type; the first composition follows the form built.
    UdsForm form = m_form;
    if (recompose)
        form = m_servlettype == CString("XML") ? UdsForm::ServletXml : UdsForm::ServletDelimited;
    switch (form) {
    case UdsForm::ServletXml:
        c.Add("TYPE", m_servlettype);
        c.Add("PATH", ServletPath(m_servleturl, m_servletname) + m_servletparam);
        c.Add("DSN", m_datasetnode);
        c.Add("RN", m_rownode);
        c.Add("CN", m_columninfonode);
        c.Add("DEFCOLUMN", m_defcolumn);
        c.Add("DH", m_fileheaderyn);
        c.Add("CHAR", GetDbCharset());
        if (recompose)
            c.Add("PARSINGTYPE", m_parsingtype);
        break;
    case UdsForm::ServletDelimited:
        c.Add("TYPE", m_servlettype);
        c.Add("PATH", ServletPath(m_servleturl, m_servletname) + m_servletparam);
        c.Add("RD", m_rowdelimiter);
        c.Add("CD", m_columndelimiter);
        c.Add("DH", m_fileheaderyn);
        c.Add("CHAR", GetDbCharset());
        break;
    case UdsForm::FileXml:
        c.Add("TYPE", m_filetype);
        c.Add("PATH", m_fileurl);
        c.Add("DSN", m_datasetnode);
        c.Add("RN", m_rownode);
        c.Add("CN", m_columninfonode);
        c.Add("DH", m_fileheaderyn);
        c.Add("CHAR", GetDbCharset());
        break;
    case UdsForm::FileDelimited:
        c.Add("TYPE", m_filetype);
        c.Add("PATH", m_fileurl);
        c.Add("RD", m_rowdelimiter);
        c.Add("CD", m_columndelimiter);
        c.Add("DH", m_fileheaderyn);
        c.Add("CHAR", GetDbCharset());
        break;
    case UdsForm::Stream:
        return true;
    }
    text = c.Text();
    if (recompose && m_columnNames) {
        for (int i = 0; i < m_columnNames->GetSize(); ++i) {
            if (m_columnNames->GetAt(i).Find(u';') >= 0) {
                error = CString("a column name holds \";\", which would end the column list early");
                return false;
            }
        }
        text += GetColumnListSuffix();
    }
    error = c.Error();
    return error.IsEmpty();
}
