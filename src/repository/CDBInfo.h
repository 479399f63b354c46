#pragma once
// A database source of a report: connection parameters as the report
// designer entered them. The password is kept for the data layer's
// connection only: nothing in the model logs, exports or serialises it.

#include <memory>

#include "platform/Collections.h"

class CDBInfo : public CObject {
public:
    CDBInfo(const CString& id, const CString& vendor, const CString& driver, const CString& url,
            const CString& user, const CString& pwd, const CString& dbcharset, const CString& datasource);
    CDBInfo(const CDBInfo&) = default;
    CDBInfo& operator=(const CDBInfo&) = delete;
    const char* GetKindName() const override { return "CDBInfo"; }
    virtual std::unique_ptr<CDBInfo> Clone() const;

    const CString& GetId() const { return m_id; }
    const CString& GetVendor() const { return m_vendor; }
    const CString& GetDriver() const { return m_driver; }
    const CString& GetUrl() const { return m_url; }
    const CString& GetUser() const { return m_user; }
    const CString& GetPwd() const { return m_pwd; }
    const CString& GetDbCharset() const { return m_dbcharset; }
    const CString& GetDataSource() const { return m_datasource; }
    void SetId(const CString& v) { m_id = v; }
    void SetVendor(const CString& v) { m_vendor = v; }
    void SetDriver(const CString& v) { m_driver = v; }
    void SetUrl(const CString& v) { m_url = v; }
    void SetUser(const CString& v) { m_user = v; }
    void SetPwd(const CString& v) { m_pwd = v; }
    void SetDbCharset(const CString& v) { m_dbcharset = v; }
    void SetDataSource(const CString& v) { m_datasource = v; }

protected:
    // The base part of a user data source.
    CDBInfo(const CString& id, const CString& driver, const CString& url, const CString& dbcharset,
            const CString& datasource, const CString& vendor);

private:
    CString m_id;
    CString m_vendor;
    CString m_driver;
    CString m_url;
    CString m_user;
    CString m_pwd;
    CString m_dbcharset;
    CString m_datasource;
};
