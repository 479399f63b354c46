#include "export/PDF/PdfException.h"

PdfException::PdfException(int code, const CString& message)
    : m_code(code), m_message(message.Left(512)), m_what(m_message.ToUtf8()) {}
