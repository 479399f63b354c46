#pragma once
// The page-facing texts of the bridge: the command inside a request, the
// version check, and the byte forms of the replies.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"

// The bridge's own version, as the program's file version reads.
inline const char* const kBridgeVersion = "4, 0, 2312, 801";

// The value of the first "reqtype" record: from 8 characters after the key up
// to the next RS; empty when there is no RS. Without "reqtype" the command
// is read the same way from index 7.
CString ExtractCommand(const CString& request);
// The command's text after its first '#', or the whole command.
CString CommandArgument(const CString& command);
// True when the page's version is not newer than the bridge's.
bool CheckVersion(const CString& pageVersion);

// Reply forms: the low byte of each UTF-16 unit; the UTF-8 bytes plus a 0 byte.
std::vector<uint8_t> NarrowReply(const CString& text);
std::vector<uint8_t> Utf8ReplyWithTerminator(const CString& text);
// A retrieve's reply: "RETRIEVEEND#" or "FAIL#", and after it `detail` (why
// it failed, then its warnings, a line each) in UTF-8, without terminator.
// Without a detail the reply is the plain word, byte for byte.
std::vector<uint8_t> RetrieveReply(bool succeeded, const CString& detail);
