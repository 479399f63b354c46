#include "output/KoreanNumberFormat.h"

#include "supporter/StringSplit.h"

namespace {

const char* const kDigitWords[10] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};

// The unit of a place within its group of four: 2 십, 3 백, 4 천.
const char* UnitWithinGroup(int placeInGroup) {
    switch (placeInGroup) {
    case 2:
        return "십";
    case 3:
        return "백";
    case 4:
        return "천";
    default:
        return "";
    }
}

// The word of the group that begins at a place: 5 만, 9 억, 13 조, 17 경.
const char* GroupWord(int place) {
    switch (place) {
    case 5:
        return "만";
    case 9:
        return "억";
    case 13:
        return "조";
    case 17:
        return "경";
    default:
        return "";
    }
}

const char* const kPhonePrefixes[] = {"010", "011", "016", "017", "018", "019", "031", "032",
                                      "033", "041", "042", "043", "044", "051", "052", "053",
                                      "054", "055", "061", "062", "063", "064", "070"};

} // namespace

CString KoreanNumberWords(const CString& digits) {
    CString sign;
    CString body = digits;
    if (body.GetLength() > 0 && body[0] == u'-') {
        sign = CString(u"-");
        body = body.Mid(1);
    }
    const int n = body.GetLength();
    CString words;
    // Whether a non-zero digit stood in the three places above a group's
    // first place, so that a zero there still names the group.
    bool groupUsed[21] = {};
    for (int i = 0; i < n; ++i) {
        const int place = n - i;
        const char16_t c = body[i];
        const int digit = (c >= u'1' && c <= u'9') ? c - u'0' : 0;
        if (digit == 0) {
            if (place <= 20 && *GroupWord(place) && groupUsed[place])
                words += CString(GroupWord(place));
            continue;
        }
        if (place > 20)
            return digits;
        words += CString(kDigitWords[digit]);
        if (place == 1)
            continue;
        // Places 2..4 lie in the units group, 5..8 in 만, 9..12 in 억, and so on.
        const int groupStart = ((place - 1) / 4) * 4 + 1;
        const int placeInGroup = place - groupStart + 1;
        if (placeInGroup == 1) {
            words += CString(GroupWord(place));
        } else {
            words += CString(UnitWithinGroup(placeInGroup));
            if (groupStart > 1)
                groupUsed[groupStart] = true;
        }
    }
    if (words.IsEmpty())
        return words;
    return sign + words;
}

CString KoreanPhoneFormat(const CString& digits) {
    const int n = digits.GetLength();
    if (n < 9 || n > 11)
        return digits;
    if (digits.Left(2) == CString(u"02"))
        return digits.Left(2) + u'-' + digits.Mid(2, n - 6) + u'-' + digits.Right(4);
    const CString prefix = digits.Left(3);
    for (const char* p : kPhonePrefixes) {
        if (prefix == CString(p))
            return prefix + u'-' + digits.Mid(3, n - 7) + u'-' + digits.Right(4);
    }
    return digits;
}

CString DashPatternFormat(const CString& text, const CString& pattern) {
    StringSplit pieces(pattern, CString(u"-"), false);
    CString rest = text;
    CString result;
    for (int i = 0; i < pieces.GetCount(); ++i) {
        const int length = pieces.GetToken(i).GetLength();
        result += rest.Left(length);
        result += u'-';
        rest = rest.Mid(length);
    }
    if (!result.IsEmpty())
        result = result.Left(result.GetLength() - 1);
    return result;
}
