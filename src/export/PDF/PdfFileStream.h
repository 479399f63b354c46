#pragma once
// A PDF output file. The bytes go to a hidden work file next to the target,
// which Close flushes to disk and renames over the target; a stream that is
// destroyed without a successful Close removes its work file, so a failed
// export never leaves half a PDF under the target's name.

#include <cstdint>
#include <memory>
#include <string>

#include "export/PDF/PdfStreamBase.h"

class PdfFileStream : public PdfStreamBase {
public:
    // Creates the work file. A failure is kept and reported by the first
    // Write (or by Close), as the C runtime's error number of the open.
    explicit PdfFileStream(const CString& path);
    ~PdfFileStream() override;

    int Write(const uint8_t* bytes, int count) override;
    void Close() override;

    // True once Close has put the file in place.
    bool IsCommitted() const { return m_committed; }
    // The C runtime error number of the last failure, 0 when none.
    int GetLastError() const { return m_lastError; }
    const CString& GetPath() const { return m_path; }

private:
    [[noreturn]] void Fail(int err);
    void FlushBuffer();
    void Discard();

    CString m_path;
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_lastError = 0;
    bool m_failed = false;
    bool m_committed = false;
    bool m_targetExisted = false;
    unsigned m_targetMode = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_buffered = 0;
};
