#pragma once
// What the keys of SetVariable and GetVariable (ZelViewerXSettingKeys) act
// on: the control's settings, run data, display and jobs, and the work of
// the control a setting starts. The control is the one target; the keys
// know it only through this, so that the key table sits below the control.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class ControlDisplay;
class ControlJobs;
class ControlRunData;
class ControlSettings;
class IReportForm;
struct ControlEngineParts;
struct EngineServices;

class IControlSettingTarget {
public:
    virtual ControlSettings& GetControlSettings() = 0;
    virtual ControlRunData& RunData() = 0;
    virtual ControlDisplay& GetDisplay() = 0;
    virtual ControlJobs& GetJobs() = 0;
    virtual const EngineServices& Services() const = 0;
    // The parts a run reads and changes, for an engine context.
    virtual ControlEngineParts EngineParts() = 0;
    // The report form of the control; null before a report is loaded.
    virtual IReportForm* GetReportForm() const = 0;

    // The toolbar without the buttons of the list.
    virtual void ApplyInvisibleToolbar(const CString& list) = 0;
    // The report, data and page locations decoded by `decode`.
    virtual void DecodeLocations(CString (*decode)(const CString&)) = 0;
    virtual void SwitchLanguage(const CString& value) = 0;
    // The command of the id run from the window's timer.
    virtual void StartCommandTimer(UINT id) = 0;
    virtual void SetLanguageFonts(const CString& value) = 0;
    virtual void AddLanguageFonts(const CString& value) = 0;
    virtual void AddLanguageUnicodeRanges(const CString& value) = 0;
    virtual void ClearAllRunData() = 0;

protected:
    ~IControlSettingTarget() = default;
};
