// Reads each input as a font file (and as a collection), turns a text into
// glyphs, builds the subset font program and writes the font's objects into
// a PDF held in memory. Damaged fonts must end in a message or a
// PdfException, never in a crash or a read outside the data.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "export/PDF/Document.h"
#include "export/PDF/EnumerateTTC.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfStreamBase.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TrueTypeFontUnicode.h"
#include "platform/Notifier.h"

namespace {

class NullStream : public PdfStreamBase {
public:
    int Write(const uint8_t*, int count) override {
        if (count > 0)
            m_bytesWritten += count;
        return count;
    }
};

std::string FontPath(const char* suffix) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/zel-ttf-fuzz-" + std::to_string(getpid()) + suffix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RecordingMessageSink sink;
    static platform::ScopedMessageSink scope(&sink);
    sink.Clear();
    for (const char* suffix : {".ttf", ".ttc"}) {
        const std::string path = FontPath(suffix);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    const CString ttf(FontPath(".ttf").c_str());
    const CString ttc(FontPath(".ttc").c_str());
    try {
        std::vector<CString> names;
        EnumerateTTC(ttc).GetNames(names);
        for (const CString& fontName : {ttf, ttc + CString(",0"), ttc + CString(",1")}) {
            auto font = std::make_shared<TrueTypeFontUnicode>(fontName, "Identity-H", true);
            for (int key = 1; key <= 20; ++key)
                font->MetricValue(key, 12);
            Document document;
            PdfWriter* writer = PdfWriter::Create(document, std::make_unique<NullStream>());
            document.Open();
            PdfFontUsage* usage = PdfFontUsage::ForFont(*writer, font);
            usage->ConvertToBytes(CString(u"AZaz09 가힣\U0001F600"));
            for (int c = 0; c < 0x300; c += 7)
                usage->ConvertToBytes(CString(static_cast<char16_t>(c)));
            writer->GetDirectContent()->MoveTo(0, 0);
            document.Close();
        }
    } catch (PdfException&) {
    } catch (CException&) {
    }
    return 0;
}
