// The host's script, called by function name as a hosting page's script
// would be, and pictures of HTML text made by the elevated helper. Neither
// can end the process or fail the caller: a host without a script or
// without the function, and a helper that is missing, give an empty result.

#include <climits>

#include "control/ZelViewerXCtrl.h"
#include "engine/HtmlPictureFile.h"
#include "platform/FileIO.h"
#include "platform/Notifier.h"
#include "supporter/AutoWrap.h"
#include "supporter/Compression.h"
#include "supporter/StringSplit.h"
#include "supporter/TempFileManager.h"

namespace {

constexpr int kMaxHostFunctionName = 128;

bool IsNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
}

// The names that may reach the host: script identifiers (a letter, '_' or
// '$', then letters, digits, '_' or '$'), several joined by '.' for a
// function of an object, 128 characters at most. Whatever else a report's
// call text holds never becomes a call.
bool IsHostFunctionName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > kMaxHostFunctionName)
        return false;
    bool partStart = true;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        if (partStart) {
            if (!IsNameStart(c))
                return false;
            partStart = false;
        } else if (c == u'.') {
            partStart = true;
        } else if (!IsNameStart(c) && !(c >= u'0' && c <= u'9')) {
            return false;
        }
    }
    return !partStart;
}

// The function's result when it is text; empty for anything else and for
// every failure, which the host's caller never sees.
CString CallHost(IHostScript* script, const CString& name, const std::vector<Variant>& args) {
    if (script == nullptr || !IsHostFunctionName(name))
        return CString();
    Variant result;
    try {
        if (FAILED(script->CallFunction(name, args, &result)))
            return CString();
    } catch (...) {
        return CString();
    }
    return result.Type() == VT_BSTR ? result.Text() : CString();
}

} // namespace

// ---- the host's script ----

HRESULT ControlHostScriptSite::QueryInterface(const IID& iid, void** object) {
    return m_outer.QueryInterface(iid, object);
}

ULONG ControlHostScriptSite::AddRef() {
    return m_outer.AddRef();
}

ULONG ControlHostScriptSite::Release() {
    return m_outer.Release();
}

HRESULT ControlHostScriptSite::SetHostScript(IHostScript* script) {
    // The script it replaces is released after the lock.
    platform::ComPtr<IHostScript> held(script);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_script, held);
    }
    return S_OK;
}

platform::ComPtr<IHostScript> ControlHostScriptSite::GetScript() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_script;
}

CString CZelViewerXCtrl::CallHostFunction(const CString& name) {
    return CallHost(GetHostDocument().Get(), name, {});
}

CString CZelViewerXCtrl::CallHostFunctionWithArgs(const CString& name, const CString& args) {
    platform::ComPtr<IHostScript> script = GetHostDocument();
    if (!script)
        return CString();
    std::vector<Variant> values;
    for (const CString& piece : SplitCallArguments(args))
        values.emplace_back(piece);
    return CallHost(script.Get(), name, values);
}

CString CZelViewerXCtrl::CallHostFunctionWithValues(const CString& name, const CStringArray& values) {
    platform::ComPtr<IHostScript> script = GetHostDocument();
    if (!script)
        return CString();
    std::vector<Variant> args;
    for (const CString& value : values)
        args.emplace_back(value);
    return CallHost(script.Get(), name, args);
}

void CZelViewerXCtrl::CallHostScript(const CString& call) {
    if (!GetHostDocument())
        return;
    const int open = call.Find(u'(');
    const int close = call.ReverseFind(u')');
    CString name = open >= 0 ? call.Left(open) : CString();
    name.Trim();
    const CString args = open >= 0 && close > open + 1 ? call.Mid(open + 1, close - open - 1) : CString();
    CallHostFunctionWithArgs(name, args);
}

void CZelViewerXCtrl::CallHostPrintFunc() {
    CallHostFunction(CString("zelPrintFunc"));
}

void CZelViewerXCtrl::CallHostFinishLoad() {
    CallHostFunction(CString("finishLoad"));
}

CString CZelViewerXCtrl::GetHostArgument() {
    const CString text = CallHostFunction(CString("getArg"));
    if (m_settings.RunValues().IsEncrypt)
        return InflateEscapedText(text);
    if (m_settings.RunValues().IsEncrypt64)
        return DecodeTransferText(text);
    return text;
}

// ---- HTML pictures ----

CString CZelViewerXCtrl::RenderHtmlToPng(const CString& html, int width, int height) {
    CString error;
    bool helperMissing = false;
    const CString made = RenderHtmlToPngFile(m_services.helper, html, width, height, error, &helperMissing);
    // The helper's own failures are shown here, and so is a helper that is
    // not there; one that could not be started or called has shown its
    // installation message already.
    if (made.IsEmpty() && helperMissing)
        MessageBoxWithCaption(error, CString("Error"), MB_OK | MB_ICONERROR);
    else if (made.IsEmpty() && !error.IsEmpty() && error.Find(CString("ZelViewer not install correct")) != 0)
        MessageBoxWithCaption(error, CString("AutoWrap()"), MB_OK | MB_ICONERROR);
    return made;
}
