#pragma once
// The text export's file and device. Items drawn onto the device paint
// nothing: text and data items hand it their text with its box, and at the
// end of each page it writes the page's texts as lines, one line per
// vertical position, the texts of a line ordered by horizontal position and
// separated by a TAB, or by a comma for a ".csv" file. Measuring goes to the
// reference device, so lines and pages break as on the screen. The file is
// UTF-16 little-endian with a byte-order mark, and it replaces an existing
// one only when the whole export was written.

#include <map>
#include <memory>
#include <string>

#include "export/TextCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/AtomicFileWriter.h"

class TextWriter;

class TextPageCDC final : public TextCDC {
public:
    TextPageCDC(TextWriter& writer, CDC* reference) : TextCDC(reference), m_writer(writer) {}

    void AddTextItem(double x, double y, double width, double height, const CString& text) override;
    // The text as the item holds it, without layout; a placeholder box is
    // left out.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry&) const override { return TextEntryLayout::None; }
    void AddTextEntry(const PageTextEntry& entry) override;
    // Writes the page's lines and forgets them; a page without texts writes
    // nothing.
    void FlushPage();

private:
    TextWriter& m_writer;
    // Row (y) to column (x) to text; a later text in the same cell wins.
    std::map<int, std::map<int, CString>> m_rows;
    int m_maxColumns = 0;
};

class TextWriter {
public:
    // `extension` (".txt", ".csv", ...) chooses the separator.
    TextWriter(CDC* reference, const CString& option, const CString& extension);

    // Starts the file (its byte-order mark); false with the reason when it
    // cannot be created.
    bool Open(const CString& path, CString& error);
    // The same for `name` inside the open folder `folderFd` (the folder of
    // a confined export target); `path` names the file in messages.
    bool Open(int folderFd, const std::string& name, const CString& path, CString& error);
    std::unique_ptr<TextPageCDC> CreateDC();
    void StartPage(TextPageCDC&) {}
    void EndPage(TextPageCDC& dc) { dc.FlushPage(); }
    // Puts the file in place; false with the reason when it could not be
    // written whole (the earlier file, if any, stays).
    bool Close(CString& error);

    bool IsCsv() const;
    // Appends text, as UTF-16 little-endian.
    void Write(const std::u16string& text);

private:
    CDC* m_reference;
    CString m_option;
    CString m_extension;
    CString m_path;
    platform::AtomicFileWriter m_file;

    bool Started(int err, CString& error);
};
