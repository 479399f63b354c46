#include "supporter/PagePlaceholders.h"

#include <charconv>
#include <string>

namespace {

const CString kTotalPage(u"^totalpage^");
const CString kPage(u"^page^");
// More digits than this before "^page^" stay as written: the rest still
// fits a 64-bit sum with any page number.
constexpr int kMaxPageDigits = 18;

bool IsPageDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

} // namespace

bool HasPagePlaceholder(const CString& text) {
    return text.Find(kPage) >= 0 || text.Find(kTotalPage) >= 0;
}

CString ReplacePagePlaceholders(const CString& text, int pageNumber, int pageCount, bool complete) {
    CString result = text;
    if (result.Find(kTotalPage) >= 0) {
        CString count;
        count.Format(CString(complete ? "%d" : "%d+"), pageCount);
        result.Replace(kTotalPage, count);
    }
    const int p = result.Find(kPage);
    if (p < 0)
        return result;
    if (p == 0) {
        CString number;
        number.Format(CString("%d"), pageNumber);
        result.Replace(kPage, number);
        return result;
    }
    int start = p;
    while (start > 0 && p - start < kMaxPageDigits && IsPageDigit(result[start - 1]))
        --start;
    long long base = 0;
    const std::string digits = result.Mid(start, p - start).ToUtf8();
    std::from_chars(digits.data(), digits.data() + digits.size(), base);
    CString number;
    number.Format(CString("%lld"), base + pageNumber);
    return result.Left(start) + number + result.Mid(p + kPage.GetLength());
}
