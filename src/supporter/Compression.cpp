#include "supporter/Compression.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "supporter/ErrorText.h"
#include "supporter/StrUtil.h"
#include "supporter/TextEncoding.h"

namespace {

constexpr int kLevel = 9;
constexpr size_t kSmallInputLimit = 40000;
constexpr size_t kSmallBlockSize = 42048;
constexpr size_t kBlockSlack = 2048;
constexpr size_t kStepSize = 8192;
constexpr size_t kResultStep = 1 << 20;

std::atomic<uint64_t> g_inflateLimit{kDefaultInflateLimit};

// Ends a zlib stream on every path out of a function.
class ZlibInflater {
public:
    ZlibInflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~ZlibInflater() {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    bool Ready() const { return m_ready; }
    z_stream& Get() { return m_stream; }
    // Ends the stream now; false when zlib reports an error in ending it.
    bool End() {
        m_ready = false;
        return inflateEnd(&m_stream) == Z_OK;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

class DeflateStream {
public:
    DeflateStream() { m_ready = deflateInit(&m_stream, kLevel) == Z_OK; }
    ~DeflateStream() {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    bool Ready() const { return m_ready; }
    z_stream& Get() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

enum class InflateResult { Ok, Failed, ReadError };

// Reads the next piece of input into the buffer: the number of bytes, 0 at
// the end of the input, -1 on a read error.
using InputReader = std::function<long(uint8_t* buffer, size_t size)>;
// Takes one filled output step.
using OutputWriter = std::function<void(const uint8_t* data, size_t size)>;

// Decompresses one stream in 8 KiB input and output steps. Input that ends
// before the stream does, damaged data and output past `limit` fail.
InflateResult InflateInSteps(const InputReader& read, const OutputWriter& write, uint64_t limit) {
    ZlibInflater stream;
    if (!stream.Ready())
        return InflateResult::Failed;
    z_stream& z = stream.Get();
    uint8_t input[kStepSize];
    uint8_t output[kStepSize];
    bool inputEnded = false;
    uint64_t total = 0;
    for (;;) {
        if (z.avail_in == 0 && !inputEnded) {
            const long got = read(input, sizeof input);
            if (got < 0)
                return InflateResult::ReadError;
            inputEnded = got == 0;
            z.next_in = input;
            z.avail_in = static_cast<uInt>(got);
        }
        z.next_out = output;
        z.avail_out = sizeof output;
        const int ret = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof output - z.avail_out;
        total += produced;
        if (total > limit)
            return InflateResult::Failed;
        if (produced > 0)
            write(output, produced);
        if (ret == Z_STREAM_END)
            break;
        if (ret == Z_OK)
            continue; // zlib made progress
        if (ret == Z_BUF_ERROR && z.avail_in == 0 && !inputEnded)
            continue;                 // it needs the next piece
        return InflateResult::Failed; // damaged, or the input ended first
    }
    return stream.End() ? InflateResult::Ok : InflateResult::Failed;
}

InputReader MemoryReader(const uint8_t* bytes, size_t count) {
    auto offset = std::make_shared<size_t>(0);
    return [bytes, count, offset](uint8_t* buffer, size_t size) -> long {
        const size_t n = std::min(size, count - *offset);
        if (n > 0)
            std::memcpy(buffer, bytes + *offset, n);
        *offset += n;
        return static_cast<long>(n);
    };
}

// Collects output as ANSI text up to its first zero byte; later output is
// still decompressed (so damage is seen) but not kept.
class TextCollector {
public:
    void Add(const uint8_t* data, size_t size) {
        if (m_ended)
            return;
        const void* zero = std::memchr(data, 0, size);
        if (zero) {
            size = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
            m_ended = true;
        }
        m_text.append(reinterpret_cast<const char*>(data), size);
    }
    CString ToString() const { return platform::AnsiBytesToWide(m_text); }

private:
    std::string m_text;
    bool m_ended = false;
};

// The collected text becomes a CString, whose length is 32-bit.
uint64_t TextLimit() {
    return std::min<uint64_t>(GetInflateLimit(), INT_MAX - 1);
}

size_t OutputBlockSize(size_t count) {
    return count <= kSmallInputLimit ? kSmallBlockSize : count + kBlockSlack;
}

CString ReadErrorReport(const CString& path, int err) {
    return FormatHResultError(CString(u"StrUtil"), 304,
                              CFileException(CFileException::CauseFromErrno(err), err, path));
}

} // namespace

void SetInflateLimit(uint64_t bytes) {
    g_inflateLimit.store(bytes, std::memory_order_relaxed);
}

uint64_t GetInflateLimit() {
    return g_inflateLimit.load(std::memory_order_relaxed);
}

std::vector<uint8_t> DeflateBuffer(const uint8_t* bytes, int count, int& length) {
    length = 0;
    if (count < 0 || (bytes == nullptr && count > 0))
        return {};
    DeflateStream stream;
    if (!stream.Ready())
        return {};
    z_stream& z = stream.Get();
    // The block is also never smaller than zlib's own bound, so a single
    // finishing call always has room for the whole stream.
    const size_t bound = deflateBound(&z, static_cast<uLong>(count));
    const size_t blockSize = std::max(OutputBlockSize(static_cast<size_t>(count)), bound);
    if (blockSize > UINT_MAX)
        return {};
    std::vector<uint8_t> block(blockSize, 0);
    static const uint8_t kNoInput = 0;
    z.next_in = const_cast<Bytef*>(count > 0 ? bytes : &kNoInput);
    z.avail_in = static_cast<uInt>(count);
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(blockSize);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out > static_cast<uLong>(INT_MAX))
        return {};
    length = static_cast<int>(z.total_out);
    return block;
}

std::vector<uint8_t> DeflateString(const CString& text, int& length) {
    length = 0;
    if (text.IsEmpty())
        return {};
    const std::string ansi = WideToAnsi(text);
    if (ansi.size() > static_cast<size_t>(INT_MAX))
        return {};
    return DeflateBuffer(reinterpret_cast<const uint8_t*>(ansi.data()), static_cast<int>(ansi.size()),
                         length);
}

std::vector<uint8_t> InflateBuffer(const uint8_t* bytes, int count, int& length) {
    length = 0;
    if (bytes == nullptr || count <= 0)
        return {};
    ZlibInflater stream;
    if (!stream.Ready())
        return {};
    z_stream& z = stream.Get();
    const uint64_t limit = std::min<uint64_t>(GetInflateLimit(), INT_MAX);
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(count);
    // Output goes into 1 MiB steps that are kept, not copied again on every
    // step, and is joined once at the end.
    std::vector<std::unique_ptr<uint8_t[]>> steps;
    uint64_t total = 0;
    size_t lastFill = kResultStep;
    for (;;) {
        // Room for one byte past the limit is enough to see a stream exceed it.
        if (total > limit)
            return {};
        if (lastFill == kResultStep) {
            steps.emplace_back(new uint8_t[kResultStep]);
            lastFill = 0;
        }
        const size_t room =
            static_cast<size_t>(std::min<uint64_t>(kResultStep - lastFill, limit + 1 - total));
        z.next_out = steps.back().get() + lastFill;
        z.avail_out = static_cast<uInt>(room);
        const int ret = inflate(&z, Z_NO_FLUSH);
        const size_t produced = room - z.avail_out;
        lastFill += produced;
        total += produced;
        if (ret == Z_STREAM_END)
            break;
        if (ret == Z_OK)
            continue;
        if (ret == Z_BUF_ERROR && z.avail_out == 0)
            continue; // the next step gives room
        return {};    // damaged, or the input ended before the stream
    }
    if (total > limit || total == 0)
        return {};
    std::vector<uint8_t> result;
    result.reserve(static_cast<size_t>(total));
    for (size_t i = 0; i < steps.size(); ++i) {
        const size_t used = i + 1 < steps.size() ? kResultStep : lastFill;
        result.insert(result.end(), steps[i].get(), steps[i].get() + used);
    }
    length = static_cast<int>(total);
    return result;
}

CString InflateToString(const uint8_t* bytes, int count, bool* ok) {
    if (ok)
        *ok = false;
    if (bytes == nullptr || count <= 0)
        return CString();
    TextCollector text;
    const InflateResult result = InflateInSteps(
        MemoryReader(bytes, static_cast<size_t>(count)),
        [&text](const uint8_t* data, size_t size) { text.Add(data, size); }, TextLimit());
    if (result != InflateResult::Ok)
        return CString();
    if (ok)
        *ok = true;
    return text.ToString();
}

bool InflateToBuffer(const uint8_t* bytes, int count, std::vector<uint8_t>& out) {
    if (bytes == nullptr || count <= 0)
        return false;
    // Callers count the bytes in int: what fits after the content is the most
    // this call may add.
    constexpr uint64_t kMaxBytes = INT_MAX - 1;
    const uint64_t used = out.size();
    const uint64_t room = used < kMaxBytes ? kMaxBytes - used : 0;
    const InflateResult result = InflateInSteps(
        MemoryReader(bytes, static_cast<size_t>(count)),
        [&out](const uint8_t* data, size_t size) { out.insert(out.end(), data, data + size); },
        std::min(GetInflateLimit(), room));
    return result == InflateResult::Ok;
}

CString InflateFileToString(const CString& path, CString* report) {
    if (path.IsEmpty())
        return CString();
    const std::string name = path.ToUtf8();
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return CString();
    // Only a regular file holds a stream; a folder cannot be opened as one.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return CString();
    }
    int readError = 0;
    const InputReader reader = [fd, &readError](uint8_t* buffer, size_t size) -> long {
        for (;;) {
            const ssize_t got = read(fd, buffer, size);
            if (got >= 0)
                return static_cast<long>(got);
            if (errno != EINTR) {
                readError = errno;
                return -1;
            }
        }
    };
    TextCollector text;
    const InflateResult result = InflateInSteps(
        reader, [&text](const uint8_t* data, size_t size) { text.Add(data, size); }, TextLimit());
    close(fd);
    if (result == InflateResult::ReadError) {
        if (report)
            *report = ReadErrorReport(path, readError);
        return CString();
    }
    return result == InflateResult::Ok ? text.ToString() : CString();
}

CString DeflateToBase64(const CString& text) {
    int length = 0;
    const std::vector<uint8_t> block = DeflateString(text, length);
    return Base64EncodeBytes(block.data(), length);
}

CString DeflateToEscapedText(const CString& text) {
    int length = 0;
    const std::vector<uint8_t> block = DeflateString(text, length);
    return EscapeBinaryText(block.data(), length);
}

bool TryDecodeTransferText(const CString& hex, CString& out) {
    out = CString();
    if (hex.IsEmpty())
        return true;
    const std::vector<uint8_t> ansi = HexToBytes(hex);
    const CString base64 = BytesToString(ansi.data(), static_cast<int>(ansi.size()), 0);
    int count = 0;
    const std::vector<uint8_t> bytes = Base64DecodeBytes(base64, count);
    bool ok = false;
    out = InflateToString(bytes.data(), count, &ok);
    return ok;
}

bool TryInflateEscapedText(const CString& text, CString& out) {
    out = CString();
    if (text.IsEmpty())
        return true;
    int count = 0;
    std::vector<uint8_t> bytes;
    try {
        bytes = UnescapeBinaryText(text, count);
    } catch (const COleException&) {
        // A cut-off escape is damaged data like any other: the writer always
        // gives four digits, so the byte it stood for is not known.
        return false;
    }
    bool ok = false;
    out = InflateToString(bytes.data(), count, &ok);
    return ok;
}

CString DecodeTransferText(const CString& hex) {
    CString out;
    TryDecodeTransferText(hex, out);
    return out;
}

CString InflateEscapedText(const CString& text) {
    CString out;
    TryInflateEscapedText(text, out);
    return out;
}

std::vector<uint8_t> AppendBlock(std::vector<uint8_t> block, int& length, const uint8_t* piece,
                                 int pieceLength) {
    if (length < 0 || static_cast<size_t>(length) > block.size() || pieceLength < 0 ||
        (piece == nullptr && pieceLength > 0) || static_cast<int64_t>(length) + pieceLength > INT_MAX)
        return block;
    block.resize(static_cast<size_t>(length));
    if (pieceLength > 0)
        block.insert(block.end(), piece, piece + pieceLength);
    length += pieceLength;
    return block;
}
