// Feeds arbitrary bytes to the ZRF reader: as the bytes of a file (zlib
// around the XML) when the first byte is even, as the XML text otherwise. A
// document that loads must save, load again and save to the same XML: what
// the reader accepts, the writer must be able to say back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/ZelDoc.h"
#include "platform/Notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    static RecordingMessageSink messages;
    static platform::ScopedMessageSink scoped(&messages);
    messages.Clear();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    ZrfLoadResult loaded =
        (data[0] % 2 == 0) ? ZelDoc::LoadZrfBytes(input) : ZelDoc::LoadZrfText(CString::FromUtf8(input));
    if (!loaded)
        return 0;
    const std::string first = loaded.root->SaveZrfXml();
    ZrfLoadResult again = ZelDoc::LoadZrfText(CString::FromUtf8(first));
    if (!again || again.root->SaveZrfXml() != first)
        std::abort();
    return 0;
}
