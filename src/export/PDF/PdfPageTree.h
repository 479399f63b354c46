#pragma once
// The pages of the file and the Pages nodes above them.

#include <memory>
#include <vector>

#include "export/PDF/PdfIndirectReference.h"

class PdfPage;

class PdfPageTree {
public:
    explicit PdfPageTree(PdfWriter* writer);
    PdfPageTree(const PdfPageTree&) = delete;
    PdfPageTree& operator=(const PdfPageTree&) = delete;

    // Puts /Parent into the page and writes it under the current page's
    // reference.
    void AddPage(std::unique_ptr<PdfPage> page);
    // Writes the Pages nodes; the top node's reference, or null without pages.
    std::unique_ptr<PdfIndirectReference> WritePageTree();
    int Size() const { return static_cast<int>(m_pages.size()); }

    static constexpr int kLeafSize = 10000000;

private:
    PdfWriter* m_writer;
    std::vector<std::unique_ptr<PdfIndirectReference>> m_pages;
    std::vector<std::unique_ptr<PdfIndirectReference>> m_parents;
    std::unique_ptr<PdfIndirectReference> m_top;
    int m_leafSize = kLeafSize;
};
