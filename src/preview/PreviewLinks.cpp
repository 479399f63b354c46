#include "preview/PreviewLinks.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "supporter/StringSplit.h"

namespace {

QString ToQt(const CString& text) {
    return QString::fromStdString(text.ToUtf8());
}

CString FromQt(const QString& text) {
    return CString::FromUtf8(text.toStdString());
}

// The arguments in name order: the map itself keeps none.
std::vector<std::pair<CString, CString>> SortedArguments(const CMapStringToString& arguments) {
    std::vector<std::pair<CString, CString>> sorted(arguments.begin(), arguments.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first.ToUtf8() < b.first.ToUtf8(); });
    return sorted;
}

CString EscapeHash(const CString& text) {
    CString escaped = text;
    escaped.Replace(CString("%"), CString("%25"));
    escaped.Replace(CString("#"), CString("%23"));
    return escaped;
}

CString PercentEncoded(const CString& text) {
    return CString::FromUtf8(QUrl::toPercentEncoding(ToQt(text)).toStdString());
}

bool IsScriptName(const CString& name) {
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
        const bool digit = c >= u'0' && c <= u'9';
        // Dots join the names of a member path ("page.show"), never at
        // either end.
        const bool dot = c == u'.' && i > 0 && i + 1 < name.GetLength() && name[i - 1] != u'.';
        if (!(letter || (digit && i > 0) || dot))
            return false;
    }
    return true;
}

} // namespace

CString LinkArgumentText(const CMapStringToString& arguments) {
    CString text("#");
    for (const auto& [name, value] : SortedArguments(arguments))
        text += EscapeHash(name) + u"#" + EscapeHash(value) + u"#";
    return text;
}

CString LinkQueryText(const CMapStringToString& arguments) {
    CString query;
    for (const auto& [name, value] : SortedArguments(arguments))
        query += CString(query.IsEmpty() ? "?" : "&") + PercentEncoded(name) + u"=" + PercentEncoded(value);
    return query;
}

bool MakeWebLinkUrl(const CString& target, const CString& query, CString& url) {
    url.Empty();
    CString text = target + query;
    text.Trim();
    CString lower = text;
    lower.MakeLower();
    if (lower.Find(CString("://")) < 0 && lower.Find(CString("mailto:")) != 0)
        text = CString("http://") + text;
    // The tolerant parse encodes what the text left raw (blanks, quotes,
    // characters beyond ASCII) and keeps what it already encoded.
    const QUrl parsed(ToQt(text), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto"))
        return false;
    if (scheme != "mailto" && parsed.host().isEmpty())
        return false;
    url = FromQt(parsed.toString(QUrl::FullyEncoded));
    return true;
}

bool SplitLinkScript(const CString& call, const CString& query, CString& function, CStringArray& arguments) {
    function.Empty();
    arguments.RemoveAll();
    CString text = call;
    text.TrimRight();
    const int length = text.GetLength();
    if (length >= 1 && text[length - 1] == u'"')
        text = text.Left(length - 1) + query + text.Mid(length - 1);
    else if (length >= 2 && text[length - 2] == u'"' && text[length - 1] == u';')
        text = text.Left(length - 2) + query + text.Mid(length - 2);
    else
        text += query;
    const int open = text.Find(u'(');
    const int close = text.ReverseFind(u')');
    if (open < 0)
        return false;
    CString name = text.Left(open);
    name.Trim();
    if (!IsScriptName(name))
        return false;
    function = name;
    if (close > open + 1)
        for (const CString& value : SplitCallArguments(text.Mid(open + 1, close - open - 1)))
            arguments.Add(value);
    return true;
}
