#include "control/ControlHelperService.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/HelperProcess.h"
#include "platform/Notifier.h"
#include "supporter/AutoWrap.h"

namespace {

const char kHelperProgId[] = "ZelViewerXVista.ZelViewerXVistaCtl";
const char kHelperProgramName[] = "ZelViewerXVista";

void ShowInstallError(int number) {
    MessageBoxWithCaption(HelperInstallErrorText(number), CString("Error"), MB_OK | MB_ICONERROR);
}

// The folder of the control library this code is in.
std::string ModuleFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) || !info.dli_fname)
        return std::string();
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string ControlHelperService::FindProgram() {
    // The local user's choice, never a page's: a page can set the control's
    // variables, and a variable naming a program would let it run any.
    const char* configured = std::getenv("ZELVIEWER_HELPER");
    const std::string folder = ModuleFolder();
    std::string found = platform::FindHelperProgram(kHelperProgId, configured ? configured : "",
                                                    folder.empty() ? "" : folder + "/" + kHelperProgramName);
#ifdef ZEL_HELPER_PROGRAM
    // A control run from the build tree finds the helper the build made.
    if (found.empty() && !configured)
        found = platform::FindHelperProgram(kHelperProgId, ZEL_HELPER_PROGRAM, "");
#endif
    return found;
}

bool ControlHelperService::IsAvailable() const {
    return !FindProgram().empty();
}

bool ControlHelperService::Call(const char* method, bool withToken, std::vector<Variant> args,
                                CString& error) {
    const std::string program = FindProgram();
    if (program.empty()) {
        ShowInstallError(1);
        error = HelperInstallErrorText(1);
        return false;
    }
    CString reason;
    platform::ComPtr<platform::HelperProcess> helper = platform::HelperProcess::Start(program, reason);
    if (!helper) {
        ShowInstallError(2);
        error = HelperInstallErrorText(2) + CString(": ") + reason;
        return false;
    }
    if (withToken)
        args.insert(args.begin(), Variant(helper->GetToken()));
    const CString name(method);
    DISPID id = DISPID_UNKNOWN;
    HRESULT status = helper->GetIDsOfNames(&name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(status)) {
        ShowInstallError(4);
        error = HelperInstallErrorText(4);
        return false;
    }
    DISPPARAMS params{std::move(args)};
    status = helper->Invoke(id, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, params, nullptr, nullptr);
    if (FAILED(status)) {
        const CString why = helper->GetLastReason();
        error = why.IsEmpty() ? FormatString(CString("The helper's %s failed with status 0x%08lx."), name,
                                             static_cast<uint32_t>(status))
                              : why;
        return false;
    }
    return true;
}

bool ControlHelperService::HtmlToImage4(const CString& source, const CString& destination, int width,
                                        int height, CString& error) {
    return Call("HtmlToImage4", false,
                {Variant(source), Variant(destination), Variant(int32_t{width}), Variant(int32_t{height})},
                error);
}

bool ControlHelperService::FileMove(const CString& sources, const CString& destinations, CString& error) {
    return Call("FileMove", true, {Variant(sources), Variant(destinations)}, error);
}

bool ControlHelperService::ConvertRtfToDoc(const CString& source, const CString& destination,
                                           CString& error) {
    return Call("ConvertRtfToDoc", true, {Variant(source), Variant(destination)}, error);
}
