#pragma once
// The control's settings: the values its properties hold, the run values
// the engine reads, the defaults of run-time items, the settings without a
// property of their own and the folders its locations name. The keys of
// SetVariable and GetVariable that reach them are the control's
// (ZelViewerXSettingKeys).

#include <algorithm>

#include "control/ControlValues.h"
#include "platform/Collections.h"

class ControlSettings {
public:
    ControlSettings() = default;
    ControlSettings(const ControlSettings&) = delete;
    ControlSettings& operator=(const ControlSettings&) = delete;

    ZelPropertyValues& Properties() { return m_prop; }
    const ZelPropertyValues& Properties() const { return m_prop; }
    ZelRunValues& RunValues() { return m_run; }
    const ZelRunValues& RunValues() const { return m_run; }
    ZelSettings& Settings() { return m_set; }
    const ZelSettings& Settings() const { return m_set; }
    ZelItemDefaults& ItemDefaults() { return m_item; }
    const ZelItemDefaults& ItemDefaults() const { return m_item; }

    // The picture folders and the common-items file, relative and absolute.
    CString& ImageDir() { return m_strImageDir; }
    CString& ImageDirAbs() { return m_strImageDirAbs; }
    CString& CommonImageDir() { return m_strCommonImageDir; }
    CString& CommonImageDirAbs() { return m_strCommonImageDirAbs; }
    CString& CommonFile() { return m_strCommonFile; }
    // The absolute folder of the definition file the last form was read
    // from on this machine; empty for a form the server sent or one read
    // from an address.
    CString& DefinitionFolder() { return m_strDefinitionFolder; }
    const CString& DefinitionFolder() const { return m_strDefinitionFolder; }
    // The folder the control started in, which display type "TYPE0" joins
    // to the report folder.
    CString& StartupDir() { return m_strStartupDir; }
    const CString& StartupDir() const { return m_strStartupDir; }
    // The per-user data folder (or the system temp path), ending in '/'.
    CString& TempBase() { return m_strTempBase; }
    const CString& TempBase() const { return m_strTempBase; }
    const CString& ImageDir() const { return m_strImageDir; }
    const CString& ImageDirAbs() const { return m_strImageDirAbs; }
    const CString& CommonImageDir() const { return m_strCommonImageDir; }
    const CString& CommonImageDirAbs() const { return m_strCommonImageDirAbs; }
    const CString& CommonFile() const { return m_strCommonFile; }

    // The total limit of one exchange with the report server, in ms (0: none).
    long ServerRequestLimitMs() const { return std::max(m_set.ServerRequestTimeLimit, 0) * 1000L; }

    void SetModified(BOOL modified) { m_bModified = modified; }
    BOOL IsModified() const { return m_bModified; }
    // The page parameters have been loaded once (a second load is refused).
    BOOL& ParametersLoaded() { return m_bParametersLoaded; }

private:
    ZelPropertyValues m_prop;
    ZelRunValues m_run;
    ZelSettings m_set;
    ZelItemDefaults m_item;
    CString m_strImageDir = CString("./work/images/");
    CString m_strImageDirAbs = CString("/work/images/");
    CString m_strCommonImageDir = CString("./work/commonimages/");
    CString m_strCommonImageDirAbs = CString("/work/commonimages/");
    CString m_strCommonFile = CString("property/commonitem.xml");
    CString m_strDefinitionFolder;
    CString m_strStartupDir;
    CString m_strTempBase;
    BOOL m_bModified = 0;
    BOOL m_bParametersLoaded = 0;
};
