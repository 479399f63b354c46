#include "expression/SqlText.h"

#include "expression/TextExpression.h"
#include "platform/CString.h"
#include "repository/CArgInfo.h"

namespace {

// The position where a bind name that starts at from ends: the nearest
// delimiter at or after from, or the end of the text.
int FindNameEnd(const CString& text, int from) {
    const int length = text.GetLength();
    for (int i = from; i < length; ++i) {
        char16_t c = text[i];
        switch (c) {
        case u'\r':
        case u'\t':
        case u'\n':
        case u' ':
        case u'=':
        case u'+':
        case u'-':
        case u'/':
        case u'*':
        case u')':
        case u'(':
        case u'<':
        case u'>':
        case u',':
            return i;
        case u':':
            // A cast right after a bind name (":id::text") ends the name.
            if (i + 1 < length && text[i + 1] == u':') {
                return i;
            }
            break;
        case u'|':
            if (i + 1 < length && text[i + 1] == u'|') {
                return i;
            }
            break;
        default:
            break;
        }
    }
    return length;
}

// The next ':' outside string literals at or after from that starts a bind
// reference. The "::" of a PostgreSQL cast is no bind reference and is
// stepped over whole.
int FindBindMark(const CString& text, int from) {
    int at = FindCharOutsideQuotes(text, u':', from);
    while (at >= 0 && at + 1 < text.GetLength() && text[at + 1] == u':') {
        // Both colons are outside strings; the scan restarts after them
        // with the string state counted from there, as at the start.
        at = FindCharOutsideQuotes(text, u':', at + 2);
    }
    return at;
}

CString ArgType(const CArgInfo* arguments, const CString& name) {
    return arguments ? arguments->GetArgType(name) : CString();
}

CString ArgValue(const CArgInfo* arguments, const CString& name) {
    return arguments ? arguments->GetArgValue(name) : CString();
}

} // namespace

CString ScanSqlText(const CString& text) {
    enum class State { Plain, String, Block, Line };
    State state = State::Plain;
    CString result;
    int b = 0;
    while (true) {
        if (state == State::Plain) {
            int q = text.Find(u'\'', b);
            int c = text.Find(CString(u"/*"), b);
            int h = text.Find(CString(u"/*+"), b);
            int l = text.Find(CString(u"--"), b);
            if (c >= 0 && c == h) {
                c = -1;
            }
            int first = -1;
            for (int candidate : {q, c, l}) {
                if (candidate >= 0 && (first < 0 || candidate < first)) {
                    first = candidate;
                }
            }
            if (first < 0) {
                break;
            }
            if (first == q) {
                result += text.Mid(b, q - b + 1);
                b = q + 1;
                state = State::String;
            } else if (first == c) {
                result += text.Mid(b, c - b);
                b = c + 2;
                state = State::Block;
            } else {
                result += text.Mid(b, l - b);
                b = l + 2;
                state = State::Line;
            }
        } else if (state == State::String) {
            int a = text.Find(u'\'', b);
            if (a < 0) {
                break;
            }
            result += text.Mid(b, a - b + 1);
            b = a + 1;
            state = State::Plain;
        } else if (state == State::Block) {
            int a = text.Find(CString(u"*/"), b);
            if (a < 0) {
                return text;
            }
            b = a + 2;
            state = State::Plain;
        } else {
            int a = text.Find(u'\n', b);
            if (a < 0) {
                return result;
            }
            result += u'\n';
            b = a + 1;
            state = State::Plain;
        }
    }
    result += text.Mid(b);
    return result;
}

CString BindSqlArguments(const CString& text, const CArgInfo* arguments) {
    CString marked = text;
    CString trailer;
    int p = 0;
    while (true) {
        int d = FindBindMark(marked, p);
        if (d < 0) {
            break;
        }
        int e = FindNameEnd(marked, d + 1);
        CString name = marked.Mid(d + 1, e - d - 1);
        name.Trim();
        if (name.IsEmpty()) {
            p = d + 2;
            continue;
        }
        CString value = ArgValue(arguments, name);
        value.Replace(CString(u"#"), CString(u"\b\b"));
        trailer += ArgType(arguments, name) + CString(u"#") + value + CString(u"#");
        marked = marked.Left(d) + CString(u"? ") + marked.Mid(e);
        p = d + 1;
    }
    return marked + CString(u"#") + trailer;
}

CString BindSqlArgumentLists(const CString& text, const CArgInfo* arguments, CStringArray& types,
                             CStringArray& values) {
    CString marked = text;
    int p = 0;
    while (true) {
        int d = FindBindMark(marked, p);
        if (d < 0) {
            break;
        }
        int e = FindNameEnd(marked, d + 1);
        CString name = marked.Mid(d + 1, e - d - 1);
        name.TrimRight();
        types.Add(ArgType(arguments, name));
        values.Add(ArgValue(arguments, name));
        marked = marked.Left(d) + CString(u"? ") + marked.Mid(e);
        p = d + 1;
    }
    return marked;
}
