#pragma once
// A PDF output file, written through the platform's atomic file writer: the
// bytes go to a hidden work file next to the target, which Close flushes to
// disk and renames over the target; a stream that is destroyed without a
// successful Close removes its work file, so a failed export never leaves
// half a PDF under the target's name.

#include <cstdint>
#include <string>

#include "export/PDF/PdfStreamBase.h"
#include "platform/AtomicFileWriter.h"

class PdfFileStream : public PdfStreamBase {
public:
    // Creates the work file. A failure is kept and reported by the first
    // Write (or by Close), as the C runtime's error number of the open.
    explicit PdfFileStream(const CString& path);
    // The file `name` inside the open folder `folderFd` (a confined
    // target's); `path` is what it is called in messages.
    PdfFileStream(int folderFd, const std::string& name, const CString& path);

    int Write(const uint8_t* bytes, int count) override;
    void Close() override;

    // True once Close has put the file in place.
    bool IsCommitted() const { return m_writer.IsCommitted(); }
    // The C runtime error number of the last failure, 0 when none.
    int GetLastError() const { return m_writer.GetLastError(); }
    const CString& GetPath() const { return m_path; }

private:
    // Throws the stream's write error for `err` unless it is 0.
    static void Check(int err);

    CString m_path;
    platform::AtomicFileWriter m_writer;
};
