#pragma once
// The base of the PDF file writer: a document listener that owns the output
// stream, with small helpers that turn text into bytes and write them.

#include <memory>
#include <optional>
#include <vector>

#include "export/PDF/DocListener.h"
#include "export/PDF/PdfStreamBase.h"
#include "export/PDF/TextRectangle.h"

class PdfDocument;

class DocWriter : public DocListener {
public:
    DocWriter(PdfDocument* document, std::unique_ptr<PdfStreamBase> stream);
    DocWriter(const DocWriter&) = delete;
    DocWriter& operator=(const DocWriter&) = delete;

    bool Add(const Element& element) override;
    void Open() override { m_open = 1; }
    bool SetPageSize(const TextRectangle& pageSize) override;
    bool SetMargins(float left, float right, float top, float bottom) override;
    bool SetMarginMirroring(bool on) override;
    bool NewPage() override { return m_open != 0; }
    // Clears the open flag and destroys the stream. A stream that was not
    // finished with its own Close discards what it received.
    void Close() override;

    bool IsOpen() const { return m_open != 0; }
    void Pause() { m_paused = 1; }
    void Resume() { m_paused = 0; }
    bool IsPaused() const { return m_paused != 0; }
    bool GetWriterFlag() const { return m_writerFlag != 0; }
    void SetWriterFlag(bool on) { m_writerFlag = on ? 1 : 0; }

    // The low byte of every UTF-16 unit and a terminating 0; length excludes
    // it. An empty text gives no bytes and length 0.
    static std::vector<uint8_t> ToBytes(const CString& text, int& length);

    void WriteString(const CString& text);
    void WriteTabs(int n);
    void WriteStartTag(const CString& tag);
    void WriteEndTag(const CString& tag);
    void WriteEmptyTagEnd();
    void WriteAttribute(const CString& key, const CString& value);
    void WriteByte(uint8_t b);

protected:
    PdfDocument* m_document;
    std::unique_ptr<PdfStreamBase> m_stream;
    uint8_t m_open = 0;
    uint8_t m_paused = 0;
    uint8_t m_writerFlag = 1;
    std::optional<TextRectangle> m_pageSize;
};
