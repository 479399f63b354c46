#include "platform/Exceptions.h"

#include <cerrno>
#include <cstring>

const char* CException::what() const noexcept {
    try {
        m_what = GetErrorMessage().ToUtf8();
    } catch (...) {
        return "exception";
    }
    return m_what.c_str();
}

CString COleException::GetErrorMessage() const {
    switch (static_cast<uint32_t>(m_sc)) {
    case 0x80070057u:
        return CString("The parameter is incorrect.");
    case 0x8007000Eu:
        return CString("Not enough memory resources are available to complete this operation.");
    case 0x80004001u:
        return CString("Not implemented.");
    case 0x80004003u:
        return CString("Invalid pointer.");
    case 0x80070005u:
        return CString("Access is denied.");
    default:
        return CString();
    }
}

int CFileException::CauseFromErrno(int err) {
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ENOSPC:
        return diskFull;
    case EIO:
        return hardIO;
    default:
        return genericException;
    }
}

CString CFileException::GetErrorMessage() const {
    // A folder counts as access denied, as the class library has it, but
    // saying so would send the user looking at permissions.
    if (m_lOsError == EISDIR)
        return FormatString(CString("%s is a folder, not a file."), m_strFileName);
    // The readers raise it for a file above the size they take.
    if (m_lOsError == EFBIG)
        return FormatString(CString("%s is too large."), m_strFileName);
    const char* what = "An unexpected error occurred while accessing %s.";
    switch (m_cause) {
    case fileNotFound:
        what = "%s was not found.";
        break;
    case badPath:
        what = "%s contains an incorrect path.";
        break;
    case tooManyOpenFiles:
        what = "%s could not be opened because there are too many open files.";
        break;
    case accessDenied:
        what = "Access to %s was denied.";
        break;
    case sharingViolation:
        what = "Sharing violation on %s.";
        break;
    case diskFull:
        what = "The disk is full while accessing %s.";
        break;
    case endOfFile:
        what = "An attempt was made to access %s past its end.";
        break;
    case hardIO:
        what = "A hardware I/O error was reported while accessing %s.";
        break;
    default:
        break;
    }
    return FormatString(CString(what), m_strFileName);
}

CString ComError::ErrorMessage() const {
    switch (static_cast<uint32_t>(m_hr)) {
    case 0x00000000u:
        return CString("No error");
    case 0x80004005u:
        return CString("Unspecified error");
    case 0x80004003u:
        return CString("Invalid pointer");
    case 0x80004001u:
        return CString("Not implemented");
    case 0x8007000Eu:
        return CString("Not enough memory resources are available to complete this operation.");
    case 0x80070057u:
        return CString("The parameter is incorrect.");
    case 0x80070005u:
        return CString("Access is denied.");
    case 0x8000FFFFu:
        return CString("Catastrophic failure");
    case 0x80040E14u:
        return CString("One or more errors occurred during processing of command.");
    case 0x80040E31u:
        return CString("Query timeout expired");
    default:
        return FormatString(CString("Unknown error 0x%08X"), static_cast<uint32_t>(m_hr));
    }
}
