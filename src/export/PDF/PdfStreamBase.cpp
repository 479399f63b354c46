#include "export/PDF/PdfStreamBase.h"

#include <climits>
#include <vector>

void PdfStreamBase::WriteText(const CString& text) {
    if (text.IsEmpty())
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(text.GetAt(i) & 0xFF);
    Write(bytes.data(), static_cast<int>(bytes.size()));
}

void PdfStreamBase::WriteAscii(std::string_view text) {
    while (!text.empty()) {
        const size_t piece = text.size() < static_cast<size_t>(INT_MAX) ? text.size() : INT_MAX;
        Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(piece));
        text.remove_prefix(piece);
    }
}
