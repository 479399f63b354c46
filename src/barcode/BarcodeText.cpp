#include "barcode/BarcodeText.h"

#include "platform/CodePage.h"
#include "supporter/TextEncoding.h"

namespace barcode {

namespace {

CString Describe(char16_t c) {
    return FormatString(u"U+%04X", static_cast<unsigned>(c));
}

} // namespace

bool TryAnsiBytes(const CString& text, std::string& bytes, CString& error) {
    const int zero = text.Find(u'\0');
    const CString used = zero >= 0 ? text.Left(zero) : text;
    bytes = WideToAnsi(used);
    // A character the code page lacks comes back as something else.
    const CString back = platform::AnsiBytesToWide(bytes);
    if (back == used) {
        return true;
    }
    for (int i = 0; i < used.GetLength(); ++i) {
        if (back.GetAt(i) != used.GetAt(i)) {
            error = FormatString(u"The character %s has no form in the code page %s", Describe(used.GetAt(i)),
                                 platform::GetAnsiCodePage());
            break;
        }
    }
    if (error.IsEmpty()) {
        error = FormatString(u"The text has no form in the code page %s", platform::GetAnsiCodePage());
    }
    bytes.clear();
    return false;
}

bool TryUtf8Bytes(const CString& text, std::string& bytes, CString& error) {
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.GetAt(i);
        if (platform::IsHighSurrogate(c) && i + 1 < n && platform::IsLowSurrogate(text.GetAt(i + 1))) {
            ++i;
        } else if (platform::IsHighSurrogate(c) || platform::IsLowSurrogate(c)) {
            error = FormatString(u"The lone surrogate %s has no UTF-8 form", Describe(c));
            bytes.clear();
            return false;
        }
    }
    bytes = WideToUtf8(text);
    return true;
}

bool TryTextBytes(const CString& text, const CString& encodingName, std::string& bytes, CString& error) {
    return encodingName == "UTF-8" ? TryUtf8Bytes(text, bytes, error) : TryAnsiBytes(text, bytes, error);
}

} // namespace barcode
