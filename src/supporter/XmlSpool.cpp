#include "supporter/XmlSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ZipArchive.h"

namespace {

// Deflated text is kept in memory up to this much before it goes to the
// work file, and joined back in pieces of this size.
constexpr size_t kSpoolPiece = size_t{1} << 20;
// Read back for inflating in smaller pieces: XML deflates to a twentieth
// and less, and a piece's whole text is held at once.
constexpr size_t kReadBackPiece = size_t{1} << 16;

} // namespace

XmlSpool::XmlSpool(int level, Deflate where)
    : m_deflater(where == Deflate::Here ? std::make_unique<platform::ZipDeflater>(level)
                 : where == Deflate::InParallel
                     ? std::make_unique<platform::ZipDeflater>(level, platform::ZipDeflater::InParallel{})
                     : std::make_unique<platform::ZipDeflater>(
                           level, [this](const uint8_t* data, size_t size,
                                         CString& error) { return WriteFileBytes(data, size, error); })),
      m_xml(std::make_unique<XmlText>(m_deflater.get())) {}

XmlSpool::~XmlSpool() {
    // A deflater on a thread of its own may still write to the file.
    m_xml.reset();
    m_deflater.reset();
    if (m_file != nullptr)
        std::fclose(m_file);
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

bool XmlSpool::Open(const CString& path, CString& error) {
    if (IsOpen())
        return true;
    const std::string file = path.ToUtf8();
    m_file = file.empty() ? nullptr : std::fopen(file.c_str(), "w+b");
    if (m_file == nullptr)
        return Fail(CString("the pages could not be spooled to a work file: ") +
                        CString::FromUtf8(std::strerror(file.empty() ? ENOENT : errno)),
                    error);
    m_path = file;
    return true;
}

bool XmlSpool::Fail(const CString& why, CString& out) {
    if (m_error.IsEmpty())
        m_error = why;
    out = m_error;
    return false;
}

bool XmlSpool::WriteFileBytes(const uint8_t* data, size_t size, CString& error) {
    // Only the reason goes back: the caller's thread keeps it once it hears.
    if (m_file == nullptr) {
        error = CString("the pages have no work file to be spooled to");
        return false;
    }
    if (std::fwrite(data, 1, size, m_file) != size) {
        error = CString("the pages could not be written to the work file: ") +
                CString::FromUtf8(std::strerror(errno));
        return false;
    }
    m_inFile += size;
    return true;
}

bool XmlSpool::WritePending(CString& error) {
    if (m_pending.empty())
        return true;
    if (!WriteFileBytes(m_pending.data(), m_pending.size(), error))
        return Fail(error, error);
    m_pending.clear();
    return true;
}

bool XmlSpool::Commit(CString& error) {
    if (!m_error.IsEmpty())
        return Fail(m_error, error);
    if (m_ended)
        return Fail(CString("the spooled pages were already ended"), error);
    if (!m_xml->FlushIfFull(error))
        return Fail(error, error);
    m_deflater->TakeOutput(m_pending);
    return m_pending.size() < kSpoolPiece || WritePending(error);
}

uint64_t XmlSpool::GetTextSize() const {
    return m_ended ? m_size : m_deflater->GetSize() + m_xml->Str().size();
}

bool XmlSpool::End(CString& error) {
    if (m_ended)
        return m_error.IsEmpty() || Fail(m_error, error);
    m_ended = true;
    if (!m_error.IsEmpty())
        return Fail(m_error, error);
    if (!m_xml->Flush(error) || !m_deflater->SyncFlush(error) || !m_deflater->Wait(error))
        return Fail(error, error);
    m_deflater->TakeOutput(m_pending);
    if (!WritePending(error))
        return false;
    m_crc = m_deflater->GetCrc();
    m_size = m_deflater->GetSize();
    m_xml.reset();
    m_deflater.reset();
    m_pending.shrink_to_fit();
    if (m_file == nullptr)
        return m_inFile == 0 || Fail(CString("the pages have no work file to be spooled to"), error);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed || Fail(CString("the pages could not be written to the work file"), error);
}

bool XmlSpool::ReadFile(size_t pieceSize, const std::function<bool(const uint8_t*, size_t, CString&)>& read,
                        CString& error) {
    if (m_inFile == 0)
        return true;
    std::FILE* file = std::fopen(m_path.c_str(), "rb");
    if (file == nullptr)
        return Fail(CString("the pages could not be read back from the work file"), error);
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(m_inFile, pieceSize)));
    bool done = true;
    for (uint64_t at = 0; done && at < m_inFile;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(m_inFile - at, piece.size()));
        if (std::fread(piece.data(), 1, want, file) != want) {
            done = Fail(CString("the pages could not be read back from the work file"), error);
            break;
        }
        done = read(piece.data(), want, error) || Fail(error, error);
        at += want;
    }
    std::fclose(file);
    return done;
}

bool XmlSpool::JoinInto(XmlText& xml, CString& error) {
    if (!End(error))
        return false;
    platform::ZipDeflater* out = xml.GetDeflater();
    if (out == nullptr || !xml.Flush(error) || !out->BeginJoin(error))
        return Fail(out == nullptr ? CString("the spooled pages need a deflated part") : error, error);
    if (!ReadFile(
            kSpoolPiece,
            [out](const uint8_t* data, size_t size, CString& why) { return out->JoinBytes(data, size, why); },
            error))
        return false;
    out->EndJoin(m_crc, m_size);
    return true;
}

bool XmlSpool::ReadBack(const TextReader& read, CString& error) {
    if (!End(error))
        return false;
    platform::ZipInflater inflater;
    std::string text;
    return ReadFile(
        kReadBackPiece,
        [&](const uint8_t* data, size_t size, CString& why) {
            text.clear();
            return inflater.Inflate(data, size, text, why) && (text.empty() || read(text, why));
        },
        error);
}
