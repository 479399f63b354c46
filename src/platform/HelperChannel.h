#pragma once
// The records the control and its helper program exchange over the
// socketpair the helper inherits: a call is {kind, method name or dispatch
// id, arguments}, answered by {status, result, reason}. A record is a 32-bit
// length and then its values, each a type byte and its bytes: a 32-bit
// integer, or a text as a 32-bit length and UTF-8. Records are read with a
// cap, so a peer cannot make the other side hold an unbounded buffer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Variant.h"

namespace platform {

// The largest record either side accepts.
constexpr uint32_t kMaxHelperRecordBytes = 1u << 20;

// The record kinds the control sends.
enum class HelperRecordKind : int32_t {
    // {kind, token}: the first record; the helper keeps the token.
    Hello = 1,
    // {kind, name}: answered {status, dispatch id}.
    Lookup = 2,
    // {kind, dispatch id or name, arguments...}: answered {status, result, reason}.
    Invoke = 3,
};

// Empty, integer (VT_I4) and text (VT_BSTR) values travel; any other
// variant fails the encoding.
bool EncodeHelperRecord(const std::vector<Variant>& values, std::string& bytes);
// False for a malformed record: a value past the end, an unknown type, a
// text that is not UTF-8.
bool DecodeHelperRecord(const std::string& bytes, std::vector<Variant>& values);

// One record on the stream: 0, or the errno (ENODATA at a clean end of the
// stream before a record, EMSGSIZE over the cap, EBADMSG malformed).
int WriteHelperRecord(int fd, const std::vector<Variant>& values);
int ReadHelperRecord(int fd, std::vector<Variant>& values, int timeoutMs = -1,
                     uint32_t maxBytes = kMaxHelperRecordBytes);

} // namespace platform
