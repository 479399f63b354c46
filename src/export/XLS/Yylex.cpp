#include "export/XLS/Yylex.h"

#include "export/XLS/ParseItem.h"
#include "platform/Exceptions.h"

#include <vector>

namespace {

// The automaton's tables, packed as "value" or "value:count" entries.
const char kClassMap[] =
    "21:8,14:3,21:21,14,16,20,15,11,15:2,13,18,19,3,1,8,2,10,4,9:10,17,15,7,6,5,15:2,12:26,21:3,15:"
    "2,21,12:26,21,15,21,15,21,0:2";
const char kRowMap[] =
    "0,1,2:4,3,2,4,2,5,2,1:4,2:3,6,7,1,8,9,10,11,12,1,2,13,14,15,16,17,18,19,20,8,21,22,23,24,25,"
    "26,27,28,29,30,31,32,33,34,10,35,36,37,11,38,39,40,41,42";
const char kTransitions[] = "1,2,3,4,5,6,7,8,9,10,28,58,33,35,11,28:2,12,13,14,15,-1:24,28:12,36,28:2,60,-1:"
                            "6,28:5,16,28:6,36,28:2,60,-1:"
                            "6,28:4,17,18,28:6,36,28:2,60,-1:6,28:8,10,37,28:2,36,28:2,60,-1:6,28:8,19,28:3,"
                            "36,28:2,60,59,-1:5,28:8,29,28,"
                            "39,30,36,28:2,60,-1,21,-1:4,28:8,22,28:3,36,28:2,60,-1:6,28:8,23,28:3,36,28:2,"
                            "60,51,-1:13,24,-1:21,25,-1:12,1,"
                            "32:19,27,32,-1,28:8,29,28:2,34,36,28:2,60,59,-1:5,28:8,34,28:2,30,36,28:2,60,-1,"
                            "21,-1:12,31,-1:7,51,-1:5,32:19,"
                            "-1,32,-1,28:8,19,28,39,20,36,28:2,60,-1,21,-1:4,28:8,34,28:2,34,36,28:2,60,-1:6,"
                            "28:12,-1,28:3,-1:21,40,-1:6,28:"
                            "8,19,28,39,42,36,28:2,60,-1:6,28:8,19,28:3,36,28:2,60,-1:16,43,44,-1:10,28:8,23,"
                            "28,45,46,36,28:2,60,-1:6,28:8,"
                            "19,28,39,28,36,28:2,60,-1:17,44,-1:18,31,-1,49,50,-1:10,28:8,23,28:3,36,28:2,60,"
                            "-1:6,28:8,23,28,45,28,36,28:2,"
                            "60,-1:17,48,-1:18,24,-1,52,53,-1:18,31,-1:21,31,-1,49,-1:21,54,55,-1:18,24,-1,"
                            "52,-1:22,55,-1:18,25,-1,56,57,-1:"
                            "18,25,-1,56,-1:11,28:11,38,36,28:2,60,-1:16,47,48,-1:10,28:10,61,41,36,28:2,60,-"
                            "1:6,28:11,41,36,28:2,60,-1:5";

constexpr int kClasses = 22;
constexpr int kStates = 62;
constexpr int kRows = 43;
constexpr int kLineStart = 128;
constexpr int kEnd = 129;
constexpr int kNormalStart = 0;
constexpr int kStringStart = 26;

std::vector<int> Unpack(const char* packed) {
    std::vector<int> out;
    const char* p = packed;
    while (*p != '\0') {
        bool negative = false;
        if (*p == '-') {
            negative = true;
            ++p;
        }
        int value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p++ - '0');
        }
        int count = 1;
        if (*p == ':') {
            ++p;
            count = 0;
            while (*p >= '0' && *p <= '9') {
                count = count * 10 + (*p++ - '0');
            }
        }
        out.insert(out.end(), static_cast<size_t>(count), negative ? -value : value);
        if (*p == ',') {
            ++p;
        }
    }
    return out;
}

struct Tables {
    std::vector<int> classMap = Unpack(kClassMap);
    std::vector<int> rowMap = Unpack(kRowMap);
    std::vector<int> transitions = Unpack(kTransitions);

    bool Valid() const {
        return classMap.size() == 130 && rowMap.size() == kStates &&
               transitions.size() == static_cast<size_t>(kRows * kClasses);
    }
    int ClassOf(int code) const {
        // Characters past ASCII have no class of their own: they count as the
        // "other" class, which ends a token outside a string and belongs to
        // a string inside one.
        return code >= 0 && code < 130 ? classMap[static_cast<size_t>(code)] : 21;
    }
    int Next(int state, int code) const {
        return transitions[static_cast<size_t>(rowMap[static_cast<size_t>(state)] * kClasses +
                                               ClassOf(code))];
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

bool Accepts(int state) {
    return (state >= 1 && state <= 27) || (state >= 29 && state <= 32) || state == 34;
}

// A character an unquoted sheet name may hold; any other (an operator, a
// space) means a reference to another sheet began after it.
bool IsSheetNameCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c > 127;
}

// The offset in `text` (a reference to another sheet, unquoted) of the
// first character its sheet name cannot hold; -1 when there is none.
int FirstForeignCharacter(const CString& text) {
    if (text.IsEmpty() || text[0] == u'\'')
        return -1;
    const int bang = text.Find(u'!');
    for (int i = 0; i < bang; ++i)
        if (!IsSheetNameCharacter(text[i]))
            return i;
    return -1;
}

} // namespace

Yylex::Yylex(const CString& formulaText) : m_text(formulaText) {}

