#include "export/OOXML/OoxmlPackage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/AtomicFileWriter.h"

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

std::string OoxmlUtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return stamp;
}
