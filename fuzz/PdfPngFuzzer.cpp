// Feeds arbitrary bytes as a PNG file to the PDF writer's picture path: the
// reader checks and decodes it, and the image objects (the picture and its
// soft mask) are built from what it read, as a page that draws it does.
// Pictures reach the PDF writer from data sets and downloaded resources.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "export/PDF/PdfImage.h"
#include "export/PDF/PdfPngReader.h"
#include "platform/Notifier.h"

namespace {

// The reader takes a path: each input is written to one private file.
class InputFile {
public:
    InputFile() {
        char templ[] = "/tmp/zel-fuzz-png-XXXXXX";
        const int fd = mkstemp(templ);
        if (fd >= 0) {
            close(fd);
            m_path = templ;
        }
    }
    ~InputFile() {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Write(const uint8_t* data, size_t size) {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return !m_path.empty() && static_cast<bool>(out);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Damaged pictures show a message; thousands of them a second need no log.
class QuietSink : public IMessageSink {
public:
    int Show(const CString&, const CString&, unsigned type) override { return platform::DefaultButton(type); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file;
    static QuietSink quiet;
    static const bool ready = (platform::SetMessageSink(&quiet), true);
    (void)ready;
    if (size > 1 << 20 || !file.Write(data, size))
        return 0;
    auto reader = std::make_unique<PdfPngReader>(CString::FromUtf8(file.Path()));
    reader->Process();
    if (!reader->HasImage())
        return 0;
    std::unique_ptr<PdfObject> colorspace = reader->GetColorspace();
    (void)colorspace;
    if (std::unique_ptr<PdfPngReader> maskReader = reader->GetMaskImage()) {
        PdfImage mask(std::move(maskReader), CString("img_mask"), nullptr);
    }
    PdfImage image(std::move(reader), CString("img"), nullptr);
    return 0;
}
