#include "platform/HelperChannel.h"

#include <cerrno>
#include <cstring>

#include "platform/StreamIO.h"

namespace platform {

namespace {

enum : uint8_t { kEmpty = 0, kInteger = 1, kText = 2 };

void PutU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool GetU32(const std::string& bytes, size_t& at, uint32_t& value) {
    if (bytes.size() - at < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return true;
}

} // namespace

bool EncodeHelperRecord(const std::vector<Variant>& values, std::string& bytes) {
    bytes.clear();
    for (const Variant& value : values) {
        switch (value.Type()) {
        case VT_EMPTY:
        case VT_NULL:
            bytes.push_back(static_cast<char>(kEmpty));
            break;
        case VT_I4:
            bytes.push_back(static_cast<char>(kInteger));
            PutU32(bytes, static_cast<uint32_t>(value.I4()));
            break;
        case VT_I2:
            bytes.push_back(static_cast<char>(kInteger));
            PutU32(bytes, static_cast<uint32_t>(static_cast<int32_t>(value.I2())));
            break;
        case VT_BSTR: {
            const std::string text = value.Text().ToUtf8();
            bytes.push_back(static_cast<char>(kText));
            PutU32(bytes, static_cast<uint32_t>(text.size()));
            bytes += text;
            break;
        }
        default:
            return false;
        }
    }
    return bytes.size() <= kMaxHelperRecordBytes;
}

bool DecodeHelperRecord(const std::string& bytes, std::vector<Variant>& values) {
    values.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        const uint8_t type = static_cast<uint8_t>(bytes[at++]);
        uint32_t number = 0;
        switch (type) {
        case kEmpty:
            values.emplace_back();
            break;
        case kInteger:
            if (!GetU32(bytes, at, number))
                return false;
            values.emplace_back(static_cast<int32_t>(number));
            break;
        case kText: {
            if (!GetU32(bytes, at, number) || bytes.size() - at < number)
                return false;
            const std::string text = bytes.substr(at, number);
            at += number;
            const CString decoded = CString::FromUtf8(text);
            // A text that does not come back as it went is not UTF-8.
            if (decoded.ToUtf8() != text)
                return false;
            values.emplace_back(decoded);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

int WriteHelperRecord(int fd, const std::vector<Variant>& values) {
    std::string bytes;
    if (!EncodeHelperRecord(values, bytes))
        return EMSGSIZE;
    std::string framed;
    PutU32(framed, static_cast<uint32_t>(bytes.size()));
    framed += bytes;
    return WriteAll(fd, framed.data(), framed.size()) ? 0 : (errno ? errno : EPIPE);
}

int ReadHelperRecord(int fd, std::vector<Variant>& values, int timeoutMs, uint32_t maxBytes) {
    values.clear();
    uint8_t head[4];
    if (!ReadAll(fd, head, sizeof head, timeoutMs))
        return ENODATA;
    const uint32_t length =
        head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
    if (length > maxBytes)
        return EMSGSIZE;
    std::string bytes(length, '\0');
    if (length > 0 && !ReadAll(fd, bytes.data(), length, timeoutMs))
        return EBADMSG;
    return DecodeHelperRecord(bytes, values) ? 0 : EBADMSG;
}

} // namespace platform
