#include "control/ControlHelperService.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/HelperProcess.h"
#include "platform/InstallLayout.h"
#include "platform/Notifier.h"
#include "supporter/AutoWrap.h"

namespace {

const char kHelperProgId[] = "ZelViewerXVista.ZelViewerXVistaCtl";
const char kHelperProgramName[] = "ZelViewerXVista";

void ShowInstallError(int number) {
    MessageBoxWithCaption(HelperInstallErrorText(number), CString("Error"), MB_OK | MB_ICONERROR);
}

// Where a program of this project looks for the helper, first first: beside
// the control library (a build's lib folder, or the lib folder of an
// install), in the install's zelviewer folder under it, in the bin folder
// beside it (the build tree), and the same beside the running program.
std::vector<std::string> HelperCandidates() {
    std::vector<std::string> candidates;
    for (const std::string& folder :
         {platform::FolderOfLoadedCode(reinterpret_cast<const void*>(&HelperCandidates)),
          platform::ProgramFolder()}) {
        if (folder.empty())
            continue;
        const std::string parent = std::filesystem::path(folder).parent_path().string();
        for (const std::string& candidate :
             {folder + "/" + kHelperProgramName, folder + "/zelviewer/" + kHelperProgramName,
              parent + "/bin/" + kHelperProgramName, parent + "/lib/zelviewer/" + kHelperProgramName})
            if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
                candidates.push_back(candidate);
    }
    return candidates;
}

} // namespace

std::string ControlHelperService::FindProgram() {
    // The local user's choice, never a page's: a page can set the control's
    // variables, and a variable naming a program would let it run any.
    if (const char* configured = std::getenv("ZELVIEWER_HELPER"); configured && *configured)
        return platform::FindHelperProgram(kHelperProgId, configured, "");
    for (const std::string& candidate : HelperCandidates())
        if (std::string found = platform::FindHelperProgram(kHelperProgId, "", candidate); !found.empty())
            return found;
    return platform::FindProgramOnPath(kHelperProgramName);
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
