#include "platform/ZipArchive.h"

#include "platform/SerialWorker.h"
#include "platform/WorkLeftovers.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace platform {

namespace {

std::string EntryNameOf(const CString& name) {
    CString slashed = name;
    slashed.Replace(u'\\', u'/');
    return slashed.ToUtf8();
}

CString ErrnoText(int err) {
    return CString::FromUtf8(std::strerror(err));
}

// A deflated entry's bytes with the size and CRC of the data they hold.
struct DeflatedEntry {
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    uLong crc = 0;
};

// An entry held whole is deflated in one call by libdeflate: at its level 9
// the packages' XML comes out about 15 % smaller than zlib's level 6 made it,
// in about the same time (level 7 was a little faster but made a 290 KB
// slide larger). A file larger than this is left to zlib's streaming, so that
// it is never held whole.
constexpr int kWholeLevel = 9;
constexpr off_t kWholeFileLimit = off_t{64} << 20;
// zlib's usual level for a large file deflated as it is read.
constexpr int kLargeFileLevel = 6;

// Replaces `entry`'s bytes with the raw deflate stream of `data`; false when
// the compressor could not be made. With `scratch` the stream is made there
// and only its bytes are copied into the entry: a thread deflating one
// entry after another then neither allocates nor clears room for the whole
// input each time (XML shrinks to a few per cent of it).
bool DeflateWhole(libdeflate_compressor*& compressor, const uint8_t* data, size_t size, DeflatedEntry& entry,
                  std::vector<uint8_t>* scratch = nullptr, int level = kWholeLevel) {
    if (!compressor)
        compressor = libdeflate_alloc_compressor(level);
    if (!compressor)
        return false;
    static const uint8_t kNoInput = 0;
    const uint8_t* in = size > 0 ? data : &kNoInput;
    std::vector<uint8_t>& out = scratch ? *scratch : entry.bytes;
    const size_t bound = libdeflate_deflate_compress_bound(compressor, size);
    if (out.size() < bound || !scratch)
        out.resize(bound);
    const size_t written = libdeflate_deflate_compress(compressor, in, size, out.data(), bound);
    if (written == 0)
        return false;
    if (scratch)
        entry.bytes.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
    else
        entry.bytes.resize(written);
    entry.size = size;
    entry.crc = libdeflate_crc32(0, in, size);
    return true;
}

// A file read and deflated whole, on whichever thread: `err` is the errno
// of reading it; `deflated` is false when the compressor could not be made.
struct WholeFile {
    DeflatedEntry entry;
    int err = 0;
    bool deflated = false;
};

WholeFile DeflateFile(const std::string& path, libdeflate_compressor*& compressor) {
    WholeFile out;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        out.err = errno;
        return out;
    }
    struct stat st {};
    const bool known = fstat(fileno(in), &st) == 0;
    if (!known || st.st_size > kWholeFileLimit) {
        out.err = known ? EFBIG : errno;
        std::fclose(in);
        return out;
    }
    std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
    const size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), in);
    const bool failed = std::ferror(in) != 0 || got != data.size();
    std::fclose(in);
    if (failed) {
        out.err = EIO;
        return out;
    }
    out.deflated = DeflateWhole(compressor, data.data(), data.size(), out.entry);
    return out;
}

// The bits of a raw deflate stream, lowest of each byte first as the format
// packs them. Past the end of the data it reads zeros, and says so once
// that is more than a symbol could need, so that a walk over damaged data
// ends.
class DeflateBits {
public:
    DeflateBits(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // At least 56 bits in hand.
    void Fill() {
        if (m_at + 8 <= m_size) {
            uint64_t word;
            std::memcpy(&word, m_data + m_at, sizeof word);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word);
            // The bytes past the count are loaded again next time: OR-ing
            // the same bits in is harmless.
            m_bits |= word << m_count;
            m_at += static_cast<size_t>((63 - m_count) >> 3);
            m_count |= 56;
            return;
        }
        while (m_count <= 56) {
            const uint64_t byte = m_at < m_size ? m_data[m_at] : 0;
            m_bits |= byte << m_count;
            m_count += 8;
            ++m_at;
        }
        m_past = m_at > m_size + 16;
    }
    uint32_t Peek(int n) const { return static_cast<uint32_t>(m_bits & ((uint64_t{1} << n) - 1)); }
    void Skip(int n) {
        m_bits >>= n;
        m_count -= n;
    }
    uint32_t Take(int n) {
        const uint32_t value = Peek(n);
        Skip(n);
        return value;
    }
    // The bits read so far.
    uint64_t Position() const { return uint64_t{m_at} * 8 - static_cast<uint64_t>(m_count); }
    // Goes on at byte `at` of the data.
    void MoveTo(size_t at) {
        m_at = at;
        m_bits = 0;
        m_count = 0;
    }
    // Whether the reads went well past the data.
    bool Past() const { return m_past; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    uint64_t m_bits = 0;
    int m_count = 0;
    bool m_past = false;
};

// What a code of a block stands for, as far as stepping over it goes.
enum class DeflateSymbolKind : uint8_t { Literal = 0, Match = 1, End = 2, Invalid = 3 };

// A Huffman code of a deflate block, read with one look-up of its first
// `bits` bits, the few longer codes bit by bit from the lengths' counts.
// A symbol's entry holds the bits its code and the extra bits after it
// take together, so that a walk over the symbols never looks at the extra
// bits' values.
class DeflateCode {
public:
    static constexpr int kMaxLength = 15;

    // One look-up's result: the bits taken (low byte), the kind (next
    // byte) and the symbol (high half). An entry taking no bits is a code
    // longer than the table, or none.
    using Entry = uint32_t;
    static uint32_t BitsOf(Entry entry) { return entry & 0xFF; }
    static DeflateSymbolKind KindOf(Entry entry) { return static_cast<DeflateSymbolKind>((entry >> 8) & 3); }
    static int SymbolOf(Entry entry) { return static_cast<int>(entry >> 16); }

    // False for lengths that use more codes than there are. `tail` gives
    // each symbol's kind and extra bits.
    template <typename Tail> bool Build(const uint8_t* lengths, int symbols, int bits, Tail tail) {
        m_bits = bits;
        m_count.fill(0);
        for (int s = 0; s < symbols; ++s) {
            ++m_count[lengths[s]];
            const auto [kind, extra] = tail(s);
            m_tails[static_cast<size_t>(s)] = MakeEntry(extra, kind, s);
        }
        m_count[0] = 0;
        int left = 1;
        for (int length = 1; length <= kMaxLength; ++length) {
            left = (left << 1) - m_count[static_cast<size_t>(length)];
            if (left < 0)
                return false;
        }
        std::array<uint16_t, kMaxLength + 2> offset{};
        for (int length = 1; length <= kMaxLength; ++length)
            offset[static_cast<size_t>(length) + 1] = static_cast<uint16_t>(
                offset[static_cast<size_t>(length)] + m_count[static_cast<size_t>(length)]);
        for (int s = 0; s < symbols; ++s)
            if (lengths[s] != 0)
                m_sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);
        // The table holds each short code at its bits as they come, lowest
        // first: the code's bits reversed, repeated over what follows it.
        m_table.assign(size_t{1} << bits, 0);
        uint32_t code = 0;
        size_t at = 0;
        for (int length = 1; length <= bits; ++length) {
            for (int k = 0; k < m_count[static_cast<size_t>(length)]; ++k, ++code, ++at) {
                uint32_t reversed = 0;
                for (int b = 0; b < length; ++b)
                    reversed |= ((code >> b) & 1u) << (length - 1 - b);
                const Entry entry = m_tails[m_sorted[at]] + static_cast<uint32_t>(length);
                for (uint32_t slot = reversed; slot < m_table.size(); slot += uint32_t{1} << length)
                    m_table[slot] = entry;
            }
            code <<= 1;
        }
        return true;
    }

