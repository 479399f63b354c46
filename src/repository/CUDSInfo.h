#pragma once
// A user data source: data from a file (delimited text or XML, also the
// data sets of the MiPlatform, XPlatform and Nexacro platforms), from a
// servlet, or from a fixed-length record stream. Its URL is the connection
// text that names the kind and all its parameters:
//
//   jdbc:qmx:uds:<kind>;TYPE=...;PATH=...;...
//
// The data layer splits that text at ";" and "=", so a ";" inside a value
// would end the value early and smuggle in keys of its own. Such a value is
// refused: the text is not composed and GetConnectionError says why.

#include <memory>

#include "repository/CDBInfo.h"

// The shapes a user data source is built in.
enum class UdsForm : int {
    ServletXml = 0,       // form A
    ServletDelimited = 1, // form B
    FileXml = 2,          // form C
    FileDelimited = 3,    // form D
    Stream = 4,           // no composed text
};

// The values a user data source is built from, as the loader read them.
struct UdsFields {
    CString udstype;
    CString id;
    CString dbcharset;
    CString datasource;
    CString filetype;
    CString fileheaderyn;
    CString fileurl;
    CString columndelimiter;
    CString rowdelimiter;
    CString datasetnode;
    CString rownode;
    CString columninfonode;
    CString servlettype;
    CString servletparam;
    CString servleturl;
    CString servletname;
    CString defcolumn;
    CString url;
    CString streamtype;
    CString autotrim;
};

class CUDSInfo : public CDBInfo {
public:
    // Keeps the fields its form uses. When the given URL is empty (always for
    // the XML servlet form) the connection text is composed and becomes the
    // URL; a stream keeps the URL as written.
    CUDSInfo(UdsForm form, const UdsFields& fields, std::unique_ptr<CStringArray> columnNames = nullptr,
             std::unique_ptr<CStringArray> columnPositions = nullptr,
             std::unique_ptr<CStringArray> columnLengths = nullptr);
    CUDSInfo(const CUDSInfo& other);
    const char* GetKindName() const override { return "CUDSInfo"; }
    std::unique_ptr<CDBInfo> Clone() const override;

    UdsForm GetForm() const { return m_form; }
    const CString& GetUdsType() const { return m_udstype; }
    const CString& GetFileType() const { return m_filetype; }
    const CString& GetFileHeaderYn() const { return m_fileheaderyn; }
    const CString& GetFileUrl() const { return m_fileurl; }
    const CString& GetColumnDelimiter() const { return m_columndelimiter; }
    const CString& GetRowDelimiter() const { return m_rowdelimiter; }
    const CString& GetDatasetNode() const { return m_datasetnode; }
    const CString& GetRowNode() const { return m_rownode; }
    const CString& GetColumnInfoNode() const { return m_columninfonode; }
    const CString& GetServletType() const { return m_servlettype; }
    const CString& GetServletParam() const { return m_servletparam; }
    const CString& GetServletUrl() const { return m_servleturl; }
    const CString& GetServletName() const { return m_servletname; }
    const CString& GetDefColumn() const { return m_defcolumn; }
    const CString& GetParsingType() const { return m_parsingtype; }
    const CString& GetStreamType() const { return m_streamtype; }
    const CString& GetAutoTrim() const { return m_autotrim; }
    void SetUdsType(const CString& v) { m_udstype = v; }
    void SetFileType(const CString& v) { m_filetype = v; }
    void SetFileHeaderYn(const CString& v) { m_fileheaderyn = v; }
    void SetFileUrl(const CString& v) { m_fileurl = v; }
    void SetColumnDelimiter(const CString& v) { m_columndelimiter = v; }
    void SetRowDelimiter(const CString& v) { m_rowdelimiter = v; }
    void SetDatasetNode(const CString& v) { m_datasetnode = v; }
    void SetRowNode(const CString& v) { m_rownode = v; }
    void SetColumnInfoNode(const CString& v) { m_columninfonode = v; }
    void SetServletType(const CString& v) { m_servlettype = v; }
    void SetServletUrl(const CString& v) { m_servleturl = v; }
    void SetServletName(const CString& v) { m_servletname = v; }
    void SetDefColumn(const CString& v) { m_defcolumn = v; }
    void SetParsingType(const CString& v) { m_parsingtype = v; }
    // Stores the parameter text and recomposes the connection text (with
    // ";PARSINGTYPE=" for an XML servlet and the column-list suffix). False,
    // and nothing changed, when a value would break the connection text.
    bool SetServletParam(const CString& param);

    // Takes the column-name list over.
    void SetColumnNames(std::unique_ptr<CStringArray> names) { m_columnNames = std::move(names); }
    const CStringArray* GetColumnNames() const { return m_columnNames.get(); }
    const CStringArray* GetColumnPositions() const { return m_columnPositions.get(); }
    const CStringArray* GetColumnLengths() const { return m_columnLengths.get(); }

    bool IsAutoTrim() const { return m_autotrim == CString("YES"); }
    bool IsTrDocument() const { return m_streamtype == CString("TR_DOCUMENT"); }
    // ";COLUMNLIST=" and the names joined with ","; empty without names.
    CString GetColumnListSuffix() const;

    // Why the connection text could not be composed; empty when it was (or
    // when none was needed).
    const CString& GetConnectionError() const { return m_connectionError; }

    // "0" to "3" name File, Servlet, EJB, Stream; other kinds as they are.
    static CString KindName(const CString& udstype);
    // servleturl and servletname joined with one "/", then "?" (or "&" when
    // the path already holds a "?" after its first character).
    static CString ServletPath(const CString& servleturl, const CString& servletname);

private:
    // The connection text of the form from the stored fields; false (and
    // `error` set) when a value holds ";".
    bool Compose(bool withParsingAndColumns, CString& text, CString& error) const;

    UdsForm m_form;
    CString m_udstype;
    CString m_filetype;
    CString m_fileheaderyn;
    CString m_fileurl;
    CString m_columndelimiter;
    CString m_rowdelimiter;
    CString m_datasetnode;
    CString m_rownode;
    CString m_columninfonode;
    CString m_servlettype;
    CString m_servletparam;
    CString m_servleturl;
    CString m_servletname;
    CString m_defcolumn;
    CString m_parsingtype;
    std::unique_ptr<CStringArray> m_columnNames;
    CString m_streamtype;
    CString m_autotrim;
    std::unique_ptr<CStringArray> m_columnPositions;
    std::unique_ptr<CStringArray> m_columnLengths;
    CString m_connectionError;
};
