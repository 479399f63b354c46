/*
 * Implements the engine's UTF-16 string class together with the printf-style formatter and the
 * one-unit case and white-space tables it relies on. A Format call turns each argument into a
 * FormatArg through a MakeFormatArg overload; FormatText then walks the format, fills a Spec per
 * conversion and passes it with the next argument to the integer, float or text path, which end in
 * EmitPadded. The CString methods are thin layers over one std::u16string: they accept int
 * positions, bring them into range and only then convert to size_t. Searching, trimming and
 * tokenizing share InSet, while case changes and caseless comparison share the platform tables.
 */
#include "platform/CString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/CheckedCast.h"
#include "platform/UnicodeText.h"

namespace platform {

// The argument borrows the string's buffer instead of copying it, so the string has to stay alive
// and unmodified until FormatText has read the argument.
FormatArg MakeFormatArg(const CString& s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    a.text = s.View();
    return a;
}
FormatArg MakeFormatArg(const std::u16string& s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    a.text = s;
    return a;
}
FormatArg MakeFormatArg(std::u16string_view s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    a.text = s;
    return a;
}
FormatArg MakeFormatArg(const char16_t* s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    // A null pointer is replaced by visible text, because building a string_view from null is
    // undefined behaviour.
    a.text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
    return a;
}
FormatArg MakeFormatArg(const char* utf8) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    // UTF-8 has to be converted, so no existing UTF-16 buffer can be borrowed and the result is
    // kept in `owned`. `text` stays empty here; ArgAsText looks at `owned` first.
    a.owned = CString::FromUtf8(utf8 ? std::string_view(utf8) : std::string_view("(null)")).Str();
    return a;
}
FormatArg MakeFormatArg(const std::string& utf8) {
    return MakeFormatArg(utf8.c_str());
}
// The code is stored in all three fields, so that %c and %s print the character while %d or %x
// print its number: u'A' gives "A" or 65.
FormatArg MakeFormatArg(char16_t c) {
    FormatArg a;
    a.kind = FormatArg::Kind::Char;
    a.ch = c;
    a.i = c;
    a.u = c;
    return a;
}
FormatArg MakeFormatArg(char c) {
    // Going through unsigned char keeps bytes from 0x80 up in the range 0x80 to 0xFF. Where char
    // is signed, a direct cast would sign-extend 0xE9 to 0xFFE9.
    return MakeFormatArg(static_cast<char16_t>(static_cast<unsigned char>(c)));
}
FormatArg MakeFormatArg(double v) {
    FormatArg a;
    a.kind = FormatArg::Kind::Double;
    a.d = v;
    return a;
}
FormatArg MakeFormatArg(float v) {
    return MakeFormatArg(static_cast<double>(v));
}
FormatArg MakeFormatArg(bool v) {
    // Formats as the integer 0 or 1.
    return MakeFormatArg(static_cast<int>(v));
}
FormatArg MakeFormatArg(const void* p) {
    FormatArg a;
    a.kind = FormatArg::Kind::Pointer;
    a.ptr = p;
    // The address is also kept as an integer, since the integer formatter behind %p reads `u` and
    // not `ptr`.
    a.u = reinterpret_cast<uintptr_t>(p);
    return a;
}

namespace {

// One parsed conversion, from '%' up to its letter. Width 0 means no minimum, and precision -1
// means none was given, which differs from an explicit 0. `conv` is 0 when the letter is not
// ASCII, which matches no known conversion.
struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    char conv = 0;
};