    // The next symbol, its bits taken (its extra bits too); Invalid for
    // bits that are no code. Needs 15 bits and the extra bits in hand.
    Entry Next(DeflateBits& in) const {
        Entry entry = m_table[in.Peek(m_bits)];
        if (BitsOf(entry) == 0)
            entry = Long(in.Peek(kMaxLength));
        in.Skip(static_cast<int>(BitsOf(entry)));
        return entry;
    }

private:
    static Entry MakeEntry(uint32_t bits, DeflateSymbolKind kind, int symbol) {
        return bits | (static_cast<uint32_t>(kind) << 8) | (static_cast<uint32_t>(symbol) << 16);
    }

    // A code longer than the table, from its first bits, counting the
    // codes of each length in turn.
    Entry Long(uint32_t next) const {
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= kMaxLength; ++length) {
            code |= static_cast<int>((next >> (length - 1)) & 1u);
            const int count = m_count[static_cast<size_t>(length)];
            if (code - first < count)
                return m_tails[m_sorted[static_cast<size_t>(index + code - first)]] +
                       static_cast<uint32_t>(length);
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return MakeEntry(0, DeflateSymbolKind::Invalid, 0);
    }

    int m_bits = 0;
    std::array<int, kMaxLength + 1> m_count{};
    std::array<uint16_t, 288> m_sorted{};
    std::array<Entry, 288> m_tails{};
    std::vector<Entry> m_table;
};

constexpr int kLengthTableBits = 10;
constexpr int kDistanceTableBits = 8;

struct DeflateTail {
    DeflateSymbolKind kind;
    uint32_t extra;
};

// The length codes' kinds and extra bits.
DeflateTail LengthTail(int symbol) {
    static constexpr uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    if (symbol < 256)
        return {DeflateSymbolKind::Literal, 0};
    if (symbol == 256)
        return {DeflateSymbolKind::End, 0};
    if (symbol > 285)
        return {DeflateSymbolKind::Invalid, 0};
    return {DeflateSymbolKind::Match, kExtra[symbol - 257]};
}

// The distance codes' extra bits; a distance is met only after a length.
DeflateTail DistanceTail(int symbol) {
    if (symbol >= 30)
        return {DeflateSymbolKind::Invalid, 0};
    return {DeflateSymbolKind::Literal, static_cast<uint32_t>(symbol < 4 ? 0 : symbol / 2 - 1)};
}

DeflateTail CodeLengthTail(int) {
    return {DeflateSymbolKind::Literal, 0};
}

// The codes of a block of fixed codes, the same for every stream.
struct FixedDeflateCodes {
    DeflateCode lengths;
    DeflateCode distances;
    FixedDeflateCodes() {
        std::array<uint8_t, 288> lengthBits{};
        std::fill(lengthBits.begin(), lengthBits.begin() + 144, 8);
        std::fill(lengthBits.begin() + 144, lengthBits.begin() + 256, 9);
        std::fill(lengthBits.begin() + 256, lengthBits.begin() + 280, 7);
        std::fill(lengthBits.begin() + 280, lengthBits.end(), 8);
        std::array<uint8_t, 30> distanceBits{};
        distanceBits.fill(5);
        lengths.Build(lengthBits.data(), 288, kLengthTableBits, LengthTail);
        distances.Build(distanceBits.data(), 30, kDistanceTableBits, DistanceTail);
    }
};

// Reads a block's own codes; false when they are not a valid pair.
bool ReadDynamicCodes(DeflateBits& in, DeflateCode& lengths, DeflateCode& distances) {
    in.Fill();
    const int lengthCount = static_cast<int>(in.Take(5)) + 257;
    const int distanceCount = static_cast<int>(in.Take(5)) + 1;
    const int codeCount = static_cast<int>(in.Take(4)) + 4;
    if (lengthCount > 286 || distanceCount > 30)
        return false;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<uint8_t, 19> codeBits{};
    for (int k = 0; k < codeCount; ++k) {
        in.Fill();
        codeBits[kOrder[k]] = static_cast<uint8_t>(in.Take(3));
    }
    DeflateCode codeLengths;
    if (!codeLengths.Build(codeBits.data(), 19, 7, CodeLengthTail))
        return false;
    std::array<uint8_t, 286 + 30> bits{};
    const int total = lengthCount + distanceCount;
    for (int k = 0; k < total;) {
        in.Fill();
        const DeflateCode::Entry entry = codeLengths.Next(in);
        const int symbol = DeflateCode::SymbolOf(entry);
        if (DeflateCode::KindOf(entry) == DeflateSymbolKind::Invalid || in.Past())
            return false;
        if (symbol < 16) {
            bits[static_cast<size_t>(k++)] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int times = 0;
        if (symbol == 16) {
            if (k == 0)
                return false;
            repeated = bits[static_cast<size_t>(k - 1)];
            times = 3 + static_cast<int>(in.Take(2));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(in.Take(3));
        } else {
            times = 11 + static_cast<int>(in.Take(7));
        }
        if (k + times > total)
            return false;
        std::fill_n(bits.begin() + k, times, repeated);
        k += times;
    }
    // A block without an end code could never end.
    if (bits[256] == 0)
        return false;
    return lengths.Build(bits.data(), lengthCount, kLengthTableBits, LengthTail) &&
           distances.Build(bits.data() + lengthCount, distanceCount, kDistanceTableBits, DistanceTail);
}

// Steps over a block's symbols up to its end code without making its data.
// False for bits that are no code or a block running past the data.
bool SkipBlockSymbols(DeflateBits& stream, const DeflateCode& lengths, const DeflateCode& distances) {
    // A copy of the reader's own, kept in registers over the loop.
    DeflateBits in = stream;
    bool ended = false;
    for (;;) {
        // A length with its extra bits and a distance with its own take at
        // most 48 bits: one fill is enough for a whole symbol.
        in.Fill();
        if (in.Past())
            break;
        const DeflateSymbolKind kind = DeflateCode::KindOf(lengths.Next(in));
        if (kind == DeflateSymbolKind::Literal)
            continue;
        if (kind == DeflateSymbolKind::Match &&
            DeflateCode::KindOf(distances.Next(in)) == DeflateSymbolKind::Literal)
            continue;
        ended = kind == DeflateSymbolKind::End;
        break;
    }
    stream = in;
    return ended;
}

// In a whole raw deflate stream, the bit where its last block starts and
// the bit after that block's end code; false for data that is not one.
// The blocks' codes are walked without making their data: that took as
// long as the compressor's work on the fastest level.
bool FindLastBlock(const uint8_t* data, size_t size, uint64_t& lastStart, uint64_t& end) {
    static const FixedDeflateCodes fixed;
    DeflateBits in(data, size);
    DeflateCode lengths;
    DeflateCode distances;
    const uint64_t limit = uint64_t{size} * 8;
    for (;;) {
        const uint64_t start = in.Position();
        in.Fill();
        const bool last = in.Take(1) != 0;
        const uint32_t type = in.Take(2);
        bool ok = true;
        if (type == 0) {
            // A stored block: its lengths on the next byte boundary, then
            // its bytes as they are.
            const size_t at = static_cast<size_t>((in.Position() + 7) / 8);
            if (at + 4 > size)
                return false;
            const uint32_t length = data[at] | (uint32_t{data[at + 1]} << 8);
            const uint32_t check = data[at + 2] | (uint32_t{data[at + 3]} << 8);
            if ((length ^ 0xFFFFu) != check || at + 4 + length > size)
                return false;
            in.MoveTo(at + 4 + length);
        } else if (type == 1) {
            ok = SkipBlockSymbols(in, fixed.lengths, fixed.distances);
        } else if (type == 2) {
            ok = ReadDynamicCodes(in, lengths, distances) && SkipBlockSymbols(in, lengths, distances);
        } else {
            return false;
        }
        if (!ok || in.Position() > limit)
            return false;
        if (last) {
            lastStart = start;
            end = in.Position();
            return true;
        }
    }
}

// How many threads deflate the files waiting: one a core this process may
// run on, up to eight.
size_t FileDeflaterCount() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    return static_cast<size_t>(std::clamp(count, 1, 8));
}

