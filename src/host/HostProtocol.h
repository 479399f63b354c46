#pragma once
// The payload forms of the host's command messages and the request records
// (key US value, records separated by RS), shared by the host and the bridge.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/CString.h"

constexpr char16_t kRecordSeparator = 0x1E;
constexpr char16_t kUnitSeparator = 0x1F;

// A sender asks the host to raise and activate its window (no payload). Our
// own code, outside the command codes: a program cannot raise another's
// window on every desktop.
constexpr uint64_t kBringViewerToTopCode = 0x5A565400;
// A sender that serves several pages starts another page's work (no
// payload): the control is made anew and the window's per-request state
// (the decoding flags, the placement) is as at start, so nothing one page
// set holds for the next. Our own code, like the one above.
constexpr uint64_t kNewPageCode = 0x5A565401;

// A host started by the bridge lives no longer than the bridge: it gets the
// read end of a pipe whose only write end the bridge keeps, and names its
// descriptor in this environment variable. End of file there means the
// bridge has gone, however it ended.
inline const char* const kBridgeLifelineVariable = "ZELVIEWER_BRIDGE_FD";

// The records of a request text in order, each split into key and value.
std::vector<std::pair<CString, CString>> SplitRequestRecords(const CString& text);

// Payload readers. None reads past the payload: a text without its NUL ends
// with the payload.
// NUL-terminated UTF-16 text.
CString ReadWideText(const std::vector<uint8_t>& bytes);
// NUL-terminated text in the ANSI code page.
CString ReadNarrowText(const std::vector<uint8_t>& bytes);
// Up to four entries: LE32 count, then per entry LE32 length and the bytes.
// Entries past the fourth are ignored; a count or length beyond the payload
// ends the list there.
std::vector<CString> ReadStringList(const std::vector<uint8_t>& bytes);
// The text after the first RS less one RS that closes it (all of the text
// when there is no RS), split at its first '#' into name and value; without
// '#' the name is empty.
std::pair<CString, CString> SplitSubCommand(const CString& text);
// Split at the first '#'; without '#' the identifier is empty.
std::pair<CString, CString> SplitPairText(const CString& text);

// The usual decimal conversion: optional blanks and sign, leading digits, 0
// when there are none; saturates instead of overflowing.
long ReadDecimal(const CString& text);

// UTF-16 text with its NUL, padded with zero bytes up to `byteCount` when
// that is larger.
std::vector<uint8_t> MakeWidePayload(const CString& text, size_t byteCount = 0);
// A string list payload of the entries in the ANSI code page.
std::vector<uint8_t> MakeStringListPayload(const std::vector<CString>& entries);
