#pragma once
// Text in HWP 3.0 codes: ASCII below 0x80, Hangul syllables in the Johab
// code, symbols and Hanja in two ranges of the format's own. A text goes
// from UTF-16 to CP949 directly (whatever the process's locale), then each
// CP949 character to its HWP code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The CP949 bytes of the text; a character CP949 lacks becomes "?".
std::string ToCp949(std::u16string_view text);

// The HWP code of one CP949 character (lead byte in the high half).
uint16_t HwpCodeFromCp949(uint16_t code);

// The HWP codes of the CP949 bytes, one per character; a lone lead byte at
// the end takes a trail of 0.
std::vector<uint16_t> HwpCodesOfCp949(std::string_view cp949);
// The same from UTF-16.
std::vector<uint16_t> HwpCodesOf(std::u16string_view text);
// The same into codes (emptied first), whose storage is used again. The
// characters CP949 lacks (written as "?") are added to `lost`, each once,
// when it is given.
void HwpCodesOf(std::u16string_view text, std::vector<uint16_t>& codes, std::u32string* lost = nullptr);

// Running text: every code low byte first, a tab written as a space.
// Names: every code high byte first, a tab kept. Both return the bytes.
std::vector<uint8_t> EncodeHwpText(const std::vector<uint16_t>& codes);
std::vector<uint8_t> EncodeHwpName(const std::vector<uint16_t>& codes);

// The Johab code of Hangul syllable s (s = code point - 0xAC00, 0-11171).
uint16_t JohabOfSyllable(int s);