// libdeflate makes each chunk a whole stream: its last block is made not
// the last and followed by an empty stored block (as zlib's sync flush
// ends), so the next chunk's blocks follow on a byte boundary and readers
// see one stream. What came before is not referred back to. The chunk's
// bytes are the first `n` of `out`; false when it could not be compressed.
bool MakeChunk(libdeflate_compressor*& compressor, int level, const uint8_t* bytes, size_t size,
               std::vector<uint8_t>& out, size_t& n) {
    if (!compressor)
        compressor = libdeflate_alloc_compressor(level);
    out.resize(compressor ? libdeflate_deflate_compress_bound(compressor, size) + 6 : 0);
    n = compressor ? libdeflate_deflate_compress(compressor, bytes, size, out.data(), out.size() - 6) : 0;
    uint64_t last = 0;
    uint64_t end = 0;
    if (n == 0 || !FindLastBlock(out.data(), n, last, end))
        return false;
    out[last >> 3] = static_cast<uint8_t>(out[last >> 3] & ~(1u << (last & 7)));
    // The stored block's three header bits (all 0) go into the padding
    // after the end code when there is room, else into a byte of their own.
    if ((end & 7) != 0)
        out[end >> 3] = static_cast<uint8_t>(out[end >> 3] & ((1u << (end & 7)) - 1));
    if (n * 8 - end < 3)
        out[n++] = 0;
    static constexpr uint8_t kEmptyStored[] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(out.data() + n, kEmptyStored, sizeof kEmptyStored);
    n += sizeof kEmptyStored;
    return true;
}

// One thread a core running `work`: fewer, or none, where the system
// refuses more (the callers then deflate on their own thread).
std::vector<std::thread> StartDeflaterThreads(const std::function<void()>& work) {
    std::vector<std::thread> threads;
    try {
        for (size_t t = 0; t < FileDeflaterCount(); ++t)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
    }
    return threads;
}

// Sets `stop` under `mutex`, wakes the threads and waits for them to end.
void StopDeflaterThreads(std::mutex& mutex, std::condition_variable& changed, bool& stop,
                         std::vector<std::thread>& threads) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
}

// Chunks of one entry deflated side by side: each thread takes the oldest
// chunk not begun. Whoever hands them on waits for each in turn, so the
// bytes keep their order whichever thread finishes first.
struct ChunkPool {
    struct Job {
        std::vector<uint8_t> data;
        std::vector<uint8_t> out;
        size_t size = 0;
        uint32_t crc = 0;
        bool ok = false;
        bool done = false;
    };

    // Without threads Post deflates each chunk itself.
    explicit ChunkPool(int chunkLevel)
        : level(chunkLevel), threads(StartDeflaterThreads([this] { Work(); })) {}
    ~ChunkPool() {
        StopDeflaterThreads(mutex, changed, stop, threads);
        libdeflate_free_compressor(own);
    }
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // How many chunks may wait to be handed on: enough to keep every
    // thread busy while the caller makes the next, few enough that memory
    // stays flat.
    size_t Ahead() const { return threads.size() + 1; }

    std::shared_ptr<Job> Post(std::vector<uint8_t> data) {
        auto job = std::make_shared<Job>();
        job->data = std::move(data);
        job->size = job->data.size();
        if (threads.empty()) {
            Deflate(*job, own);
            job->done = true;
            return job;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(job);
        }
        changed.notify_all();
        return job;
    }

    void Wait(const Job& job) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return job.done; });
    }

    void Deflate(Job& job, libdeflate_compressor*& compressor) const {
        size_t n = 0;
        job.ok = MakeChunk(compressor, level, job.data.data(), job.size, job.out, n);
        job.out.resize(job.ok ? n : 0);
        job.out.shrink_to_fit();
        job.crc = libdeflate_crc32(0, job.data.data(), job.size);
        std::vector<uint8_t>().swap(job.data);
    }

    void Work() {
        libdeflate_compressor* compressor = nullptr;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop)
                break;
            std::shared_ptr<Job> job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            Deflate(*job, compressor);
            lock.lock();
            job->done = true;
            changed.notify_all();
        }
        lock.unlock();
        libdeflate_free_compressor(compressor);
    }

    const int level;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    bool stop = false;
    std::vector<std::thread> threads;
    // The caller's compressor when no thread could be made.
    libdeflate_compressor* own = nullptr;
};

} // namespace

struct ZipDeflater::Stream {
    z_stream z{};
    bool open = false;
    bool finished = false;
    DeflatedEntry entry;
    // Where the deflated bytes go as they are made, when the deflater writes
    // straight into an archive; without it they gather in `entry.bytes`.
    std::function<bool(const uint8_t*, size_t, CString&)> sink;
    uint64_t sunk = 0;
    // A deflater writing into an archive may deflate on a thread of its
    // own while the caller makes the next piece of the entry: the caller's
    // data gathers in `staged` and goes over a chunk at a time, and every
    // other step follows it in order. The count of the data handed over is
    // the caller's; the rest belongs to the worker until it is waited for.
    std::unique_ptr<SerialWorker> worker;
    // With a worker the data goes to libdeflate a chunk at a time (faster
    // than zlib and no larger at the same level); each chunk's stream is
    // made to go on into the next one's.
    int chunkLevel = 0;
    libdeflate_compressor* chunker = nullptr;
    std::vector<uint8_t> chunkOut;
    std::vector<uint8_t> staged;
    // Chunks the worker is done with, taken again for the next ones: a new
    // megabyte for every chunk, let go on the worker's thread, left holes
    // in the heap that the caller's small allocations split, and a long
    // entry's peak memory grew with its length.
    std::mutex spareMutex;
    std::vector<std::vector<uint8_t>> spare;
    // With a pool the chunks are deflated side by side and handed on by the
    // worker in order. A deflater without a sink of the caller's gathers
    // them in `held` for TakeOutput.
    std::unique_ptr<ChunkPool> pool;
    bool gathered = false;
    std::mutex heldMutex;
    std::vector<uint8_t> held;
    uint64_t given = 0;
    std::atomic<bool> failed{false};
    CString failure;

