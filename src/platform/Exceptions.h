#pragma once
// The class library's exception family and the COM error of interface calls.
// Handlers catch by reference: catch (CException& e).

#include <cstdint>
#include <exception>
#include <string>

#include "platform/CString.h"

using SCODE = int32_t;
using HRESULT = int32_t;

constexpr HRESULT MakeHResult(uint32_t v) {
    return static_cast<HRESULT>(v);
}
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);

class CException : public std::exception {
public:
    // The status the class library reports for the exception.
    virtual SCODE GetStatus() const { return E_UNEXPECTED; }
    // The exception's own message; empty when it has none.
    virtual CString GetErrorMessage() const { return CString(); }
    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};

class CMemoryException : public CException {
public:
    SCODE GetStatus() const override { return E_OUTOFMEMORY; }
    CString GetErrorMessage() const override { return CString("Out of memory."); }
};

class CNotSupportedException : public CException {
public:
    SCODE GetStatus() const override { return E_NOTIMPL; }
    CString GetErrorMessage() const override { return CString("An unsupported operation was attempted."); }
};

class CInvalidArgException : public CException {
public:
    CString GetErrorMessage() const override { return CString("Invalid argument."); }
};

class COleException : public CException {
public:
    explicit COleException(SCODE sc) : m_sc(sc) {}
    SCODE GetStatus() const override { return m_sc; }
    CString GetErrorMessage() const override;
    SCODE m_sc;
};

class CFileException : public CException {
public:
    enum Cause : int {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    CFileException(int cause, int osError, const CString& fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    // Maps an errno value to the class library's cause.
    static int CauseFromErrno(int err);
    CString GetErrorMessage() const override;

    int m_cause;
    int m_lOsError;
    CString m_strFileName;
};

// Raised by failing calls on platform interface objects (the DOM wrapper and
// other interface-pointer layers); not a CException, as on the platform the
// design comes from.
class ComError : public std::exception {
public:
    explicit ComError(HRESULT hr) : m_hr(hr) {}
    // With the source and description the failing object reported; empty
    // texts stand for none.
    ComError(HRESULT hr, const CString& source, const CString& description)
        : m_hr(hr), m_source(source), m_description(description) {}
    HRESULT Error() const { return m_hr; }
    // The system's message text for the code, without a line end.
    CString ErrorMessage() const;
    const CString& Source() const { return m_source; }
    const CString& Description() const { return m_description; }
    const char* what() const noexcept override { return "COM error"; }

private:
    HRESULT m_hr;
    CString m_source;
    CString m_description;
};
