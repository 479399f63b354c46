#include "platform/ZipArchive.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {

CString ZipErrorText(zip_error_t* error) {
    return CString::FromUtf8(zip_error_strerror(error));
}

CString ArchiveErrorText(zip_t* archive) {
    return CString::FromUtf8(zip_strerror(archive));
}

std::string EntryNameOf(const CString& name) {
    CString slashed = name;
    slashed.Replace(u'\\', u'/');
    return slashed.ToUtf8();
}

// Deflated bytes handed to libzip with their size and CRC, so it stores
// them as they are instead of compressing them again.
struct DeflatedEntry {
    std::vector<uint8_t> bytes;
    zip_uint64_t size = 0;
    uLong crc = 0;
    size_t read = 0;
    zip_error_t error{};
};

zip_int64_t ReadDeflatedEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* entry = static_cast<DeflatedEntry*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        entry->read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t n = std::min(static_cast<size_t>(length), entry->bytes.size() - entry->read);
        if (n > 0)
            std::memcpy(data, entry->bytes.data() + entry->read, n);
        entry->read += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = entry->size;
        st->comp_size = entry->bytes.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = static_cast<zip_uint32_t>(entry->crc);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&entry->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// An entry held whole is deflated in one call by libdeflate: at its level 9
// the packages' XML comes out about 15 % smaller than zlib's level 6 made it,
// in about the same time (level 7 was a little faster but made a 290 KB
// slide larger). A file larger than this is left to zlib's streaming, so that
// it is never held whole.
constexpr int kWholeLevel = 9;
constexpr off_t kWholeFileLimit = off_t{64} << 20;

// Replaces `entry`'s bytes with the raw deflate stream of `data`; false when
// the compressor could not be made.
bool DeflateWhole(libdeflate_compressor*& compressor, const uint8_t* data, size_t size,
                  DeflatedEntry& entry) {
    if (!compressor)
        compressor = libdeflate_alloc_compressor(kWholeLevel);
    if (!compressor)
        return false;
    static const uint8_t kNoInput = 0;
    const uint8_t* in = size > 0 ? data : &kNoInput;
    entry.bytes.resize(libdeflate_deflate_compress_bound(compressor, size));
    const size_t written =
        libdeflate_deflate_compress(compressor, in, size, entry.bytes.data(), entry.bytes.size());
    if (written == 0)
        return false;
    entry.bytes.resize(written);
    entry.bytes.shrink_to_fit();
    entry.size = size;
    entry.crc = libdeflate_crc32(0, in, size);
    return true;
}

// A file deflated whole when the archive reads it, and let go when the
// archive has copied it: one such file is held at a time.
struct WholeFileEntry {
    std::string path;
    libdeflate_compressor** compressor = nullptr;
    DeflatedEntry entry;
    bool loaded = false;

    bool Load() {
        if (loaded)
            return true;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            zip_error_set(&entry.error, ZIP_ER_OPEN, errno);
            return false;
        }
        std::vector<uint8_t> data;
        uint8_t chunk[1 << 16];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            data.insert(data.end(), chunk, chunk + got);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) {
            zip_error_set(&entry.error, ZIP_ER_READ, EIO);
            return false;
        }
        if (!DeflateWhole(*compressor, data.data(), data.size(), entry)) {
            zip_error_set(&entry.error, ZIP_ER_MEMORY, 0);
            return false;
        }
        loaded = true;
        return true;
    }
};

zip_int64_t ReadWholeFileEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* file = static_cast<WholeFileEntry*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_STAT:
        if (!file->Load())
            return -1;
        break;
    case ZIP_SOURCE_CLOSE:
        file->entry.bytes = std::vector<uint8_t>();
        file->loaded = false;
        return 0;
    default:
        break;
    }
    return ReadDeflatedEntry(&file->entry, data, length, command);
}

} // namespace

struct ZipDeflater::Stream {
    z_stream z{};
    bool open = false;
    bool finished = false;
    DeflatedEntry entry;