void AppendAscii(std::u16string& out, std::string_view s) {
    for (char c : s)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// Pads `body` (sign/prefix kept in front of zero padding) to the width.
void EmitPadded(std::u16string& out, const Spec& spec, std::u16string_view prefix, std::u16string_view body,
                bool numeric) {
    // The prefix is passed apart from the body so that zeros can go between them. With width 6,
    // prefix "-" and body "42" the results are "-42   " with the '-' flag, "-00042" with the '0'
    // flag on a number, and "   -42" otherwise. Left alignment wins over zero padding, and content
    // longer than the width is never cut.
    size_t len = prefix.size() + body.size();
    size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > len ? spec.width - len : 0;
    if (spec.left) {
        out.append(prefix);
        out.append(body);
        out.append(pad, u' ');
    } else if (spec.zero && numeric) {
        out.append(prefix);
        out.append(pad, u'0');
        out.append(body);
    } else {
        out.append(pad, u' ');
        out.append(prefix);
        out.append(body);
    }
}

std::u16string Widen(std::string_view s) {
    std::u16string w;
    AppendAscii(w, s);
    return w;
}

// Splits the value into a sign and an unsigned magnitude, builds the digits, then applies
// precision, sign, base prefix and padding in that order. The conversion letter decides how the
// stored bits are read: an unsigned 64-bit argument with its top bit set prints as negative under
// %d.
void FormatInteger(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    bool isSigned = spec.conv == 'd' || spec.conv == 'i';
    uint64_t magnitude;
    bool negative = false;
    if (isSigned) {
        int64_t v = arg.kind == FormatArg::Kind::Unsigned ? static_cast<int64_t>(arg.u) : arg.i;
        if (arg.kind == FormatArg::Kind::Double)
            v = SaturatingCast<int64_t>(arg.d);
        negative = v < 0;
        // Negating in unsigned arithmetic avoids the signed overflow that -v would cause for
        // INT64_MIN, whose magnitude, 2^63, does not fit in int64_t.
        magnitude = negative ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
    } else {
        magnitude = arg.kind == FormatArg::Kind::Double ? SaturatingCast<uint64_t>(arg.d) : arg.u;
        // A negative 32-bit value printed with %u/%x reads as its 32-bit pattern,
        // as it does on the platform the formats come from.
        if (arg.kind == FormatArg::Kind::Signed && arg.i < 0 && arg.i >= INT32_MIN)
            magnitude = static_cast<uint32_t>(static_cast<int32_t>(arg.i));
    }
    int base = 10;
    if (spec.conv == 'x' || spec.conv == 'X')
        base = 16;
    else if (spec.conv == 'o')
        base = 8;
    // Room enough for a 64-bit value in the smallest base used here: octal needs at most 22
    // digits.
    char buf[72];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    std::string digits(buf, res.ptr);
    if (spec.conv == 'X')
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char c) { return static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c); });
    // Precision is a minimum digit count, so 42 with precision 5 becomes "00042". Zero with an
    // explicit precision of 0 prints no digits at all, as in printf.
    if (spec.precision >= 0) {
        if (spec.precision == 0 && magnitude == 0)
            digits.clear();
        else if (digits.size() < static_cast<size_t>(spec.precision))
            digits.insert(0, spec.precision - digits.size(), '0');
    }
    std::string prefix;
    // The sign or its placeholder applies to %d and %i only; '+' takes precedence over the space
    // flag.
    if (negative)
        prefix = "-";
    else if (isSigned && spec.plus)
        prefix = "+";
    else if (isSigned && spec.space)
        prefix = " ";
    // Zero gets no base prefix. Octal's marker is a digit rather than a prefix and is added only
    // if precision has not already put a zero in front: 8 gives "010", but with precision 4 it
    // stays "0010".
    if (spec.alt && magnitude != 0) {
        if (spec.conv == 'x')
            prefix += "0x";
        else if (spec.conv == 'X')
            prefix += "0X";
        else if (spec.conv == 'o' && (digits.empty() || digits[0] != '0'))
            digits.insert(0, "0");
    }
    Spec s = spec;
    // An explicit precision switches zero padding off, so "%08.3d" with 5 gives five spaces and
    // "005".
    if (spec.precision >= 0)
        s.zero = false;
    EmitPadded(out, s, Widen(prefix), Widen(digits), true);
}

