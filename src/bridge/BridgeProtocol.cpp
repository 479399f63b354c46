#include "bridge/BridgeProtocol.h"

#include "host/HostProtocol.h"

CString ExtractCommand(const CString& request) {
    int start = request.Find(CString("reqtype"));
    start = start < 0 ? 7 : start + 8;
    if (start > request.GetLength())
        return CString();
    int rs = request.Find(kRecordSeparator, start);
    if (rs < 0)
        return CString();
    return request.Mid(start, rs - start);
}

CString CommandArgument(const CString& command) {
    int hash = command.Find(u'#');
    return hash < 0 ? command : command.Mid(hash + 1);
}

bool CheckVersion(const CString& pageVersion) {
    const CString ownText(kBridgeVersion);
    const std::u16string_view own = ownText.View();
    const std::u16string_view page = pageVersion.View();
    const int head = page.substr(0, 10).compare(own.substr(0, 10));
    if (head != 0)
        return head < 0;
    if (page.size() != own.size())
        return page.size() < own.size();
    const std::u16string_view ownTail = own.size() > 12 ? own.substr(12) : std::u16string_view();
    const std::u16string_view pageTail = page.size() > 12 ? page.substr(12) : std::u16string_view();
    return pageTail.compare(ownTail) <= 0;
}

std::vector<uint8_t> NarrowReply(const CString& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text.View())
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    return bytes;
}

std::vector<uint8_t> RetrieveReply(bool succeeded, const CString& detail) {
    const std::string utf8 = CString(succeeded ? "RETRIEVEEND#" : "FAIL#").ToUtf8() + detail.ToUtf8();
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

std::vector<uint8_t> Utf8ReplyWithTerminator(const CString& text) {
    std::string utf8 = text.ToUtf8();
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    bytes.push_back(0);
    return bytes;
}