    Stream() { entry.crc = crc32(0, nullptr, 0); }
    ~Stream() {
        // The worker's task may still use the stream, and wait for the pool.
        worker.reset();
        pool.reset();
        libdeflate_free_compressor(chunker);
        if (open)
            deflateEnd(&z);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    static constexpr size_t kChunk = ZipDeflater::kChunkSize;

    // Runs `step` now, or after what was handed to the worker before it.
    bool Apply(std::function<bool(Stream&, CString&)> step, CString& error) {
        if (!worker)
            return step(*this, error);
        if (!PostStaged(error))
            return false;
        worker->Post([this, step = std::move(step)] {
            CString why;
            if (!failed.load() && !step(*this, why)) {
                failure = why;
                failed.store(true);
            }
        });
        return !failed.load() || WorkerFailure(error);
    }

    // Waits for the worker; false with its reason when a step failed.
    bool Settle(CString& error) {
        if (worker && (!PostStaged(error) || !worker->Settle()))
            return false;
        return !failed.load() || WorkerFailure(error);
    }

    bool WorkerFailure(CString& error) {
        worker->Settle();
        error = failure;
        return false;
    }

    bool PostStaged(CString& error) {
        if (staged.empty())
            return true;
        std::vector<uint8_t> chunk;
        chunk.swap(staged);
        TakeSpare();
        if (pool)
            return Apply([job = pool->Post(std::move(chunk))](
                             Stream& s, CString& why) { return s.SinkChunk(*job, why); },
                         error);
        return Apply(
            [chunk = std::move(chunk)](Stream& s, CString& why) mutable {
                const bool ok = s.chunkLevel > 0 ? s.DeflateChunk(chunk.data(), chunk.size(), why)
                                                 : s.Deflate(chunk.data(), chunk.size(), why);
                s.GiveSpare(std::move(chunk));
                return ok;
            },
            error);
    }

    // `staged` becomes a spare chunk, or a new one.
    void TakeSpare() {
        {
            std::lock_guard<std::mutex> lock(spareMutex);
            if (!spare.empty()) {
                staged = std::move(spare.back());
                spare.pop_back();
            }
        }
        staged.clear();
        // Room for the piece that passes the chunk's size too, so that the
        // chunk is not moved to one twice as large.
        if (staged.capacity() < kChunk + kChunk / 8)
            staged.reserve(kChunk + kChunk / 8);
    }

    void GiveSpare(std::vector<uint8_t> chunk) {
        std::lock_guard<std::mutex> lock(spareMutex);
        if (spare.size() < 2)
            spare.push_back(std::move(chunk));
    }

    bool DeflateChunk(const uint8_t* bytes, size_t size, CString& error) {
        size_t n = 0;
        if (!MakeChunk(chunker, chunkLevel, bytes, size, chunkOut, n)) {
            error = CString("The entry could not be compressed.");
            return false;
        }
        entry.crc = libdeflate_crc32(static_cast<uint32_t>(entry.crc), bytes, size);
        entry.size += size;
        if (!Drain(error) || !sink(chunkOut.data(), n, error))
            return false;
        sunk += n;
        return true;
    }

    // Hands on a chunk deflated by the pool, in its turn.
    bool SinkChunk(ChunkPool::Job& job, CString& error) {
        pool->Wait(job);
        if (!job.ok) {
            error = CString("The entry could not be compressed.");
            return false;
        }
        entry.crc = crc32_combine(entry.crc, job.crc, static_cast<z_off_t>(job.size));
        entry.size += job.size;
        const bool ok = Drain(error) && sink(job.out.data(), job.out.size(), error);
        sunk += ok ? job.out.size() : 0;
        std::vector<uint8_t>().swap(job.out);
        return ok;
    }

    // The empty last block that ends a stream of chunks.
    bool EndChunks(CString& error) {
        static constexpr uint8_t kEmptyLast[] = {0x03, 0x00};
        if (!Drain(error) || !sink(kEmptyLast, sizeof kEmptyLast, error))
            return false;
        sunk += sizeof kEmptyLast;
        return true;
    }

    bool Deflate(const uint8_t* bytes, size_t size, CString& error) {
        entry.size += size;
        // zlib counts in 32 bits: a larger piece goes in several steps.
        while (size > 0) {
            const auto piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
            entry.crc = crc32(entry.crc, bytes, piece);
            z.next_in = const_cast<Bytef*>(bytes);
            z.avail_in = piece;
            if (!Run(Z_NO_FLUSH, error))
                return false;
            bytes += piece;
            size -= piece;
        }
        return true;
    }

    // Deflates what zlib still holds with `flush`, taking no more input.
    bool Flush(int flush, CString& error) {
        z.next_in = nullptr;
        z.avail_in = 0;
        return Run(flush, error);
    }

    // Hands the bytes made so far to the sink, leaving the whole buffer free.
    bool Drain(CString& error) {
        std::vector<uint8_t>& out = entry.bytes;
        const size_t used = out.size() - z.avail_out;
        if (used > 0 && !sink(out.data(), used, error))
            return false;
        sunk += used;
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        return true;
    }

    // Deflates the pending input with `flush`, making room as needed: a
    // deflater with a sink drains its buffer, one without grows it.
    bool Run(int flush, CString& error) {
        for (;;) {
            std::vector<uint8_t>& out = entry.bytes;
            if (z.avail_out == 0) {
                if (sink && !out.empty()) {
                    if (!Drain(error))
                        return false;
                } else {
                    const size_t used = out.size();
                    out.resize(std::max<size_t>(out.size() * 2, 1 << 16));
                    z.next_out = out.data() + used;
                    z.avail_out = static_cast<uInt>(out.size() - used);
                }
            }
            const int result = deflate(&z, flush);
            if (result == Z_STREAM_END)
                return true;
            if (result != Z_OK && result != Z_BUF_ERROR) {
                error =
                    CString("The entry could not be compressed: ") + CString::FromUtf8(z.msg ? z.msg : "");
                return false;
            }
            // A flush is complete once zlib leaves output room unused.
            if (z.avail_in == 0 && z.avail_out > 0 && flush != Z_FINISH)
                return true;
        }
    }
};
ZipDeflater::ZipDeflater(int level) : m_stream(std::make_unique<Stream>()) {
    // Raw deflate: the archive's own headers frame it.
    m_stream->open = deflateInit2(&m_stream->z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

ZipDeflater::ZipDeflater(int level, Sink sink) : ZipDeflater(level) {
    Stream& s = *m_stream;
    s.sink = std::move(sink);
    s.entry.bytes.resize(size_t{1} << 18);
    s.z.next_out = s.entry.bytes.data();
    s.z.avail_out = static_cast<uInt>(s.entry.bytes.size());
    // Deflated by libdeflate a megabyte at a time, on a thread of its own
    // while the caller makes the next chunk: at the same level the body of a
    // long document deflates in about half zlib's time, a little smaller.
    s.worker = std::make_unique<SerialWorker>(2);
    s.chunkLevel = level;
    s.staged.reserve(Stream::kChunk);
}

ZipDeflater::ZipDeflater(int level, InParallel) : ZipDeflater(level) {
    Stream& s = *m_stream;
    s.gathered = true;
    s.sink = [&s](const uint8_t* data, size_t size, CString&) {
        std::lock_guard<std::mutex> lock(s.heldMutex);
        s.held.insert(s.held.end(), data, data + size);
        return true;
    };
    StartPool(level);
}

ZipDeflater::ZipDeflater(int level, InParallel, Sink sink) : ZipDeflater(level) {
    m_stream->sink = std::move(sink);
    StartPool(level);
}

void ZipDeflater::StartPool(int level) {
    Stream& s = *m_stream;
    s.chunkLevel = level;
    s.pool = std::make_unique<ChunkPool>(level);
    s.worker = std::make_unique<SerialWorker>(s.pool->Ahead());
    s.staged.reserve(Stream::kChunk);
}

ZipDeflater::~ZipDeflater() = default;

bool ZipDeflater::Wait(CString& error) {
    return IsOpen(error) && m_stream->Settle(error);
}

bool ZipDeflater::IsOpen(CString& error) const {
    if (m_stream && m_stream->open && !m_stream->finished)
        return true;
    error = CString("The entry is not open for compression.");
    return false;
}

ZipDeflater::ZipDeflater(ZipDeflater&&) noexcept = default;
ZipDeflater& ZipDeflater::operator=(ZipDeflater&&) noexcept = default;

bool ZipDeflater::Write(const void* data, size_t size, CString& error) {
    if (!IsOpen(error))
        return false;
    Stream& s = *m_stream;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!s.worker)
        return s.Deflate(bytes, size, error);
    s.given += size;
    s.staged.insert(s.staged.end(), bytes, bytes + size);
    return s.staged.size() < Stream::kChunk || s.PostStaged(error);
}

bool ZipDeflater::Finish(CString& error) {
    if (!IsOpen(error))
        return false;
    Stream& s = *m_stream;
    const auto finish = [](Stream& t, CString& why) {
        if (t.chunkLevel > 0)
            return t.EndChunks(why);
        return t.Flush(Z_FINISH, why) && (!t.sink || t.Drain(why));
    };
    if (!s.Apply(finish, error) || !s.Settle(error))
        return false;
    s.worker.reset();
    s.pool.reset();
    s.entry.bytes.resize(s.entry.bytes.size() - s.z.avail_out);
    if (s.gathered) {
        s.entry.bytes = std::move(s.held);
        s.sink = nullptr;
        s.gathered = false;
    }
    s.entry.bytes.shrink_to_fit();
    s.z.avail_out = 0;
    s.finished = true;
    deflateEnd(&s.z);
    s.open = false;
    return true;
}

bool ZipDeflater::SyncFlush(CString& error) {
    // Chunks end on a byte boundary already; those deflated side by side
    // are waited for, so that TakeOutput has them all.
    return IsOpen(error) &&
           m_stream->Apply(
               [](Stream& s, CString& why) { return s.chunkLevel > 0 || s.Flush(Z_SYNC_FLUSH, why); },
               error) &&
           (!m_stream->pool || m_stream->Settle(error));
}

void ZipDeflater::TakeOutput(std::vector<uint8_t>& out) {
    if (!m_stream || m_stream->finished)
        return;
    if (m_stream->gathered) {
        std::lock_guard<std::mutex> lock(m_stream->heldMutex);
        out.insert(out.end(), m_stream->held.begin(), m_stream->held.end());
        m_stream->held.clear();
        return;
    }
    // A deflater writing into an archive hands its bytes there instead.
    if (m_stream->sink)
        return;
    std::vector<uint8_t>& bytes = m_stream->entry.bytes;
    const size_t used = bytes.size() - m_stream->z.avail_out;
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
    m_stream->z.next_out = bytes.data();
    m_stream->z.avail_out = static_cast<uInt>(bytes.size());
}

uint32_t ZipDeflater::GetCrc() const {
    if (!m_stream)
        return 0;
    CString ignored;
    m_stream->Settle(ignored);
    return static_cast<uint32_t>(m_stream->entry.crc);
}

uint64_t ZipDeflater::GetSize() const {
    if (!m_stream)
        return 0;
    return m_stream->worker ? m_stream->given : m_stream->entry.size;
}

bool ZipDeflater::BeginJoin(CString& error) {
    return SyncFlush(error);
}

bool ZipDeflater::JoinBytes(const void* data, size_t size, CString& error) {
    if (!IsOpen(error))
        return false;
    if (size == 0)
        return true;
    Stream& s = *m_stream;
    if (s.sink) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        return s.Apply(
            [piece = std::vector<uint8_t>(bytes, bytes + size)](Stream& t, CString& why) {
                if (!t.Drain(why) || !t.sink(piece.data(), piece.size(), why))
                    return false;
                t.sunk += piece.size();
                return true;
            },
            error);
    }
    std::vector<uint8_t>& out = s.entry.bytes;
    const size_t used = out.size() - s.z.avail_out;
    if (s.z.avail_out < size) {
        out.resize(std::max(out.size() * 2, used + size + (size_t{1} << 16)));
        s.z.avail_out = static_cast<uInt>(out.size() - used);
    }
    std::memcpy(out.data() + used, data, size);
    s.z.next_out = out.data() + used + size;
    s.z.avail_out -= static_cast<uInt>(size);
    return true;
}

void ZipDeflater::EndJoin(uint32_t crc, uint64_t size) {
    if (!m_stream || !m_stream->open || m_stream->finished)
        return;
    Stream& s = *m_stream;
    if (s.worker)
        s.given += size;
    CString ignored;
    s.Apply(
        [crc, size](Stream& t, CString&) {
            t.entry.crc = crc32_combine(t.entry.crc, crc, static_cast<z_off_t>(size));
            t.entry.size += size;
            // The joined bytes are not in the compressor's window: nothing
            // after them may refer back past them.
            if (t.chunkLevel == 0)
                deflateReset(&t.z);
            return true;
        },
        ignored);
}

struct ZipInflater::Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open)
            inflateEnd(&z);
    }
};

