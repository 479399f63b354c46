#include "export/OOXML/OoxmlPackage.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/ZipArchive.h"

namespace {

// zlib's level for the parts: the worksheets and the document bodies are
// most of the work, and level 4 deflates them about twice as fast as the
// usual 6 for a few per cent more bytes (levels 1 to 3 cost a tenth more
// and upwards).
constexpr int kPartLevel = 4;

} // namespace

bool AddStreamedOoxmlPart(platform::ZipArchive& archive, const CString& name,
                          const std::function<bool(platform::ZipDeflater&, CString&)>& write,
                          CString& error) {
    platform::ZipDeflater deflater(kPartLevel);
    return write(deflater, error) && deflater.Finish(error) &&
           archive.AddDeflated(name, std::move(deflater), error);
}

bool AddOoxmlPart(platform::ZipArchive& archive, const CString& name, std::string_view text, CString& error) {
    return AddStreamedOoxmlPart(
        archive, name,
        [&](platform::ZipDeflater& out, CString& why) { return out.Write(text.data(), text.size(), why); },
        error);
}

bool CopyPackageInto(const CString& path, platform::AtomicFileWriter& out, const char* noun, CString& error) {
    const CString what = CString::FromUtf8(noun);
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (!file) {
        error = CString("The finished ") + what + CString(" could not be read back: ") +
                CString::FromUtf8(std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> chunk(1 << 16);
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got > 0) {
            if (const int err = out.TryWrite(chunk.data(), got); err != 0) {
                error = CString("The ") + what + CString(" could not be written: ") +
                        CString::FromUtf8(std::strerror(err));
                ok = false;
                break;
            }
        }
        if (got < chunk.size()) {
            if (std::ferror(file)) {
                error = CString("The finished ") + what + CString(" could not be read back: ") +
                        CString::FromUtf8(std::strerror(errno));
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    return ok;
}

std::string OoxmlUtcTimestamp(OoxmlTimestampPrecision precision) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int seconds = precision == OoxmlTimestampPrecision::Minutes ? 0 : utc.tm_sec;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, seconds);
    return stamp;
}
