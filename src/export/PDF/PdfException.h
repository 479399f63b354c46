#pragma once
// The one exception type of the PDF library: output-stream failures and
// structural faults that end the writing of a file.

#include <exception>
#include <string>

#include "platform/CString.h"

class PdfException : public std::exception {
public:
    // The message is cut to 512 UTF-16 units.
    PdfException(int code, const CString& message);
    template <class... Args>
    static PdfException Format(int code, const CString& format, const Args&... args) {
        return PdfException(code, FormatString(format, args...));
    }

    int GetCode() const { return m_code; }
    const CString& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // Codes chosen by the throwers.
    static constexpr int kStreamWrite = -3;
    static constexpr int kIncomplete = -4;
    static constexpr int kCompression = -5;
    static constexpr int kTooLarge = -6;
    static constexpr int kCrypto = -7;
    static constexpr int kFontRead = -8;
    static constexpr int kNoFont = -9;

private:
    int m_code;
    CString m_message;
    std::string m_what;
};