// Formats the magnitude without its sign and hands the sign to EmitPadded as a prefix. Integer
// arguments are accepted and converted to double first. std::to_chars ignores the locale, so the
// decimal separator is a point everywhere.
void FormatFloat(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    double v = arg.kind == FormatArg::Kind::Double     ? arg.d
               : arg.kind == FormatArg::Kind::Unsigned ? static_cast<double>(arg.u)
                                                       : static_cast<double>(arg.i);
    int precision = spec.precision < 0 ? 6 : spec.precision;
    std::string body;
    // signbit also detects negative zero, which a comparison with 0 would miss: -0.0 prints as
    // "-0.000000".
    bool negative = std::signbit(v);
    double mag = negative ? -v : v;
    if (std::isnan(v)) {
        body = "nan";
        // The sign bit of a NaN is dropped, so it never prints as "-nan".
        negative = false;
    } else if (std::isinf(v)) {
        body = "inf";
    } else {
        std::chars_format fmt = std::chars_format::fixed;
        // Setting bit 0x20 folds the ASCII letter to lower case, so 'E' and 'e' choose the same
        // notation. The original letter is kept in `spec.conv` for the upper-casing below.
        char lower = static_cast<char>(spec.conv | 0x20);
        if (lower == 'e')
            fmt = std::chars_format::scientific;
        else if (lower == 'g')
            fmt = std::chars_format::general;
        if (lower == 'g' && precision == 0)
            precision = 1;
        // In fixed notation the largest double has 309 digits before the point. The 400 covers
        // those, the point and an exponent, and the precision adds the room for the fraction.
        std::vector<char> buf(400 + static_cast<size_t>(precision));
        auto res = std::to_chars(buf.data(), buf.data() + buf.size(), mag, fmt, precision);
        body.assign(buf.data(), res.ptr);
        // The '#' flag keeps the point even when no fraction follows. It goes before the exponent
        // if there is one: 3 becomes "3." under "%#.0f" and "3.e+00" under "%#.0e".
        if (spec.alt && precision == 0 && lower != 'g' && body.find('.') == std::string::npos) {
            size_t e = body.find('e');
            body.insert(e == std::string::npos ? body.size() : e, ".");
        }
        if (spec.conv == 'E' || spec.conv == 'G')
            std::transform(body.begin(), body.end(), body.begin(), [](char c) { return c == 'e' ? 'E' : c; });
    }
    // Runs for infinities and NaN too, so %F, %E and %G give "INF" and "NAN".
    if (spec.conv >= 'A' && spec.conv <= 'Z')
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    std::string prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    // Only finite values count as numeric for padding; otherwise the '0' flag would yield text
    // such as "00inf".
    EmitPadded(out, spec, Widen(prefix), Widen(body), std::isfinite(v));
}

// Lets %s accept an argument of whatever kind. Numbers come out in plain decimal, doubles in the
// shortest form that reads back to the same value, and pointers as a decimal address.
std::u16string ArgAsText(const FormatArg& arg) {
    switch (arg.kind) {
    case FormatArg::Kind::Text:
        // An empty `owned` means the text was borrowed, or was empty UTF-8, in which case `text`
        // is empty as well and the result is still right.
        return arg.owned.empty() ? std::u16string(arg.text) : arg.owned;
    case FormatArg::Kind::Char:
        return std::u16string(1, arg.ch);
    case FormatArg::Kind::Double: {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, arg.d);
        return Widen(std::string_view(buf, res.ptr - buf));
    }
    case FormatArg::Kind::Signed: {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, arg.i);
        return Widen(std::string_view(buf, res.ptr - buf));
    }
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Pointer: {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, arg.u);
        return Widen(std::string_view(buf, res.ptr - buf));
    }
    }
    return {};
}

} // namespace