ZipInflater::ZipInflater() : m_stream(std::make_unique<Stream>()) {
    m_stream->open = inflateInit2(&m_stream->z, -15) == Z_OK;
}

ZipInflater::~ZipInflater() = default;

bool ZipInflater::Inflate(const void* data, size_t size, std::string& out, CString& error) {
    Stream& s = *m_stream;
    if (!s.open) {
        error = CString("The entry is not open for decompression.");
        return false;
    }
    s.z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    s.z.avail_in = static_cast<uInt>(size);
    char buffer[1 << 14];
    // On until the piece is used up and zlib holds no output for want of
    // room; data not ended yet waits for the next piece.
    do {
        s.z.next_out = reinterpret_cast<Bytef*>(buffer);
        s.z.avail_out = sizeof buffer;
        const int result = inflate(&s.z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - s.z.avail_out);
        if (result == Z_STREAM_END || result == Z_BUF_ERROR)
            return true;
        if (result != Z_OK) {
            error =
                CString("The entry could not be decompressed: ") + CString::FromUtf8(s.z.msg ? s.z.msg : "");
            return false;
        }
    } while (s.z.avail_in > 0 || s.z.avail_out == 0);
    return true;
}

namespace {

void Put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

constexpr uint32_t kMax32 = 0xFFFFFFFFu;
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Where a local header keeps the CRC and the two sizes.
constexpr uint64_t kLocalCrcOffset = 14;

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name of a work file beside `path`, new for every archive.
std::string WorkPathBeside(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + NewWorkFileName();
}

int WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

struct ZipArchive::Handle {
    // What the central directory says of one entry.
    struct Entry {
        std::string name;
        uint16_t method = kMethodStored;
        uint32_t crc = 0;
        uint64_t packed = 0;
        uint64_t size = 0;
        uint64_t offset = 0;
    };
    // A file entry read when the next entry comes or at Close: a file
    // written after it was added still goes in whole.
    struct PendingFile {
        CString entryName;
        std::string path;
        ZipStorage storage = ZipStorage::Deflated;
    };

    int fd = -1;
    std::string path;
    std::string workPath;
    std::vector<Entry> entries;
    std::vector<PendingFile> pending;
    // Written bytes not yet handed to the file, and the offset where the
    // next byte goes.
    std::vector<uint8_t> buffer;
    uint64_t offset = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    CString failure;
    libdeflate_compressor* compressor = nullptr;

    Handle() = default;
    ~Handle() {
        Discard();
        libdeflate_free_compressor(compressor);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Drops the work file: nothing is left beside the path.
    void Discard() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!workPath.empty()) {
            ::unlink(workPath.c_str());
            workPath.clear();
        }
    }

    bool Fail(const CString& why, CString& error) {
        if (failure.IsEmpty())
            failure = why;
        error = failure;
        return false;
    }

    bool WriteFailed(int err, CString& error) {
        return Fail(CString("The archive ") + CString::FromUtf8(path) + CString(" could not be written: ") +
                        ErrnoText(err),
                    error);
    }

    bool FlushBuffer(CString& error) {
        if (buffer.empty())
            return true;
        const int err = WriteAll(fd, buffer.data(), buffer.size());
        buffer.clear();
        return err == 0 || WriteFailed(err, error);
    }

    bool Write(const void* data, size_t size, CString& error) {
        if (!failure.IsEmpty())
            return Fail(failure, error);
        constexpr size_t kBufferSize = size_t{1} << 18;
        const auto* bytes = static_cast<const uint8_t*>(data);
        offset += size;
        if (buffer.size() + size <= kBufferSize) {
            buffer.insert(buffer.end(), bytes, bytes + size);
            return true;
        }
        if (!FlushBuffer(error))
            return false;
        if (size < kBufferSize) {
            buffer.insert(buffer.end(), bytes, bytes + size);
            return true;
        }
        const int err = WriteAll(fd, bytes, size);
        return err == 0 || WriteFailed(err, error);
    }

