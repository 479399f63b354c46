#pragma once
// The texts a followed link hands on: the argument text of a report link,
// the query of a web or script link, the URL a web link opens and the
// function call a script link makes. Every value from the report reaches
// its receiver encoded, so that it cannot change what the link does: "#"
// cannot start a new argument, "&" or "?" a new query part, and a script
// link passes values, never script text.

#include "platform/CString.h"
#include "platform/Collections.h"

// "#" + name + "#" + value + "#" for every argument, by name; "%" and "#"
// inside names and values are written "%25" and "%23".
CString LinkArgumentText(const CMapStringToString& arguments);

// "?name=value&name=value", by name, names and values percent-encoded;
// empty without arguments.
CString LinkQueryText(const CMapStringToString& arguments);

// The URL of a web link: the target followed by the query, with "http://"
// in front when it names neither a scheme nor "mailto:", then encoded.
// False (and no URL) unless the scheme is http, https or mailto.
bool MakeWebLinkUrl(const CString& target, const CString& query, CString& url);

// The call a script link makes: the query goes into the call text (before
// a closing double quote, or a closing double quote and ";", else at the
// end), then the text before the first "(" names the function and the
// text up to the last ")" gives its comma-separated arguments, quotes
// removed. False when the function name is not a plain script name.
bool SplitLinkScript(const CString& call, const CString& query, CString& function, CStringArray& arguments);
