#include "expression/ExprValue.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "expression/ExprNode.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "supporter/TypedValues.h"

namespace {

// Enough for the widest "%.12f" of a double (309 digits before the point).
constexpr size_t kNumberBufferSize = 400;

void AssignAscii(std::u16string& text, const char* ascii, size_t length) {
    text.resize(length);
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char16_t>(ascii[i]);
    }
}

// Below this magnitude a value's count of 10^-12 units fits 64 bits.
constexpr double kUnitsLimit = 9e6;
constexpr long long kUnitsPerOne = 1000000000000LL;

// The value rounded to twelve decimals, half to even, as a count of 10^-12
// units, without writing it out: value = whole + fraction exactly,
// fraction * 10^12 = product + error exactly (a fused multiply-add gives the
// error), and the product is rounded by the sign of its distance to the
// half. For finite values below kUnitsLimit.
long long TwelveDecimalUnits(double value) {
    if (std::fabs(value) < 1e-13) {
        return 0;
    }
    long long whole = static_cast<long long>(value);
    double fraction = value - static_cast<double>(whole);
    double product = fraction * 1e12;
    double error = std::fma(fraction, 1e12, -product);
    long long below = static_cast<long long>(product);
    if (static_cast<double>(below) > product) {
        --below;
    }
    double distance = (product - static_cast<double>(below) - 0.5) + error;
    if (distance > 0 || (distance == 0 && (below & 1) != 0)) {
        ++below;
    }
    return whole * kUnitsPerOne + below;
}

// "%.12f" as the engine's formatting writes it: the sign of a negative
// value (negative zero included, not NaN), then the magnitude rounded to
// twelve decimals, half to even.
size_t WriteFixed12(char* buffer, double value) {
    if (std::isnan(value)) {
        std::memcpy(buffer, "nan", 3);
        return 3;
    }
    size_t length = 0;
    if (std::signbit(value)) {
        buffer[length++] = '-';
    }
    double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        std::memcpy(buffer + length, "inf", 3);
        return length + 3;
    }
    if (magnitude >= kUnitsLimit) {
        auto result = std::to_chars(buffer + length, buffer + kNumberBufferSize, magnitude,
                                    std::chars_format::fixed, 12);
        return static_cast<size_t>(result.ptr - buffer);
    }
    long long units = TwelveDecimalUnits(magnitude);
    auto result = std::to_chars(buffer + length, buffer + kNumberBufferSize, units / kUnitsPerOne);
    length = static_cast<size_t>(result.ptr - buffer);
    buffer[length++] = '.';
    long long decimals = units % kUnitsPerOne;
    for (size_t i = 12; i-- > 0;) {
        buffer[length + i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    return length + 12;
}

double ReadAscii(const char* ascii, size_t length) {
    double value = 0;
    std::from_chars(ascii, ascii + length, value, std::chars_format::general);
    return value;
}

} // namespace

bool IsWholeNumber(double value) {
    return std::isfinite(value) && value == std::trunc(value);
}

bool IsExactWholeNumber(double value) {
    constexpr double kExactLimit = 9007199254740992.0;
    return IsWholeNumber(value) && value >= -kExactLimit && value <= kExactLimit;
}

void WriteWholeNumber(std::u16string& text, double value) {
    // Exact in 64 bits below 2^63; beyond, the double's own digits.
    constexpr double kInt64Limit = 9223372036854775808.0;
    if (value > -kInt64Limit && value < kInt64Limit) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        AssignAscii(text, buffer, static_cast<size_t>(result.ptr - buffer));
        return;
    }
    char buffer[kNumberBufferSize];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    AssignAscii(text, buffer, static_cast<size_t>(result.ptr - buffer));
}

CString WholeNumberText(double value) {
    std::u16string text;
    WriteWholeNumber(text, value);
    return CString(std::u16string_view(text));
}

void WriteOperatorNumber(std::u16string& text, double value) {
    if (IsWholeNumber(value)) {
        WriteWholeNumber(text, value);
        return;
    }
    char buffer[kNumberBufferSize];
    AssignAscii(text, buffer, WriteFixed12(buffer, value));
}

bool ReadOperatorNumber(double value, double& number) {
    if (!std::isfinite(value)) {
        return false;
    }
    if (IsWholeNumber(value)) {
        // A whole number's digits read back as it, a negative zero as zero.
        number = value + 0.0;
        return true;
    }
    // From 10^4 up twelve decimals are at least seventeen significant
    // digits, which read back as the same double; below, they write a value
    // exactly when its fraction is a multiple of 2^-12.
    double scaled = value * 4096;
    if (std::fabs(value) >= 1e4 || static_cast<double>(static_cast<long long>(scaled)) == scaled) {
        number = value;
        return true;
    }
    // The text is the count of 10^-12 units, which reads back as the double
    // nearest to count / 10^12: one correctly rounded division while the
    // count is exact in a double.
    constexpr long long kExactLimit = 1LL << 53;
    long long units = TwelveDecimalUnits(value);
    if (units == 0) {
        number = std::copysign(0.0, value);
        return true;
    }
    if (units <= kExactLimit && units >= -kExactLimit) {
        number = static_cast<double>(units) / 1e12;
        return true;
    }
    char buffer[kNumberBufferSize];
    number = ReadAscii(buffer, WriteFixed12(buffer, value));
    return true;
}