    Stream() {
        zip_error_init(&entry.error);
        entry.crc = crc32(0, nullptr, 0);
    }
    ~Stream() {
        if (open)
            deflateEnd(&z);
        zip_error_fini(&entry.error);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Deflates what zlib still holds with `flush`, taking no more input.
    bool Flush(int flush, CString& error) {
        z.next_in = nullptr;
        z.avail_in = 0;
        return Run(flush, error);
    }

    // Deflates the pending input with `flush`, growing the output as needed.
    bool Run(int flush, CString& error) {
        for (;;) {
            std::vector<uint8_t>& out = entry.bytes;
            const size_t used = out.size() - z.avail_out;
            if (z.avail_out == 0) {
                out.resize(std::max<size_t>(out.size() * 2, 1 << 16));
                z.next_out = out.data() + used;
                z.avail_out = static_cast<uInt>(out.size() - used);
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

ZipDeflater::~ZipDeflater() = default;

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
    const auto* bytes = static_cast<const Bytef*>(data);
    s.entry.size += size;
    // zlib counts in 32 bits: a larger piece goes in several steps.
    while (size > 0) {
        const auto piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        s.entry.crc = crc32(s.entry.crc, bytes, piece);
        s.z.next_in = const_cast<Bytef*>(bytes);
        s.z.avail_in = piece;
        if (!s.Run(Z_NO_FLUSH, error))
            return false;
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool ZipDeflater::Finish(CString& error) {
    if (!IsOpen(error))
        return false;
    Stream& s = *m_stream;
    if (!s.Flush(Z_FINISH, error))
        return false;
    s.entry.bytes.resize(s.entry.bytes.size() - s.z.avail_out);
    s.entry.bytes.shrink_to_fit();
    s.z.avail_out = 0;
    s.finished = true;
    deflateEnd(&s.z);
    s.open = false;
    return true;
}

bool ZipDeflater::SyncFlush(CString& error) {
    return IsOpen(error) && m_stream->Flush(Z_SYNC_FLUSH, error);
}

void ZipDeflater::TakeOutput(std::vector<uint8_t>& out) {
    if (!m_stream || m_stream->finished)
        return;
    std::vector<uint8_t>& bytes = m_stream->entry.bytes;
    const size_t used = bytes.size() - m_stream->z.avail_out;
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
    m_stream->z.next_out = bytes.data();
    m_stream->z.avail_out = static_cast<uInt>(bytes.size());
}

uint32_t ZipDeflater::GetCrc() const {
    return m_stream ? static_cast<uint32_t>(m_stream->entry.crc) : 0;
}

uint64_t ZipDeflater::GetSize() const {
    return m_stream ? m_stream->entry.size : 0;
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
    s.entry.crc = crc32_combine(s.entry.crc, crc, static_cast<z_off_t>(size));
    s.entry.size += size;
    // The joined bytes are not in the compressor's window: nothing after
    // them may refer back past them.
    deflateReset(&s.z);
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

struct ZipArchive::Handle {
    zip_t* archive = nullptr;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers;
    // Deflaters whose bytes the archive reads when it is closed.
    std::vector<std::unique_ptr<ZipDeflater::Stream>> deflated;
    // Entries deflated whole, and files deflated whole when they are read.
    std::vector<std::unique_ptr<DeflatedEntry>> whole;
    std::vector<std::unique_ptr<WholeFileEntry>> wholeFiles;
    libdeflate_compressor* compressor = nullptr;

    Handle() = default;
    ~Handle() {
        for (auto& entry : whole)
            zip_error_fini(&entry->error);
        for (auto& file : wholeFiles)
            zip_error_fini(&file->entry.error);
        libdeflate_free_compressor(compressor);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
    if (m_handle && m_handle->archive)
        zip_discard(m_handle->archive);
}

bool ZipArchive::IsOpen() const {
    return m_handle && m_handle->archive;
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
    // The archive is written only when it is closed, into a work file beside
    // it: a folder that is missing or closed to us is reported now.
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(folder.c_str(), W_OK | X_OK) != 0) {
        error = CString("The archive ") + path + CString(" could not be created: ") +
                CString::FromUtf8(std::strerror(errno ? errno : ENOTDIR));
        return false;
    }
    int code = 0;
    zip_t* archive = zip_open(native.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = CString("The archive ") + path + CString(" could not be created: ") + ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    m_handle = std::make_unique<Handle>();
    m_handle->archive = archive;
    m_path = path;
    return true;
}

bool ZipArchive::AddSource(const CString& entryName, void* sourcePointer, ZipStorage storage,
                           CString& error) {
    auto* source = static_cast<zip_source_t*>(sourcePointer);
    zip_t* archive = m_handle->archive;
    if (!source) {
        error = CString("The entry ") + entryName + CString(" could not be prepared: ") +
                ArchiveErrorText(archive);
        return false;
    }
    const std::string name = EntryNameOf(entryName);
    const zip_int64_t index =
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        error = CString("The entry ") + entryName + CString(" could not be added to ") + m_path +
                CString(": ") + ArchiveErrorText(archive);
        zip_source_free(source);
        return false;
    }
    const zip_int32_t method = storage == ZipStorage::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // zlib's usual level: the largest worksheets compress several times
    // faster than at the highest level, for a few per cent more bytes.
    const zip_uint32_t level = storage == ZipStorage::Stored ? 0 : 6;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, level) != 0) {
        error = CString("The compression of entry ") + entryName + CString(" could not be set: ") +
                ArchiveErrorText(archive);
        return false;
    }
    return true;
}

bool ZipArchive::AddFile(const CString& entryName, const CString& sourcePath, ZipStorage storage,
                         CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    const std::string native = sourcePath.ToUtf8();
    // The file's data is read when the archive is closed; one that cannot
    // be read is reported now.
    struct stat st {};
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(native.c_str(), R_OK) != 0) {
        error = CString("The file ") + sourcePath + CString(" could not be read for the archive: ") +
                CString::FromUtf8(std::strerror(errno ? errno : EINVAL));
        return false;
    }
    if (storage == ZipStorage::Deflated && st.st_size <= kWholeFileLimit) {
        auto file = std::make_unique<WholeFileEntry>();
        file->path = native;
        file->compressor = &m_handle->compressor;
        zip_error_init(&file->entry.error);
        m_handle->wholeFiles.push_back(std::move(file));
        return AddSource(
            entryName,
            zip_source_function(m_handle->archive, ReadWholeFileEntry, m_handle->wholeFiles.back().get()),
            ZipStorage::Deflated, error);
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_file_create(native.c_str(), 0, -1, &zipError);
    if (!source) {
        error = CString("The file ") + sourcePath + CString(" could not be read for the archive: ") +
                ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    zip_error_fini(&zipError);
    return AddSource(entryName, source, storage, error);
}

bool ZipArchive::AddBytes(const CString& entryName, std::vector<uint8_t> bytes, ZipStorage storage,
                          CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    if (storage == ZipStorage::Deflated) {
        auto entry = std::make_unique<DeflatedEntry>();
        zip_error_init(&entry->error);
        m_handle->whole.push_back(std::move(entry));
        if (!DeflateWhole(m_handle->compressor, bytes.data(), bytes.size(), *m_handle->whole.back())) {
            error = CString("The entry ") + entryName + CString(" could not be compressed.");
            return false;
        }
        return AddSource(
            entryName,
            zip_source_function(m_handle->archive, ReadDeflatedEntry, m_handle->whole.back().get()),
            ZipStorage::Deflated, error);
    }
    m_handle->buffers.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
    const std::vector<uint8_t>& kept = *m_handle->buffers.back();
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(kept.empty() ? nullptr : kept.data(), kept.size(), 0, &zipError);
    if (!source) {
        error =
            CString("The entry ") + entryName + CString(" could not be prepared: ") + ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    zip_error_fini(&zipError);
    return AddSource(entryName, source, storage, error);
}

bool ZipArchive::AddDeflated(const CString& entryName, ZipDeflater deflater, CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to add ") + entryName + CString(" to.");
        return false;
    }
    if (!deflater.m_stream || !deflater.m_stream->finished) {
        error = CString("The entry ") + entryName + CString(" was not finished.");
        return false;
    }
    m_handle->deflated.push_back(std::move(deflater.m_stream));
    return AddSource(
        entryName,
        zip_source_function(m_handle->archive, ReadDeflatedEntry, &m_handle->deflated.back()->entry),
        ZipStorage::Deflated, error);
}

bool ZipArchive::Close(CString& error) {
    if (!IsOpen()) {
        error = CString("No archive is open to close.");
        return false;
    }
    zip_t* archive = m_handle->archive;
    if (zip_close(archive) != 0) {
        error =
            CString("The archive ") + m_path + CString(" could not be written: ") + ArchiveErrorText(archive);
        zip_discard(archive);
        m_handle.reset();
        return false;
    }
    m_handle.reset();
    return true;
}

} // namespace platform
