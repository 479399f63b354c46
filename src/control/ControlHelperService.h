#pragma once
// The control's side of the helper program: found by its configured path,
// its registration or next to the control library, started for each call
// as the control's child, and called by method name with the token of that
// start. A missing helper is the "(Err 01)" message, one that cannot be
// started "(Err 02)"; a call that fails gives the helper's reason.

#include <string>
#include <vector>

#include "engine/EngineServices.h"
#include "platform/Variant.h"

class ControlHelperService final : public IElevatedHelperService {
public:
    // The helper program's path the control would start; empty when none
    // is there.
    static std::string FindProgram();

    bool IsAvailable() const override;
    bool HtmlToImage4(const CString& source, const CString& destination, int width, int height,
                      CString& error) override;
    bool FileMove(const CString& sources, const CString& destinations, CString& error) override;
    bool ConvertRtfToDoc(const CString& source, const CString& destination, CString& error) override;

private:
    // Starts the helper and calls `method`; the caller token goes first
    // when `withToken`.
    bool Call(const char* method, bool withToken, std::vector<Variant> args, CString& error);
};