namespace {

// The digits of a rounded value: its shortest text that reads back as it,
// when that needs no more than twelve decimals, else the twelve-decimal
// text. From 10^4 up twelve decimals show digits of the binary value that
// the decimal it stands for does not have (822456.12 as
// 822456.119999999995), and cutting those to the kept decimals would drop
// a digit.
size_t WriteRoundedDigits(char* buffer, double value) {
    const auto result =
        std::to_chars(buffer, buffer + kNumberBufferSize - 1, value, std::chars_format::fixed);
    if (result.ec == std::errc()) {
        size_t length = static_cast<size_t>(result.ptr - buffer);
        const void* point = std::memchr(buffer, '.', length);
        const size_t decimals =
            point == nullptr ? 0 : length - 1 - static_cast<size_t>(static_cast<const char*>(point) - buffer);
        if (decimals <= 12) {
            if (point == nullptr)
                buffer[length++] = '.';
            return length;
        }
    }
    return WriteFixed12(buffer, value);
}

} // namespace

void WriteLimitedDecimals(std::u16string& text, double value, int decimals) {
    if (!std::isfinite(value)) {
        text.assign(u"0");
        return;
    }
    // The decimals are wanted only when the value does not read as a whole
    // number.
    double written = 0;
    ReadOperatorNumber(value, written);
    if (IsWholeNumber(written)) {
        WriteWholeNumber(text, written);
        return;
    }
    char buffer[kNumberBufferSize];
    size_t length = WriteRoundedDigits(buffer, value);
    size_t point = static_cast<size_t>(static_cast<const char*>(std::memchr(buffer, '.', length)) - buffer);
    while (length > point + 1 && buffer[length - 1] == '0') {
        --length;
    }
    if (decimals >= 0 && length - point - 1 > static_cast<size_t>(decimals)) {
        length = point + 1 + static_cast<size_t>(decimals);
        while (length > point + 1 && buffer[length - 1] == '0') {
            --length;
        }
    }
    // Every kept decimal was a zero, or the value is a whole number beyond
    // the 32-bit range: it reads as a whole number, without a point that
    // nothing follows and without the sign of a zero.
    if (length == point + 1) {
        length = point;
        if (length == 2 && buffer[0] == '-' && buffer[1] == '0') {
            AssignAscii(text, "0", 1);
            return;
        }
    }
    AssignAscii(text, buffer, length);
}

void WriteValueNumber(ExprValue& value) {
    WriteOperatorNumber(value.owned.Str(), value.raw);
    value.form = ExprValue::Form::Owned;
}

CString& OwnValueText(ExprValue& value) {
    if (value.form == ExprValue::Form::Borrowed) {
        value.owned.Str().assign(value.borrowed->Str());
        value.form = ExprValue::Form::Owned;
    } else {
        ValueText(value);
    }
    value.reading = ExprValue::Reading::Unknown;
    return value.owned;
}

void ReadValueText(ExprValue& value) {
    const CString& text = ValueText(value);
    double read = 0;
    bool numeric = !text.IsEmpty() && TryReadDecimalNumber(text.View(), read);
    value.reading = numeric ? ExprValue::Reading::Number : ExprValue::Reading::NotNumber;
    value.number = numeric ? read : 0;
}

namespace {

// A text longer than this is not kept for the next evaluation.
constexpr size_t kKeptCapacity = 4096;

} // namespace

ExprValueStack::Cells& ExprValueStack::ThreadCells() {
    thread_local Cells cells;
    return cells;
}

ExprValueStack::ExprValueStack() : m_cells(ThreadCells()), m_base(m_cells.inUse), m_top(m_base) {}

ExprValueStack::~ExprValueStack() {
    for (size_t i = m_base; i < m_cells.inUse; ++i) {
        ExprValue& cell = Cell(i);
        if (cell.owned.Str().capacity() > kKeptCapacity) {
            cell.owned = CString();
        }
    }
    m_cells.inUse = m_base;
}

void ExprValueStack::Grow() {
    m_cells.chunks.push_back(std::make_unique<ExprValue[]>(kChunkSize));
    m_cells.allocated += kChunkSize;
}

void ExprValueStack::ThrowEmpty() {
    throw CInvalidArgException();
}

void ExprValueStack::PushOperatorNumber(double value) {
    ExprValue& cell = PushCell();
    cell.kind = ExprKind::Number;
    cell.form = ExprValue::Form::Number;
    cell.raw = value;
    bool numeric = ReadOperatorNumber(value, cell.number);
    cell.reading = numeric ? ExprValue::Reading::Number : ExprValue::Reading::NotNumber;
}

void ExprValueStack::Drop(int count) {
    if (count < 0 || static_cast<size_t>(count) > Size()) {
        throw CInvalidArgException();
    }
    m_top -= static_cast<size_t>(count);
}

void ExprValueStack::PushPopped(size_t index) {
    size_t cell = m_base + index;
    if (cell != m_top) {
        std::swap(Cell(m_top), Cell(cell));
    }
    ++m_top;
}