// Makes one pass over the format, taking arguments strictly left to right. The result is built in
// a new string, so the CString being formatted may also be the format or one of the arguments.
std::u16string FormatText(std::u16string_view format, const std::vector<FormatArg>& args) {
    std::u16string out;
    out.reserve(format.size() + 16 * args.size());
    size_t next = 0;
    // Returns null once the arguments run out. A '*' takes from the same sequence as the values,
    // so "%*.*f" uses up width, precision and value in that order.
    auto takeArg = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        char16_t c = format[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Remembers where the '%' stands, so that an incomplete or unknown conversion can be
        // copied out unchanged.
        size_t start = i++;
        if (i < n && format[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Spec spec;
        // Flags may come in any order and may repeat. A leading '0' is consumed here as a flag, so
        // "%08d" means zero padding with width 8.
        for (; i < n; ++i) {
            char16_t f = format[i];
            if (f == u'-')
                spec.left = true;
            else if (f == u'+')
                spec.plus = true;
            else if (f == u' ')
                spec.space = true;
            else if (f == u'#')
                spec.alt = true;
            else if (f == u'0')
                spec.zero = true;
            else
                break;
        }
        if (i < n && format[i] == u'*') {
            const FormatArg* a = takeArg();
            int w = a ? static_cast<int>(a->i) : 0;
            // A negative width argument means left alignment in the absolute width, as in printf:
            // -6 acts like "%-6d".
            if (w < 0) {
                spec.left = true;
                w = -w;
            }
            spec.width = w;
            ++i;
        } else {
            while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                // Capping after each digit keeps the next multiplication far from int overflow and
                // bounds the padding a format string can ask for.
                spec.width = std::min(spec.width * 10 + (format[i] - u'0'), 100000);
                ++i;
            }
        }
        if (i < n && format[i] == u'.') {
            ++i;
            // A point with no digits after it means precision 0, so "%.f" prints no fraction.
            spec.precision = 0;
            if (i < n && format[i] == u'*') {
                const FormatArg* a = takeArg();
                // A negative or absent precision argument counts as no precision given, not as 0.
                spec.precision = a && a->i >= 0 ? static_cast<int>(std::min<int64_t>(a->i, 100000)) : -1;
                ++i;
            } else {
                while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                    spec.precision = std::min(spec.precision * 10 + (format[i] - u'0'), 100000);
                    ++i;
                }
            }
        }
        // Length modifiers carry no meaning here: arguments know their own type.
        while (i < n) {
            char16_t m = format[i];
            if (m == u'h' || m == u'l' || m == u'L' || m == u'z' || m == u'j' || m == u't' || m == u'q') {
                ++i;
            } else if (m == u'I' && i + 2 < n && format[i + 1] == u'6' && format[i + 2] == u'4') {
                i += 3;
            } else if (m == u'I' && i + 2 < n && format[i + 1] == u'3' && format[i + 2] == u'2') {
                i += 3;
            } else {
                break;
            }
        }
        // The format ended inside a conversion, so the text from its '%' is kept as it stands:
        // "100%" prints "100%".
        if (i >= n) {
            out.append(format.substr(start));
            break;
        }
        char16_t conv = format[i++];
        spec.conv = conv < 128 ? static_cast<char>(conv) : 0;
        const FormatArg* arg = nullptr;
        switch (spec.conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if ((arg = takeArg()) != nullptr) {
                // Text passed to a numeric conversion is printed as text, with width and alignment
                // but without zero padding.
                if (arg->kind == FormatArg::Kind::Text)
                    EmitPadded(out, spec, {}, ArgAsText(*arg), false);
                else
                    FormatInteger(out, spec, *arg);
            }
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            // The same text fallback as for the integer conversions applies here.
            if ((arg = takeArg()) != nullptr) {
                if (arg->kind == FormatArg::Kind::Text)
                    EmitPadded(out, spec, {}, ArgAsText(*arg), false);
                else
                    FormatFloat(out, spec, *arg);
            }
            break;
        case 'c':
        case 'C':
            if ((arg = takeArg()) != nullptr) {
                std::u16string one(
                    1, arg->kind == FormatArg::Kind::Text
                           ? (arg->text.empty() ? u'\0' : arg->text[0])
                           : static_cast<char16_t>(arg->kind == FormatArg::Kind::Char ? arg->ch : arg->u));
                EmitPadded(out, spec, {}, one, false);
            }
            break;
        case 's':
        case 'S':
            if ((arg = takeArg()) != nullptr) {
                std::u16string text = ArgAsText(*arg);
                // For text, precision is a maximum length in code units and is applied before
                // padding: "%5.2s" with "abc" gives three spaces and "ab".
                if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
                    text.resize(spec.precision);
                EmitPadded(out, spec, {}, text, false);
            }
            break;
        case 'p':
            if ((arg = takeArg()) != nullptr) {
                // Pointers print as 16 upper-case hex digits with leading zeros, so the address
                // 0x1F2A comes out as "0000000000001F2A". The copy replaces whatever precision the
                // format gave, while width and the other flags still apply.
                Spec p = spec;
                p.conv = 'X';
                p.precision = 16;
                FormatInteger(out, p, *arg);
            }
            break;
        default:
            // Unknown letters copy the whole conversion through and take no value, though a '*' in
            // it has already consumed its argument.
            out.append(format.substr(start, i - start));
            break;
        }
    }
    return out;
}