    bool Write(const std::string& text, CString& error) { return Write(text.data(), text.size(), error); }

    // Starts an entry; its CRC and sizes are written now when known, else
    // patched in by Finish.
    bool Begin(const std::string& name, uint16_t method, const DeflatedEntry* known, CString& error) {
        Entry entry;
        entry.name = name;
        entry.method = method;
        entry.offset = offset;
        if (known) {
            entry.crc = static_cast<uint32_t>(known->crc);
            entry.packed = known->bytes.size();
            entry.size = known->size;
        }
        std::string header;
        Put32(header, 0x04034b50);
        Put16(header, 20);
        Put16(header, IsAscii(name) ? 0 : kUtf8Name);
        Put16(header, method);
        Put16(header, dosTime);
        Put16(header, dosDate);
        Put32(header, entry.crc);
        Put32(header, static_cast<uint32_t>(std::min<uint64_t>(entry.packed, kMax32)));
        Put32(header, static_cast<uint32_t>(std::min<uint64_t>(entry.size, kMax32)));
        Put16(header, static_cast<uint32_t>(name.size()));
        Put16(header, 0);
        header += name;
        entries.push_back(std::move(entry));
        return Write(header, error);
    }

    // Ends the last entry begun, of `size` bytes with CRC `crc`, with its
    // data written since Begin.
    bool Finish(uint32_t crc, uint64_t size, CString& error) {
        Entry& entry = entries.back();
        const uint64_t dataStart = entry.offset + 30 + entry.name.size();
        const uint64_t packed = offset - dataStart;
        if (entry.crc == crc && entry.size == size && entry.packed == packed)
            return true;
        entry.crc = crc;
        entry.size = size;
        entry.packed = packed;
        std::string fields;
        Put32(fields, crc);
        Put32(fields, static_cast<uint32_t>(std::min<uint64_t>(packed, kMax32)));
        Put32(fields, static_cast<uint32_t>(std::min<uint64_t>(size, kMax32)));
        const uint64_t at = entry.offset + kLocalCrcOffset;
        // The header is still in the buffer unless the data pushed it out.
        if (at >= offset - buffer.size()) {
            std::memcpy(buffer.data() + (at - (offset - buffer.size())), fields.data(), fields.size());
            return true;
        }
        if (!FlushBuffer(error))
            return false;
        const ssize_t n = ::pwrite(fd, fields.data(), fields.size(), static_cast<off_t>(at));
        if (n != static_cast<ssize_t>(fields.size()))
            return WriteFailed(n < 0 ? errno : EIO, error);
        return true;
    }

    bool AddWhole(const std::string& name, const DeflatedEntry& data, uint16_t method, CString& error) {
        return Begin(name, method, &data, error) && Write(data.bytes.data(), data.bytes.size(), error);
    }

    // Adds the file's entry, deflated whole already when `prepared`.
    bool AddFileNow(const PendingFile& file, WholeFile* prepared, CString& error);
    bool AddPending(CString& error);

    // The entries of AddBytesInBackground, deflated on threads of their
    // own and written here, by the caller's thread, in the order added.
    // They all come before the files pending, which wait for them.
    struct Background;
    std::unique_ptr<Background> background;
    // Their level, set before the first of them.
    int backgroundLevel = kWholeLevel;
    // Writes the entries deflated so far, in order, and waits until no
    // more than `waiting` are left.
    bool WriteBackground(size_t waiting, CString& error);

    bool WriteCentralDirectory(CString& error);
};

struct ZipArchive::Handle::Background {
    struct Job {
        CString entryName;
        std::string data;
        // Makes the entry's bytes on the thread that deflates them.
        std::function<void(std::string&)> make;
        DeflatedEntry entry;
        bool deflated = false;
        bool done = false;
    };
    std::mutex mutex;
    // Wakes a thread only for an entry no thread awake will take, and the
    // writer only while it waits for the oldest entry: a wake-up is a
    // system call, and waking a thread for every entry (a slide's small
    // relationships behind the slide) cost the caller more than the writing.
    std::condition_variable work;
    std::condition_variable done;
    bool writerWaits = false;
    // The threads not asleep, those woken included: each takes the untaken
    // entries before it sleeps, so that one of them awake is enough for
    // any number. `wakeups` are owed to threads woken and not yet running.
    size_t awake = 0;
    size_t wakeups = 0;
    // The entries not written yet, oldest first; the last `untaken` of
    // them no thread has begun, `finished` of them are done. A thread's job
    // stays in place (a deque keeps its elements where they are) until it
    // is done and written.
    std::deque<Job> jobs;
    size_t untaken = 0;
    size_t finished = 0;
    bool stop = false;
    std::vector<std::thread> threads;

    // Deflated at `deflateLevel`; without threads the caller deflates each
    // entry, with `callerCompressor`.
    const int level;
    libdeflate_compressor* callerCompressor = nullptr;
    explicit Background(int deflateLevel) : level(deflateLevel) {
        // Counted awake as they start: each finds nothing to take and sleeps.
        std::lock_guard<std::mutex> lock(mutex);
        threads = StartDeflaterThreads([this] { Work(); });
        awake = threads.size();
    }
    ~Background() {
        StopDeflaterThreads(mutex, work, stop, threads);
        libdeflate_free_compressor(callerCompressor);
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // How many entries may wait to be made and deflated: enough to keep
    // every thread busy while the caller makes the next one, few enough
    // that memory stays flat.
    size_t Ahead() const { return threads.size() * 2; }
    // How many may be held in all, most of them deflated already (a few
    // per cent of their text) behind one that takes longer: the threads go
    // on with the entries after it, so that one long entry does not leave
    // them idle, and the caller is not held up by it.
    static constexpr size_t kHeldPerWaiting = 8;

    void Add(Job job) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
            ++untaken;
            if (untaken > awake && awake < threads.size()) {
                ++awake;
                ++wakeups;
                wake = true;
            }
        }
        if (wake)
            work.notify_one();
    }

    void Work() {
        libdeflate_compressor* own = nullptr;
        // Kept from one entry to the next: the text made and the room it is
        // deflated into, unless an entry made them very large.
        constexpr size_t kKeptScratch = size_t{4} << 20;
        std::string made;
        std::vector<uint8_t> packed;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (!stop && untaken == 0) {
                --awake;
                work.wait(lock, [&] { return stop || wakeups > 0; });
                if (stop)
                    break;
                --wakeups;
                continue;
            }
            if (stop)
                break;
            Job& job = jobs[jobs.size() - untaken];
            --untaken;
            lock.unlock();
            const std::string* text = &job.data;
            if (job.make) {
                made.clear();
                job.make(made);
                // What the text was made from goes with this thread, not
                // with the writer.
                job.make = nullptr;
                text = &made;
            }
            job.deflated = DeflateWhole(own, reinterpret_cast<const uint8_t*>(text->data()), text->size(),
                                        job.entry, &packed, level);
            std::string().swap(job.data);
            if (made.capacity() > kKeptScratch)
                std::string().swap(made);
            if (packed.size() > kKeptScratch)
                std::vector<uint8_t>().swap(packed);
            lock.lock();
            job.done = true;
            ++finished;
            if (writerWaits)
                done.notify_one();
        }
        lock.unlock();
        libdeflate_free_compressor(own);
    }
};

