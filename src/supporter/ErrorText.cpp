#include "supporter/ErrorText.h"

namespace {

CString CutModuleName(const CString& module) {
    int cut = module.ReverseFind(u'\\');
    if (cut < 0)
        cut = module.ReverseFind(u'/');
    return cut < 0 ? module : module.Mid(cut + 1);
}

// The message as a 255-character buffer holds it (254 characters and the
// terminator), without leaving half a surrogate pair at the end.
CString LimitMessage(const CString& message) {
    constexpr int kMaxChars = 254;
    if (message.GetLength() <= kMaxChars)
        return message;
    int keep = kMaxChars;
    char16_t last = message.GetAt(keep - 1);
    if (last >= 0xD800 && last <= 0xDBFF)
        --keep;
    return message.Left(keep);
}

} // namespace

CString FormatError(const CString& module, uint32_t line, const CString& message) {
    CString text;
    text.Format(CString(u"[FILE]\t: %s\n[LINE]\t: %d\n[MSG]\t: %s"), CutModuleName(module),
                static_cast<int32_t>(line), message);
    return text;
}

CString FormatHResultError(const CString& module, uint32_t line, const CException& e) {
    // GetStatus gives what the class library reports: the OLE code of an OLE
    // exception, E_OUTOFMEMORY, E_NOTIMPL, or E_UNEXPECTED for the rest.
    const uint32_t status = static_cast<uint32_t>(e.GetStatus());
    CString message;
    try {
        message = LimitMessage(e.GetErrorMessage());
    } catch (...) {
        message.Empty(); // an exception without a readable message reports none
    }
    CString text;
    text.Format(CString(u"[FILE]\t: %s\n[LINE]\t: %d\n[SCODE]\t: %x\n[MSG]\t: %s"), CutModuleName(module),
                static_cast<int32_t>(line), status, message);
    return text;
}

CString MessageOfErrorReport(const CString& text) {
    const int file = text.Find(CString("[FILE]"));
    const int message = text.Find(CString("[MSG]"));
    if (file < 0 || message < file)
        return text;
    CString rest = text.Mid(message + 5);
    int at = 0;
    while (at < rest.GetLength() && (rest[at] == u' ' || rest[at] == u'\t' || rest[at] == u':'))
        ++at;
    rest = rest.Mid(at);
    rest.Trim();
    return rest;
}
