#pragma once
// Why a workbook could not be read. Every structure of a workbook comes from
// outside, so a count, length or offset that does not fit the bytes it points
// into ends the open with one of these, naming what did not fit and where.

#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string>

class XlsReadException : public CInvalidArgException {
public:
    explicit XlsReadException(std::string message) : m_message(std::move(message)) {}
    CString GetErrorMessage() const override { return CString::FromUtf8(m_message); }
    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

[[noreturn]] void ThrowReadError(const std::string& message);

// A record body seen through its bounds: every read names the record and the
// stream offset of its header when it would leave the body.
class BodyReader {
public:
    BodyReader(const uint8_t* data, size_t length, int code, size_t streamOffset)
        : m_data(data), m_length(length), m_code(code), m_offset(streamOffset) {}

    size_t Length() const { return m_length; }
    const uint8_t* Data() const { return m_data; }
    // Raises unless count bytes from position lie inside the body.
    void Need(size_t position, size_t count, const char* what) const;
    uint8_t U8(size_t position, const char* what) const;
    uint16_t U16(size_t position, const char* what) const;
    uint32_t U32(size_t position, const char* what) const;
    double F64(size_t position, const char* what) const;
    [[noreturn]] void Fail(const std::string& what) const;

private:
    const uint8_t* m_data;
    size_t m_length;
    int m_code;
    size_t m_offset;
};

// The record's usual name ("SST", "FORMULA"), or its number in hex.
std::string RecordName(int code);