// Maps by range with fixed offsets. Units with no mapping here come back unchanged, and so do
// surrogate halves. The result is one unit, so text never changes length; U+00DF, whose full
// upper-case form is two letters, stays as it is.
char16_t ToUpperUnit(char16_t c) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    // 0xF7 is the division sign, which sits among the Latin-1 letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 32);
    // The upper-case form of U+00FF lies outside Latin-1, so the offset of 32 does not apply.
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // These four break the alternating pattern of the block: dotless i becomes 'I', long s
        // becomes 'S', and the other two have no single-unit capital.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c == 0x131 ? u'I' : c == 0x17F ? u'S' : c;
        // Latin Extended-A mostly alternates capital and small letters. Capitals are even in most
        // of it, so 0x101 gives 0x100, but odd in these two runs, so 0x13A gives 0x139.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper)
            return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<char16_t>(c - 32);
    // Final sigma shares its capital with the ordinary sigma; the offset of 32 would land on the
    // unassigned 0x3A2.
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 32);
    // This Cyrillic row sits 80 above its capitals, unlike the basic alphabet's 32: 0x451 gives
    // 0x401.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 32);
    return c;
}

// The counterpart of ToUpperUnit, though not an exact inverse: dotless i goes up to 'I', which
// comes back as 'i', and final sigma comes back as ordinary sigma.
char16_t ToLowerUnit(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    // 0xD7 is the multiplication sign, which has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130)
            return u'i';
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper)
            return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
        return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    }
    // 0x3A2 is an unassigned gap among the Greek capitals, and shifting it would produce final
    // sigma.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 80);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char16_t>(c + 32);
    return c;
}

bool IsSpaceUnit(char16_t c) {
    if (c == u' ' || (c >= 0x09 && c <= 0x0D))
        return true;
    // Ends the test early for the remaining ASCII units; the rarer spaces all start at 0x85.
    if (c < 0x85)
        return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace platform

// ---------------------------------------------------------------------------

namespace {

// Malformed sequences become U+FFFD (see platform/UnicodeText.h).
std::u16string DecodeUtf8(std::string_view s) {
    return platform::Utf8ToUtf16(s);
}

// Tests single code units. An empty set contains nothing, so trimming with one removes nothing and
// tokenizing with one returns the rest of the text whole.
bool InSet(char16_t c, const std::u16string& set) {
    return set.find(c) != std::u16string::npos;
}

} // namespace

// Null gives an empty string; assigning a null pointer to std::u16string would be undefined.
CString::CString(const char16_t* s) {
    if (s)
        m_str = s;
}

// Takes exactly `count` units without looking for a terminator, so the caller must supply that
// many; embedded zeros are kept.
CString::CString(const char16_t* s, int count) {
    if (s && count > 0)
        m_str.assign(s, static_cast<size_t>(count));
}

CString::CString(char16_t ch, int repeat) {
    if (repeat > 0)
        m_str.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const char* utf8) {
    if (utf8)
        m_str = DecodeUtf8(utf8);
}

bool CString::EqualsUtf8(const char* utf8) const {
    // Null equals the empty string, matching what the constructor makes of a null pointer.
    if (!utf8)
        return m_str.empty();
    // ASCII bytes are their own code units, so a difference before the first
    // other byte decides; only a text with other bytes is decoded.
    size_t i = 0;
    for (; utf8[i]; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x80)
            return m_str == DecodeUtf8(utf8);
        // The length check comes first so that a text shorter than the UTF-8 is not read past its
        // end.
        if (i >= m_str.size() || m_str[i] != b)
            return false;
    }
    // The bytes ran out with no mismatch, so the two are equal only if the text ends here too:
    // "abc" against "ab" stops at 2, not 3, and is unequal.
    return i == m_str.size();
}

