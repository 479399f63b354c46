#pragma once
// A stream object: a dictionary followed by its data. All data the library
// writes is Flate-compressed once; inside an encrypted document the data
// are encrypted as they are written and /Length gives the written count.

#include <optional>

#include "export/PDF/PdfDictionary.h"

class PdfStream : public PdfDictionary {
public:
    // No data and no /Length yet.
    PdfStream();
    // The data as given; /Length = their count.
    explicit PdfStream(std::vector<uint8_t> bytes);
    void WriteTo(PdfWriter* writer, PdfStreamBase& stream) override;

    // Deflates the data once (PdfDeflater) and puts /Filter /FlateDecode.
    // A compression failure throws PdfException.
    void Compress();
    bool IsCompressed() const { return m_compressed; }
    // The bytes written between "stream" and "endstream" before encryption.
    const std::vector<uint8_t>& GetStreamData() const;
    int GetRawLength() const { return m_rawLength; }

    // zlib stream of the bytes through a compressor of its own (a writer's page
    // contents use the writer's, with the same settings and bytes);
    // PdfException when it fails.
    static std::vector<uint8_t> Deflate(const uint8_t* bytes, size_t count);

protected:
    // Data that are already in their final compressed form.
    void SetCompressedData(std::vector<uint8_t> data);
    // The compressed data moved out, storage and all; the stream is left
    // without data and must not be written again.
    std::vector<uint8_t> TakeCompressedData();
    void SetData(std::vector<uint8_t> data);

private:
    bool m_compressed = false;
    std::optional<std::vector<uint8_t>> m_compressedData;
    int m_rawLength = 0;
};
