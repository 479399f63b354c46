#pragma once
// The engine's string: UTF-16 code units, indexed and counted in code units,
// with the operations the engine's code uses. Narrow literals given to the
// constructor are UTF-8 (our sources are UTF-8); legacy code-page bytes go
// through platform/CodePage.h, never through this constructor.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CString;

namespace platform {

// One argument of CString::Format. Holds a copy or a view that lives as long
// as the Format call.
struct FormatArg {
    enum class Kind : uint8_t { Signed, Unsigned, Double, Text, Char, Pointer };
    Kind kind = Kind::Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
    std::u16string_view text;
    std::u16string owned; // for UTF-8 arguments converted on the way in
    char16_t ch = 0;
    const void* ptr = nullptr;
};

FormatArg MakeFormatArg(const CString& s);
FormatArg MakeFormatArg(const std::u16string& s);
FormatArg MakeFormatArg(std::u16string_view s);
FormatArg MakeFormatArg(const char16_t* s);
FormatArg MakeFormatArg(const char* utf8);
FormatArg MakeFormatArg(const std::string& utf8);
FormatArg MakeFormatArg(char16_t c);
FormatArg MakeFormatArg(char c);
FormatArg MakeFormatArg(double v);
FormatArg MakeFormatArg(float v);
FormatArg MakeFormatArg(bool v);
FormatArg MakeFormatArg(const void* p);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
         !std::is_same_v<T, char16_t>) FormatArg MakeFormatArg(T v) {
    FormatArg a;
    if constexpr (std::is_signed_v<T>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<int64_t>(v);
        a.u = static_cast<uint64_t>(a.i);
    } else {
        a.kind = FormatArg::Kind::Unsigned;
        a.u = static_cast<uint64_t>(v);
        a.i = static_cast<int64_t>(a.u);
    }
    return a;
}

template <class T>
requires std::is_enum_v<T> FormatArg MakeFormatArg(T v) {
    return MakeFormatArg(static_cast<std::underlying_type_t<T>>(v));
}

// printf-style formatting of UTF-16 text. Numbers never depend on the process
// locale. A conversion without a matching argument writes nothing.
std::u16string FormatText(std::u16string_view format, const std::vector<FormatArg>& args);

// Case mapping one code unit to one code unit (ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters).
char16_t ToUpperUnit(char16_t c);
char16_t ToLowerUnit(char16_t c);
// White space as the runtime library's wide test sees it.
bool IsSpaceUnit(char16_t c);
// The halves of a UTF-16 surrogate pair.
inline bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace platform

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;

    CString(const char16_t* s);
    CString(const char16_t* s, int count);
    CString(std::u16string s) : m_str(std::move(s)) {}
    explicit CString(std::u16string_view s) : m_str(s) {}
    CString(char16_t ch, int repeat = 1);
    // UTF-8 text (source literals, XML written by our own code).
    CString(const char* utf8);

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Out-of-range reads give 0 rather than undefined behaviour.
    char16_t GetAt(int index) const;
    char16_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char16_t ch);

    const char16_t* GetString() const { return m_str.c_str(); }
    std::u16string_view View() const { return m_str; }
    const std::u16string& Str() const { return m_str; }
    std::u16string& Str() { return m_str; }

    // Sub-strings clamp their arguments to the text, as the class library does.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const CString& set) const;

    // Searches return the index of the first code unit or -1.
    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const CString& set) const;

    // Rewrites return how many places changed.
    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char16_t target);
    CString& Trim(const CString& targets);
    CString& TrimLeft();
    CString& TrimLeft(char16_t target);
    CString& TrimLeft(const CString& targets);
    CString& TrimRight();
    CString& TrimRight(char16_t target);
    CString& TrimRight(const CString& targets);

    CString& MakeUpper();
    CString& MakeLower();

    // The next token after `start` separated by any of `delimiters`; `start`
    // moves past it and becomes -1 when the text is used up.
    CString Tokenize(const CString& delimiters, int& start) const;

    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;

    template <class... Args> void Format(const CString& format, const Args&... args) {
        m_str = platform::FormatText(format.View(), {platform::MakeFormatArg(args)...});
    }
    template <class... Args> void AppendFormat(const CString& format, const Args&... args) {
        m_str += platform::FormatText(format.View(), {platform::MakeFormatArg(args)...});
    }

    void Append(const CString& s) { m_str += s.m_str; }
    void Append(const char16_t* s, int count);
    void AppendChar(char16_t ch) { m_str.push_back(ch); }

    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char16_t* s);
    CString& operator+=(char16_t ch) {
        m_str.push_back(ch);
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char16_t* b) { return a + CString(b); }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, char16_t b) { return CString(a.m_str + b); }
    friend CString operator+(char16_t a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == b; }
    friend bool operator==(const CString& a, const char* b) { return a.EqualsUtf8(b); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }

private:
    // Equal to CString(utf8), without making it when the text is ASCII.
    bool EqualsUtf8(const char* utf8) const;

    std::u16string m_str;
};

// Formats into a new string.
template <class... Args> CString FormatString(const CString& format, const Args&... args) {
    CString s;
    s.Format(format, args...);
    return s;
}

template <> struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};
