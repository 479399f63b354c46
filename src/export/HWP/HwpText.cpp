#include "export/HWP/HwpText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/CodePage.h"
#include "platform/UnicodeText.h"

namespace {

constexpr int kSyllables = 11172;

// The syllables' CP949 codes in ascending order, each with its position.
struct SyllableTable {
    std::array<std::pair<uint16_t, uint16_t>, kSyllables> byCode{};
};

const SyllableTable& Syllables() {
    static const SyllableTable table = [] {
        SyllableTable t;
        for (int s = 0; s < kSyllables; ++s) {
            const char16_t c = static_cast<char16_t>(0xAC00 + s);
            const std::string bytes = ToCp949(std::u16string_view(&c, 1));
            const uint16_t code = bytes.size() == 2
                                      ? static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 |
                                                              static_cast<uint8_t>(bytes[1]))
                                      : 0;
            t.byCode[static_cast<size_t>(s)] = {code, static_cast<uint16_t>(s)};
        }
        std::sort(t.byCode.begin(), t.byCode.end());
        return t;
    }();
    return table;
}

} // namespace

std::string ToCp949(std::u16string_view text) {
    // The format's texts are CP949 whatever the configured code page.
    return platform::WideToCodePageBytes(text, "CP949");
}

uint16_t JohabOfSyllable(int s) {
    static const int kVowels[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                    18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
    const int l = s / 588, v = (s / 28) % 21, t = s % 28;
    const int tail = t <= 16 ? t + 1 : t + 2;
    return static_cast<uint16_t>(0x8000 + (l + 2) * 1024 + kVowels[v] * 32 + tail);
}

uint16_t HwpCodeFromCp949(uint16_t code) {
    if (code >= 0x8141 && code <= 0xC8FE) {
        const auto& table = Syllables().byCode;
        const auto it = std::lower_bound(table.begin(), table.end(), std::pair<uint16_t, uint16_t>{code, 0});
        if (it != table.end() && it->first == code)
            return JohabOfSyllable(it->second);
    }
    const int lead = code >> 8, trail = code & 0xFF;
    if (lead >= 0xA1 && lead <= 0xAC) {
        const int b = trail + lead * 96 - 15617;
        return static_cast<uint16_t>(((0x34 + b / 256) & 0xFF) << 8 | ((b % 256 + 1) & 0xFF));
    }
    // The Hanja rows, and the arithmetic of the same form for any other lead.
    const int d = trail + lead * 94 - 19149;
    return static_cast<uint16_t>(((0x40 + d / 256) & 0xFF) << 8 | ((d % 256) & 0xFF));
}

std::vector<uint16_t> HwpCodesOfCp949(std::string_view cp949) {
    std::vector<uint16_t> codes;
    codes.reserve(cp949.size());
    for (size_t i = 0; i < cp949.size(); ++i) {
        const auto b = static_cast<uint8_t>(cp949[i]);
        if (b < 0x80) {
            codes.push_back(b);
            continue;
        }
        const uint8_t t = i + 1 < cp949.size() ? static_cast<uint8_t>(cp949[++i]) : 0;
        codes.push_back(HwpCodeFromCp949(static_cast<uint16_t>(b << 8 | t)));
    }
    return codes;
}

std::vector<uint16_t> HwpCodesOf(std::u16string_view text) {
    std::vector<uint16_t> codes;
    HwpCodesOf(text, codes);
    return codes;
}

namespace {

void AddLostCharacters(std::u16string_view text, std::u32string& lost) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80 || (c >= 0xAC00 && c < 0xAC00 + kSyllables))
            continue;
        size_t units = 1;
        const char32_t point = platform::CodePointAt(text, i, units);
        if (lost.find(point) == std::u32string::npos && ToCp949(text.substr(i, units)) == "?")
            lost.push_back(point);
        i += units - 1;
    }
}

} // namespace

void HwpCodesOf(std::u16string_view text, std::vector<uint16_t>& codes, std::u32string* lost) {
    // ASCII and the Hangul syllables, nearly all of a Korean report's text,
    // have codes of their own: CP949 holds every syllable, and its code
    // leads back to the same syllable. The rest goes through CP949.
    codes.resize(text.size());
    uint16_t* to = codes.data();
    for (const char16_t c : text) {
        if (c < 0x80)
            *to++ = c;
        else if (c >= 0xAC00 && c < 0xAC00 + kSyllables)
            *to++ = JohabOfSyllable(c - 0xAC00);
        else {
            const std::string cp949 = ToCp949(text);
            codes = HwpCodesOfCp949(cp949);
            // Only a "?" the text did not have asks which characters were lost.
            if (lost &&
                std::count(cp949.begin(), cp949.end(), '?') > std::count(text.begin(), text.end(), u'?'))
                AddLostCharacters(text, *lost);
            return;
        }
    }
}

std::vector<uint8_t> EncodeHwpText(const std::vector<uint16_t>& codes) {
    std::vector<uint8_t> out;
    out.reserve(codes.size() * 2);
    for (uint16_t c : codes) {
        const uint16_t v = c == 0x09 ? 0x20 : c;
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

std::vector<uint8_t> EncodeHwpName(const std::vector<uint16_t>& codes) {
    std::vector<uint8_t> out;
    out.reserve(codes.size() * 2);
    for (uint16_t c : codes) {
        if (c < 0x80) {
            // ASCII goes as its byte and a zero, as running text does.
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(0);
            continue;
        }
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    return out;
}
