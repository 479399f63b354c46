#include "repository/CDBInfo.h"

CDBInfo::CDBInfo(const CString& id, const CString& vendor, const CString& driver, const CString& url,
                 const CString& user, const CString& pwd, const CString& dbcharset, const CString& datasource)
    : m_id(id), m_vendor(vendor), m_driver(driver), m_url(url), m_user(user), m_pwd(pwd),
      m_dbcharset(dbcharset), m_datasource(datasource) {}

CDBInfo::CDBInfo(const CString& id, const CString& driver, const CString& url, const CString& dbcharset,
                 const CString& datasource, const CString& vendor)
    : m_id(id), m_vendor(vendor), m_driver(driver), m_url(url), m_dbcharset(dbcharset),
      m_datasource(datasource) {}

std::unique_ptr<CDBInfo> CDBInfo::Clone() const {
    return std::make_unique<CDBInfo>(*this);
}
