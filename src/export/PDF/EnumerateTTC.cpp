#include "export/PDF/EnumerateTTC.h"

namespace {
// A collection header claims its member count; more members than the file
// could hold offsets for is a damaged header, not a reason to reserve memory.
constexpr int kOffsetSize = 4;
} // namespace

EnumerateTTC::EnumerateTTC(const CString& path) {
    m_fileName = path;
    int error = 0;
    if (!m_file.Open(path, error)) {
        m_readError = CFileException(CFileException::CauseFromErrno(error), error, path).GetErrorMessage();
        return;
    }
    try {
        FindNames();
    } catch (CException& e) {
        m_readError = e.GetErrorMessage();
    } catch (std::bad_alloc&) {
        m_readError = CMemoryException().GetErrorMessage();
    }
    m_file.Close();
}

EnumerateTTC::~EnumerateTTC() = default;

void EnumerateTTC::FindNames() {
    if (m_file.ReadString(4) != CString("ttcf"))
        return;
    m_file.SkipBytes(4);
    const int32_t count = m_file.ReadInt();
    if (count < 0 || count > (m_file.GetLength() - 12) / kOffsetSize)
        throw CFileException(CFileException::invalidFile, 0, m_fileName);
    m_names.assign(static_cast<size_t>(count), CString());
    const int64_t offsets = m_file.GetPosition();
    for (int32_t i = 0; i < count; ++i) {
        m_tables.clear();
        m_file.Seek(offsets + int64_t(kOffsetSize) * i);
        const int32_t fontOffset = m_file.ReadInt();
        if (!ReadTableDirectory(fontOffset, false))
            return;
        m_names[static_cast<size_t>(i)] = ReadPostScriptName();
    }
}
