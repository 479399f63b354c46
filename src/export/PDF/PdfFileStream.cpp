#include "export/PDF/PdfFileStream.h"

#include "export/PDF/PdfException.h"

PdfFileStream::PdfFileStream(const CString& path) : m_path(path) {
    m_writer.TryOpen(path);
}

PdfFileStream::PdfFileStream(int folderFd, const std::string& name, const CString& path) : m_path(path) {
    m_writer.TryOpen(folderFd, name);
}

void PdfFileStream::Check(int err) {
    if (err != 0)
        throw PdfException::Format(PdfException::kStreamWrite, "ERROR: cannot write to stream(%d).", err);
}

int PdfFileStream::Write(const uint8_t* bytes, int count) {
    if (count <= 0)
        return count;
    Check(m_writer.TryWrite(bytes, static_cast<size_t>(count)));
    m_bytesWritten += count;
    return count;
}

void PdfFileStream::Close() {
    Check(m_writer.TryCommit());
}