// Takes a view with its own length, so the input needs no terminator, unlike the pointer
// constructor.
CString CString::FromUtf8(std::string_view utf8) {
    return CString(DecodeUtf8(utf8));
}

std::string CString::ToUtf8() const {
    std::string out;
    out.reserve(m_str.size());
    platform::AppendUtf8(out, m_str);
    return out;
}

char16_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        return 0;
    return m_str[static_cast<size_t>(index)];
}

// Out-of-range writes are ignored; the string never grows through this method.
void CString::SetAt(int index, char16_t ch) {
    if (index >= 0 && index < GetLength())
        m_str[static_cast<size_t>(index)] = ch;
}

CString CString::Mid(int first) const {
    // The full length serves as a count that is large enough from any start; the two-argument form
    // cuts it down.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // A negative start moves to 0 without shortening the count, so Mid(-2, 3) of "abcdef" is
    // "abc".
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    int len = GetLength();
    if (first >= len)
        return CString();
    // Comparing with `len - first` avoids the int overflow that `first + count` could cause.
    // Mid(4, 6) of "abcdef" is cut to 2 units, "ef".
    if (count > len - first)
        count = len - first;
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    if (count <= 0)
        return CString();
    int len = GetLength();
    if (count >= len)
        return *this;
    return Mid(len - count, count);
}

CString CString::SpanIncluding(const CString& set) const {
    size_t i = 0;
    while (i < m_str.size() && InSet(m_str[i], set.m_str))
        ++i;
    return Left(static_cast<int>(i));
}

int CString::Find(char16_t ch, int start) const {
    // A start equal to the length is already a miss, since no unit stands there.
    if (start < 0 || start >= GetLength())
        return -1;
    size_t p = m_str.find(ch, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const CString& sub, int start) const {
    // Here a start equal to the length is allowed, because an empty `sub` matches at the end and
    // yields the length.
    if (start < 0 || start > GetLength())
        return -1;
    size_t p = m_str.find(sub.m_str, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const {
    size_t p = m_str.rfind(ch);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const CString& set) const {
    size_t p = m_str.find_first_of(set.m_str);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
    int count = 0;
    for (auto& c : m_str) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText) {
    // An empty search text would match without moving `b` forward, and the loop below would never
    // end.
    if (oldText.IsEmpty())
        return 0;
    std::u16string out;
    int count = 0;
    size_t b = 0;
    for (;;) {
        size_t p = m_str.find(oldText.m_str, b);
        if (p == std::u16string::npos)
            break;
        out.append(m_str, b, p - b);
        out.append(newText.m_str);
        // The search resumes behind the match in the source text, so inserted text is not searched
        // again: replacing "aa" with "a" in "aaaa" gives "aa" and a count of 2.
        b = p + oldText.m_str.size();
        ++count;
    }
    if (count == 0)
        return 0;
    // Copies what follows the last match. `m_str` is replaced only after this, so `oldText` or
    // `newText` may be this very string.
    out.append(m_str, b, std::u16string::npos);
    m_str.swap(out);
    return count;
}

int CString::Remove(char16_t ch) {
    size_t before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char16_t ch) {
    return Insert(index, CString(ch));
}

int CString::Insert(int index, const CString& text) {
    // Positions outside the text insert at the nearest end. The return value is the new length,
    // not a count of changes.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<size_t>(index), text.m_str);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0)
        index = 0;
    int len = GetLength();
    // The count is limited to what follows `index`, and nothing is removed for a count of 0 or
    // less. The new length is returned in either case.
    if (count > 0 && index < len)
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, len - index)));
    return GetLength();
}

