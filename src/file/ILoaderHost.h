#pragma once
// What the definition loader needs of the control that owns it. The control
// implements this; tests and command-line hosts may pass their own, or none
// (then: no servlet override, fast layout and log off, no common fonts, the
// default face "Arial").

#include "platform/Collections.h"
#include "repository/ModelTypes.h"

class ILoaderHost {
public:
    virtual ~ILoaderHost() = default;

    // Servlet address overrides of user data sources ("Servlet" kind): the
    // first that is not empty replaces the address in the definition.
    virtual CString GetServletRootURL() const = 0;
    virtual CString GetFileURL() const = 0;
    // The "FastMode" and "isLog" settings.
    virtual bool IsFastMode() const = 0;
    virtual bool IsLogOn() const = 0;
    // Appends a line to the control's debug log (when logging is on).
    virtual void WriteLog(const CString& text) = 0;
    // The common-font map; null while the control has none yet.
    virtual const CMapStringToString* GetCommonFontMap() const = 0;
    // The face used for a common font that names none ("Arial").
    virtual CString GetDefaultFontName() const = 0;
    // The font set read from the common-resource document ("fontElement").
    virtual CString GetFontElement() const = 0;
};