bool ZipArchive::Handle::WriteBackground(size_t waiting, CString& error) {
    if (!background)
        return true;
    Background& b = *background;
    std::unique_lock<std::mutex> lock(b.mutex);
    for (;;) {
        // The entries done at the front go to the file in order.
        while (!b.jobs.empty() && b.jobs.front().done) {
            Background::Job job = std::move(b.jobs.front());
            b.jobs.pop_front();
            --b.finished;
            lock.unlock();
            const bool ok =
                job.deflated
                    ? AddWhole(EntryNameOf(job.entryName), job.entry, kMethodDeflated, error)
                    : Fail(CString("The entry ") + job.entryName + CString(" could not be compressed."),
                           error);
            if (!ok)
                return false;
            lock.lock();
        }
        // Only the entries still to be deflated keep the caller waiting,
        // and the many done behind a long one.
        const size_t unfinished = b.jobs.size() - b.finished;
        if (unfinished <= waiting && b.jobs.size() <= waiting * Background::kHeldPerWaiting)
            return true;
        const size_t before = b.finished;
        b.writerWaits = true;
        b.done.wait(lock, [&] { return b.finished != before || (!b.jobs.empty() && b.jobs.front().done); });
        b.writerWaits = false;
    }
}

bool ZipArchive::Handle::AddPending(CString& error) {
    std::vector<PendingFile> files = std::move(pending);
    pending.clear();
    // Which files are deflated whole: those may be deflated side by side,
    // and are written in order as they are done.
    std::vector<bool> whole(files.size());
    size_t wholeCount = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        whole[i] = files[i].storage == ZipStorage::Deflated && stat(files[i].path.c_str(), &st) == 0 &&
                   st.st_size <= kWholeFileLimit;
        wholeCount += whole[i] ? 1 : 0;
    }
    const size_t threads = std::min(FileDeflaterCount(), wholeCount);
    if (threads < 2) {
        for (const PendingFile& file : files)
            if (!AddFileNow(file, nullptr, error))
                return false;
        return true;
    }
    // The threads take the files in order; none runs more than a few files
    // ahead of the writing, so that only a few deflated files are held.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::unique_ptr<WholeFile>> done;
        size_t next = 0;
        size_t written = 0;
        bool stop = false;
    } shared;
    shared.done.resize(files.size());
    const size_t ahead = threads * 2;
    auto work = [&] {
        libdeflate_compressor* own = nullptr;
        std::unique_lock<std::mutex> lock(shared.mutex);
        for (;;) {
            shared.changed.wait(lock, [&] {
                return shared.stop || shared.next >= files.size() || shared.next < shared.written + ahead;
            });
            if (shared.stop || shared.next >= files.size())
                break;
            // The others are written as they are read.
            if (!whole[shared.next]) {
                ++shared.next;
                continue;
            }
            const size_t i = shared.next++;
            lock.unlock();
            auto file = std::make_unique<WholeFile>(DeflateFile(files[i].path, own));
            lock.lock();
            shared.done[i] = std::move(file);
            shared.changed.notify_all();
        }
        lock.unlock();
        libdeflate_free_compressor(own);
    };
    std::vector<std::thread> pool;
    try {
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads, or none: the files not taken are deflated here.
    }
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        std::unique_ptr<WholeFile> prepared;
        if (whole[i] && !pool.empty()) {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.changed.wait(lock, [&] { return shared.done[i] != nullptr; });
            prepared = std::move(shared.done[i]);
        }
        ok = AddFileNow(files[i], prepared.get(), error);
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.written = i + 1;
        shared.changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.stop = true;
        shared.changed.notify_all();
    }
    for (std::thread& thread : pool)
        thread.join();
    return ok;
}

bool ZipArchive::Handle::AddFileNow(const PendingFile& file, WholeFile* prepared, CString& error) {
    const std::string name = EntryNameOf(file.entryName);
    auto unreadable = [&](int err) {
        return Fail(CString("The archive ") + CString::FromUtf8(path) + CString(" could not be written: ") +
                        CString("the file ") + CString::FromUtf8(file.path) +
                        CString(" could not be read: ") + ErrnoText(err),
                    error);
    };
    struct stat st {};
    WholeFile here;
    if (!prepared && file.storage == ZipStorage::Deflated && stat(file.path.c_str(), &st) == 0 &&
        st.st_size <= kWholeFileLimit) {
        here = DeflateFile(file.path, compressor);
        prepared = &here;
    }
    if (prepared) {
        if (prepared->err != 0)
            return unreadable(prepared->err);
        if (!prepared->deflated)
            return Fail(CString("The entry ") + file.entryName + CString(" could not be compressed."), error);
        return AddWhole(name, prepared->entry, kMethodDeflated, error);
    }
    std::FILE* in = std::fopen(file.path.c_str(), "rb");
    if (!in)
        return unreadable(errno);
    std::vector<uint8_t> chunk(size_t{1} << 16);
    bool ok = true;
    // Stored as read, or deflated by zlib as read: the file is never held
    // whole.
    const bool stored = file.storage == ZipStorage::Stored;
    ZipDeflater deflater(stored ? 0 : kLargeFileLevel);
    deflater.m_stream->sink = [this](const uint8_t* data, size_t size, CString& why) {
        return Write(data, size, why);
    };
    uLong crc = crc32(0, nullptr, 0);
    uint64_t size = 0;
    ok = Begin(name, stored ? kMethodStored : kMethodDeflated, nullptr, error);
    while (ok) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        crc = crc32(crc, chunk.data(), static_cast<uInt>(got));
        size += got;
        ok = stored ? Write(chunk.data(), got, error) : deflater.Write(chunk.data(), got, error);
        if (got < chunk.size())
            break;
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (ok && failed)
        return unreadable(EIO);
    return ok && (stored || deflater.Finish(error)) && Finish(static_cast<uint32_t>(crc), size, error);
}

bool ZipArchive::Handle::WriteCentralDirectory(CString& error) {
    const uint64_t start = offset;
    for (const Entry& entry : entries) {
        std::string extra;
        if (entry.size >= kMax32)
            Put64(extra, entry.size);
        if (entry.packed >= kMax32)
            Put64(extra, entry.packed);
        if (entry.offset >= kMax32)
            Put64(extra, entry.offset);
        std::string record;
        Put32(record, 0x02014b50);
        // Made on Unix, so that readers take the permissions below.
        Put16(record, (3u << 8) | (extra.empty() ? 20u : 45u));
        Put16(record, extra.empty() ? 20 : 45);
        Put16(record, IsAscii(entry.name) ? 0 : kUtf8Name);
        Put16(record, entry.method);
        Put16(record, dosTime);
        Put16(record, dosDate);
        Put32(record, entry.crc);
        Put32(record, static_cast<uint32_t>(std::min<uint64_t>(entry.packed, kMax32)));
        Put32(record, static_cast<uint32_t>(std::min<uint64_t>(entry.size, kMax32)));
        Put16(record, static_cast<uint32_t>(entry.name.size()));
        Put16(record, extra.empty() ? 0 : static_cast<uint32_t>(extra.size() + 4));
        Put16(record, 0); // comment
        Put16(record, 0); // disk
        Put16(record, 0); // internal attributes
        Put32(record, 0100644u << 16);
        Put32(record, static_cast<uint32_t>(std::min<uint64_t>(entry.offset, kMax32)));
        record += entry.name;
        if (!extra.empty()) {
            Put16(record, 0x0001);
            Put16(record, static_cast<uint32_t>(extra.size()));
            record += extra;
        }
        if (!Write(record, error))
            return false;
    }
    const uint64_t size = offset - start;
    std::string end;
    const bool large = entries.size() >= 0xFFFF || start >= kMax32 || size >= kMax32;
    if (large) {
        const uint64_t record = offset;
        Put32(end, 0x06064b50);
        Put64(end, 44);
        Put16(end, (3u << 8) | 45u);
        Put16(end, 45);
        Put32(end, 0);
        Put32(end, 0);
        Put64(end, entries.size());
        Put64(end, entries.size());
        Put64(end, size);
        Put64(end, start);
        Put32(end, 0x07064b50);
        Put32(end, 0);
        Put64(end, record);
        Put32(end, 1);
    }
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(entries.size(), 0xFFFF));
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, count);
    Put16(end, count);
    Put32(end, static_cast<uint32_t>(std::min<uint64_t>(size, kMax32)));
    Put32(end, static_cast<uint32_t>(std::min<uint64_t>(start, kMax32)));
    Put16(end, 0);
    return Write(end, error) && FlushBuffer(error);
}

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() = default;