CString& CString::TrimRight() {
    size_t e = m_str.size();
    while (e > 0 && platform::IsSpaceUnit(m_str[e - 1]))
        --e;
    m_str.resize(e);
    return *this;
}

CString& CString::TrimLeft() {
    size_t b = 0;
    while (b < m_str.size() && platform::IsSpaceUnit(m_str[b]))
        ++b;
    m_str.erase(0, b);
    return *this;
}

CString& CString::Trim() {
    // Trimming the right end first leaves fewer units to shift when the front is erased.
    return TrimRight().TrimLeft();
}
CString& CString::TrimLeft(char16_t target) {
    return TrimLeft(CString(target));
}
CString& CString::TrimRight(char16_t target) {
    return TrimRight(CString(target));
}
CString& CString::Trim(char16_t target) {
    return TrimRight(target).TrimLeft(target);
}
CString& CString::Trim(const CString& targets) {
    return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft(const CString& targets) {
    size_t b = 0;
    while (b < m_str.size() && InSet(m_str[b], targets.m_str))
        ++b;
    m_str.erase(0, b);
    return *this;
}

CString& CString::TrimRight(const CString& targets) {
    size_t e = m_str.size();
    while (e > 0 && InSet(m_str[e - 1], targets.m_str))
        --e;
    m_str.resize(e);
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : m_str)
        c = platform::ToUpperUnit(c);
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : m_str)
        c = platform::ToLowerUnit(c);
    return *this;
}

// Skips leading delimiters, so runs of them give no empty tokens. For "a,,b" with "," and a start
// of 0, the calls return "a" with start 2, then "b" with start 4, then an empty string with start
// -1. Loop on `start`, since -1 arrives with the empty result after the last token, not with the
// token itself.
CString CString::Tokenize(const CString& delimiters, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t b = static_cast<size_t>(start);
    while (b < m_str.size() && InSet(m_str[b], delimiters.m_str))
        ++b;
    if (b >= m_str.size()) {
        start = -1;
        return CString();
    }
    size_t e = b;
    while (e < m_str.size() && !InSet(m_str[e], delimiters.m_str))
        ++e;
    // Steps over the one delimiter that ended the token; at the end of the text there is none, so
    // `start` becomes the length.
    start = static_cast<int>(e < m_str.size() ? e + 1 : e);
    return CString(m_str.substr(b, e - b));
}

// Orders by code unit value, independent of locale, and reduces the result to -1, 0 or 1.
int CString::Compare(const CString& other) const {
    int r = m_str.compare(other.m_str);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Compares lower-cased units one pair at a time without building copies. If the shared part is
// equal, the shorter text sorts first, so "AB" comes before "abc".
int CString::CompareNoCase(const CString& other) const {
    size_t n = std::min(m_str.size(), other.m_str.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t a = platform::ToLowerUnit(m_str[i]);
        char16_t b = platform::ToLowerUnit(other.m_str[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_str.size() == other.m_str.size())
        return 0;
    return m_str.size() < other.m_str.size() ? -1 : 1;
}

void CString::Append(const char16_t* s, int count) {
    if (s && count > 0)
        m_str.append(s, static_cast<size_t>(count));
}

CString& CString::operator+=(const char16_t* s) {
    if (s)
        m_str += s;
    return *this;
}