std::unique_ptr<ParseItem> Yylex::NextToken() {
    const Tables& t = GetTables();
    if (!t.Valid()) {
        return nullptr;
    }
    const int textLength = m_text.GetLength();
    m_failed = false;
    for (;;) {
        if (m_limit >= 0 && m_position >= m_limit)
            m_limit = -1;
        const int length = m_limit >= 0 ? m_limit : textLength;
        // The operators the automaton has no pattern for.
        if (!m_stringState && m_position < length) {
            const char16_t c = m_text[m_position];
            if (c == u'%' || c == u'^' || c == u'&') {
                ++m_position;
                m_atLineStart = false;
                if (c == u'%')
                    return std::make_unique<Percent>();
                if (c == u'^')
                    return std::make_unique<Power>();
                return std::make_unique<Concatenate>();
            }
        }
        int state = m_stringState ? kStringStart : kNormalStart;
        int lastAccept = Accepts(state) ? state : -1;
        const int start = m_position;
        int matchEnd = m_position;
        bool first = true;
        for (;;) {
            int lookahead;
            if (first && m_atLineStart) {
                lookahead = kLineStart;
            } else if (m_position < length) {
                lookahead = m_text[m_position++];
            } else {
                lookahead = kEnd;
            }
            if (first && lookahead == kEnd) {
                return nullptr;
            }
            first = false;
            const int next = t.Next(state, lookahead);
            if (next < 0) {
                break;
            }
            state = next;
            if (Accepts(state)) {
                lastAccept = state;
                matchEnd = m_position;
            }
        }
        if (lastAccept < 0) {
            m_position = start;
            m_failed = true;
            return nullptr;
        }
        m_position = matchEnd;
        const CString text = m_text.Mid(start, matchEnd - start);
        if (lastAccept == 23 || lastAccept == 31 || lastAccept == 25) {
            // "A1+Sheet2!B1" matches as one reference to a sheet named
            // "A1+Sheet2": what stands before the operator is lexed again
            // on its own, and then the operator by itself.
            const int foreign = FirstForeignCharacter(text);
            if (foreign >= 0) {
                m_position = start;
                m_limit = start + (foreign > 0 ? foreign : 1);
                continue;
            }
        }
        const bool nameLike =
            lastAccept == 19 || lastAccept == 29 || lastAccept == 20 || lastAccept == 30 || lastAccept == 34;
        if (nameLike && m_position < textLength && m_text[m_position] == u'(') {
            // A function name with digits (ATAN2, LOG10) reads as a cell
            // reference or a name; followed by "(" it is a call.
            ++m_position;
            m_atLineStart = false;
            return std::make_unique<StringFunction>(text);
        }
        const bool wasLineStart = m_atLineStart;
        m_atLineStart =
            !text.IsEmpty() && (text[text.GetLength() - 1] == u'\r' || text[text.GetLength() - 1] == u'\n');
        if (text.IsEmpty() && !wasLineStart) {
            // Only the line-start marker may match nothing; anything else
            // would never move on.
            m_failed = true;
            return nullptr;
        }
        bool skip = false;
        std::unique_ptr<ParseItem> item = Action(lastAccept, text, skip);
        if (!skip) {
            if (!item)
                m_failed = true;
            return item;
        }
    }
}

std::unique_ptr<ParseItem> Yylex::Action(int state, const CString& text, bool& skip) {
    skip = false;
    switch (state) {
    case 1:
    case 11:
        skip = true;
        return nullptr;
    case 2:
        return std::make_unique<Plus>();
    case 3:
        return std::make_unique<Minus>();
    case 4:
        return std::make_unique<Multiply>();
    case 5:
        return std::make_unique<Divide>();
    case 6:
        return std::make_unique<GreaterThan>();
    case 7:
        return std::make_unique<Equal>();
    case 8:
        return std::make_unique<LessThan>();
    case 9:
        return std::make_unique<ArgumentSeparator>();
    case 10:
        return std::make_unique<IntegerValue>(text);
    case 12:
        return std::make_unique<RangeSeparator>();
    case 13:
        return std::make_unique<OpenParentheses>();
    case 14:
        return std::make_unique<CloseParentheses>();
    case 15:
        m_emptyString = true;
        m_stringState = true;
        skip = true;
        return nullptr;
    case 16:
        return std::make_unique<GreaterEqual>();
    case 17:
        return std::make_unique<NotEqual>();
    case 18:
        return std::make_unique<LessEqual>();
    case 19:
    case 29:
        return std::make_unique<CellReference>(text);
    case 20:
    case 30:
    case 34: {
        // There are no boolean constants in the token patterns: TRUE and
        // FALSE read as names, which this writer never defines, so they are
        // given their constant meaning here.
        CString upper = text;
        upper.MakeUpper();
        if (upper == CString("TRUE") || upper == CString("FALSE")) {
            return std::make_unique<BooleanValue>(upper == CString("TRUE"));
        }
        return std::make_unique<NameRange>(text, m_nameTable);
    }
    case 21:
        return std::make_unique<StringFunction>(text.Left(text.GetLength() - 1));
    case 22:
        return std::make_unique<DoubleValue>(text);
    case 23:
    case 31:
        return std::make_unique<CellReference3d>(text, m_externalSheet);
    case 24:
        return std::make_unique<Area>(text);
    case 25:
        return std::make_unique<Area3d>(text, m_externalSheet);
    case 26:
    case 32:
        m_emptyString = false;
        return std::make_unique<StringValue>(text);
    case 27:
        m_stringState = false;
        if (m_emptyString) {
            m_emptyString = false;
            return std::make_unique<StringValue>(CString());
        }
        skip = true;
        return nullptr;
    default:
        return nullptr;
    }
}
