#include "export/PDF/PdfStream.h"

#include <climits>

#include "export/PDF/PdfDeflater.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfSecurityHandler.h"
#include "export/PDF/PdfStreamBase.h"
#include "export/PDF/PdfWriter.h"

PdfStream::PdfStream() : PdfDictionary(PdfObjectType::Stream) {}

PdfStream::PdfStream(std::vector<uint8_t> bytes) : PdfStream() {
    SetData(std::move(bytes));
}

void PdfStream::SetData(std::vector<uint8_t> data) {
    if (data.size() >= static_cast<size_t>(INT_MAX))
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    m_rawLength = static_cast<int>(data.size());
    m_bytes = std::move(data);
    m_compressedData.reset();
    m_compressed = false;
    Put("Length", std::make_unique<PdfNumber>(m_rawLength));
}

void PdfStream::SetCompressedData(std::vector<uint8_t> data) {
    if (data.size() >= static_cast<size_t>(INT_MAX))
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    const int length = static_cast<int>(data.size());
    m_compressedData = std::move(data);
    m_compressed = true;
    Put("Length", std::make_unique<PdfNumber>(length));
    Put("Filter", std::make_unique<PdfName>("FlateDecode"));
}

std::vector<uint8_t> PdfStream::TakeCompressedData() {
    std::vector<uint8_t> data = m_compressedData ? std::move(*m_compressedData) : std::vector<uint8_t>();
    m_compressedData.reset();
    return data;
}

std::vector<uint8_t> PdfStream::Deflate(const uint8_t* bytes, size_t count) {
    PdfDeflater deflater;
    std::vector<uint8_t> block;
    deflater.Deflate(bytes, count, block);
    return block;
}

void PdfStream::Compress() {
    if (m_compressed)
        return;
    SetCompressedData(Deflate(m_bytes.data(), m_bytes.size()));
}

const std::vector<uint8_t>& PdfStream::GetStreamData() const {
    return m_compressedData ? *m_compressedData : m_bytes;
}

void PdfStream::WriteTo(PdfWriter* writer, PdfStreamBase& stream) {
    PdfSecurityHandler* handler = writer != nullptr ? writer->GetSecurityHandler() : nullptr;
    const std::vector<uint8_t>& data = GetStreamData();
    std::vector<uint8_t> encrypted;
    if (handler != nullptr)
        encrypted = handler->EncryptBytes(data.data(), data.size());
    const std::vector<uint8_t>& out = handler != nullptr ? encrypted : data;
    if (out.size() >= static_cast<size_t>(INT_MAX))
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    // The count of the bytes really written (AES adds an IV and padding).
    PdfNumber* length = dynamic_cast<PdfNumber*>(Get("Length"));
    if (length == nullptr || length->IntValue() != static_cast<int>(out.size()))
        Put("Length", std::make_unique<PdfNumber>(static_cast<int>(out.size())));
    WriteDictionary(writer, stream);
    stream.WriteAscii("stream\n");
    stream.Write(out.data(), static_cast<int>(out.size()));
    stream.WriteAscii("\nendstream");
}