bool ZipArchive::IsOpen() const {
    return m_handle != nullptr;
}

bool ZipArchive::Create(const CString& path, CString& error) {
    if (IsOpen()) {
        error = CString("The archive ") + m_path + CString(" is still open.");
        return false;
    }
    std::string native = path.ToUtf8();
    if (native.empty() || native.find('\0') != std::string::npos) {
        error = CString("The archive path \"") + path + CString("\" is not valid.");
        return false;
    }
    // The archive is written into a work file beside it, which takes the
    // path only when it is closed whole.
    auto handle = std::make_unique<Handle>();
    handle->path = native;
    {
        // What a killed process left beside the archive goes first.
        const size_t slash = native.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            SweepEndedWorkFilesAt(folderFd, true);
            ::close(folderFd);
        }
    }
    for (int attempt = 0; attempt < 16 && handle->fd < 0; ++attempt) {
        handle->workPath = WorkPathBeside(native);
        handle->fd =
            ::open(handle->workPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle->fd < 0 && errno != EEXIST)
            break;
    }
    if (handle->fd < 0) {
        const int err = errno;
        handle->workPath.clear();
        error = CString("The archive ") + path + CString(" could not be created: ") + ErrnoText(err);
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = std::max(local.tm_year + 1900, 1980);
    handle->dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    handle->dosDate = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    m_handle = std::move(handle);
    m_path = path;
    return true;
}

bool ZipArchive::Check(const CString& entryName, CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    if (!m_handle->failure.IsEmpty()) {
        error = m_handle->failure;
        return false;
    }
    return m_handle->WriteBackground(0, error) && m_handle->AddPending(error);
}

bool ZipArchive::AddFile(const CString& entryName, const CString& sourcePath, ZipStorage storage,
                         CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    const std::string native = sourcePath.ToUtf8();
    // The file's data is read when the next entry is added or the archive
    // is closed; one that cannot be read is reported now.
    struct stat st {};
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(native.c_str(), R_OK) != 0) {
        error = CString("The file ") + sourcePath + CString(" could not be read for the archive: ") +
                ErrnoText(errno ? errno : EINVAL);
        return false;
    }
    m_handle->pending.push_back(Handle::PendingFile{entryName, native, storage});
    return true;
}

bool ZipArchive::AddBytes(const CString& entryName, std::vector<uint8_t> bytes, ZipStorage storage,
                          CString& error) {
    if (!Check(entryName, error))
        return false;
    const std::string name = EntryNameOf(entryName);
    if (storage == ZipStorage::Deflated) {
        DeflatedEntry entry;
        if (!DeflateWhole(m_handle->compressor, bytes.data(), bytes.size(), entry))
            return m_handle->Fail(CString("The entry ") + entryName + CString(" could not be compressed."),
                                  error);
        return m_handle->AddWhole(name, entry, kMethodDeflated, error);
    }
    DeflatedEntry entry;
    entry.size = bytes.size();
    entry.crc = libdeflate_crc32(0, bytes.data(), bytes.size());
    entry.bytes = std::move(bytes);
    return m_handle->AddWhole(name, entry, kMethodStored, error);
}

void ZipArchive::SetBackgroundLevel(int level) {
    if (m_handle && !m_handle->background)
        m_handle->backgroundLevel = std::clamp(level, 1, 12);
}

bool ZipArchive::AddBytesInBackground(const CString& entryName, std::string bytes, CString& error) {
    return AddInBackground(entryName, std::move(bytes), nullptr, error);
}

bool ZipArchive::AddMadeInBackground(const CString& entryName, std::function<void(std::string&)> make,
                                     CString& error) {
    return AddInBackground(entryName, std::string(), std::move(make), error);
}

bool ZipArchive::AddInBackground(const CString& entryName, std::string bytes,
                                 std::function<void(std::string&)> make, CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    Handle& handle = *m_handle;
    if (!handle.failure.IsEmpty()) {
        error = handle.failure;
        return false;
    }
    // Files added before this entry go in before it.
    if (!handle.pending.empty() && !Check(entryName, error))
        return false;
    if (!handle.background)
        handle.background = std::make_unique<Handle::Background>(handle.backgroundLevel);
    Handle::Background& background = *handle.background;
    if (background.threads.empty()) {
        if (make)
            make(bytes);
        if (!Check(entryName, error))
            return false;
        DeflatedEntry entry;
        if (!DeflateWhole(background.callerCompressor, reinterpret_cast<const uint8_t*>(bytes.data()),
                          bytes.size(), entry, nullptr, background.level))
            return handle.Fail(CString("The entry ") + entryName + CString(" could not be compressed."),
                               error);
        return handle.AddWhole(EntryNameOf(entryName), entry, kMethodDeflated, error);
    }
    Handle::Background::Job job;
    job.entryName = entryName;
    job.data = std::move(bytes);
    job.make = std::move(make);
    background.Add(std::move(job));
    return handle.WriteBackground(background.Ahead(), error);
}

bool ZipArchive::AddDeflated(const CString& entryName, ZipDeflater deflater, CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    if (!deflater.m_stream || !deflater.m_stream->finished || deflater.m_stream->sink) {
        error = CString("The entry ") + entryName + CString(" was not finished.");
        return false;
    }
    return Check(entryName, error) &&
           m_handle->AddWhole(EntryNameOf(entryName), deflater.m_stream->entry, kMethodDeflated, error);
}

bool ZipArchive::AddStreamed(const CString& entryName, int level,
                             const std::function<bool(ZipDeflater&, CString&)>& write, CString& error) {
    return AddStreamedEntry(entryName, level, false, write, error);
}

bool ZipArchive::AddStreamedInParallel(const CString& entryName, int level,
                                       const std::function<bool(ZipDeflater&, CString&)>& write,
                                       CString& error) {
    return AddStreamedEntry(entryName, level, true, write, error);
}

bool ZipArchive::AddStreamedEntry(const CString& entryName, int level, bool parallel,
                                  const std::function<bool(ZipDeflater&, CString&)>& write, CString& error) {
    if (!Check(entryName, error))
        return false;
    Handle& handle = *m_handle;
    if (!handle.Begin(EntryNameOf(entryName), kMethodDeflated, nullptr, error))
        return false;
    ZipDeflater::Sink sink = [&handle](const uint8_t* data, size_t size, CString& why) {
        return handle.Write(data, size, why);
    };
    ZipDeflater deflater = parallel ? ZipDeflater(level, ZipDeflater::InParallel{}, std::move(sink))
                                    : ZipDeflater(level, std::move(sink));
    ZipDeflater::Stream& s = *deflater.m_stream;
    // A failure of the caller's own fails the archive too: the entry is
    // half written. The worker is done with the archive before it hears.
    if (!write(deflater, error) || !deflater.Finish(error)) {
        s.worker.reset();
        return handle.Fail(error, error);
    }
    return handle.Finish(deflater.GetCrc(), deflater.GetSize(), error);
}

bool ZipArchive::Close(CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to close.");
        return false;
    }
    std::unique_ptr<Handle> handle = std::move(m_handle);
    if (!handle->failure.IsEmpty()) {
        error = handle->failure;
        return false;
    }
    if (!handle->WriteBackground(0, error) || !handle->AddPending(error) ||
        !handle->WriteCentralDirectory(error))
        return false;
    const int fd = handle->fd;
    handle->fd = -1;
    if (::close(fd) != 0)
        return handle->WriteFailed(errno, error);
    if (::rename(handle->workPath.c_str(), handle->path.c_str()) != 0)
        return handle->WriteFailed(errno, error);
    handle->workPath.clear();
    return true;
}

} // namespace platform
