#include "host/HostProtocol.h"

#include <climits>
#include <string>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"

std::vector<std::pair<CString, CString>> SplitRequestRecords(const CString& text) {
    std::vector<std::pair<CString, CString>> records;
    const std::u16string_view all = text.View();
    auto add = [&](std::u16string_view record) {
        size_t us = record.find(kUnitSeparator);
        if (us == std::u16string_view::npos)
            records.emplace_back(CString(), CString(record));
        else
            records.emplace_back(CString(record.substr(0, us)), CString(record.substr(us + 1)));
    };
    size_t start = 0;
    for (;;) {
        size_t rs = all.find(kRecordSeparator, start);
        if (rs == std::u16string_view::npos)
            break;
        size_t end = rs;
        if (end > start && all[end - 1] == u'\r')
            --end;
        add(all.substr(start, end - start));
        start = rs + 1;
    }
    if (start < all.size())
        add(all.substr(start));
    return records;
}

CString ReadWideText(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    platform::ByteReader in(bytes);
    uint16_t c = 0;
    while (in.TryReadU16Le(c) && c != 0)
        text.push_back(static_cast<char16_t>(c));
    return CString(std::move(text));
}

CString ReadNarrowText(const std::vector<uint8_t>& bytes) {
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0)
        ++n;
    return platform::AnsiBytesToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), n));
}

std::vector<CString> ReadStringList(const std::vector<uint8_t>& bytes) {
    std::vector<CString> entries;
    platform::ByteReader in(bytes);
    uint32_t count = 0;
    if (!in.TryReadU32Le(count))
        return entries;
    for (uint32_t i = 0; i < count && i < 4; ++i) {
        uint32_t length = 0;
        std::string_view entry;
        if (!in.TryReadU32Le(length) || !in.TryReadChars(length, entry))
            break;
        entries.push_back(platform::AnsiBytesToWide(entry));
    }
    return entries;
}

std::pair<CString, CString> SplitPairText(const CString& text) {
    int hash = text.Find(u'#');
    if (hash < 0)
        return {CString(), text};
    return {text.Left(hash), text.Mid(hash + 1)};
}

std::pair<CString, CString> SplitSubCommand(const CString& text) {
    const int rs = text.Find(kRecordSeparator);
    if (rs < 0)
        return SplitPairText(text);
    // The rest of the request, less the RS that closes it as it closes every
    // record: that adds no row and no character. RS inside stays, as data
    // that has records of its own (a Nexacro data set) needs it.
    CString rest = text.Mid(rs + 1);
    if (!rest.IsEmpty() && rest[rest.GetLength() - 1] == kRecordSeparator)
        rest = rest.Left(rest.GetLength() - 1);
    return SplitPairText(rest);
}

long ReadDecimal(const CString& text) {
    std::u16string_view s = text.View();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + (s[i] - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<long>(value);
}

std::vector<uint8_t> MakeWidePayload(const CString& text, size_t byteCount) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text.View()) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    if (bytes.size() < byteCount)
        bytes.resize(byteCount, 0);
    return bytes;
}

std::vector<uint8_t> MakeStringListPayload(const std::vector<CString>& entries) {
    std::vector<uint8_t> bytes;
    auto le32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    le32(static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        std::string ansi = platform::WideToAnsiBytes(e.View());
        le32(static_cast<uint32_t>(ansi.size()));
        bytes.insert(bytes.end(), ansi.begin(), ansi.end());
    }
    return bytes;
}
