#include "export/PDF/PdfPageTree.h"

#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfObjectWriter.h"
#include "export/PDF/PdfPage.h"
#include "export/PDF/PdfWriter.h"

PdfPageTree::PdfPageTree(PdfWriter* writer) : m_writer(writer) {}

void PdfPageTree::AddPage(std::unique_ptr<PdfPage> page) {
    if (m_pages.size() % static_cast<size_t>(m_leafSize) == 0)
        m_parents.push_back(m_writer->NewReference());
    page->Put("Parent", m_parents.back()->Clone());
    PdfIndirectReference* current = m_writer->GetCurrentPage();
    std::unique_ptr<PdfIndirectReference> reference = current->Copy();
    // The dictionary is not needed after writing: only its reference is kept.
    m_writer->AddToBody(std::move(page), current->GetNumber());
    m_pages.push_back(std::move(reference));
}

std::unique_ptr<PdfIndirectReference> PdfPageTree::WritePageTree() {
    if (m_pages.empty())
        return nullptr;
    struct Node {
        const PdfIndirectReference* reference;
        int64_t count;
    };
    std::vector<Node> kids;
    for (const auto& page : m_pages)
        kids.push_back(Node{page.get(), 1});
    // Level by level: the lowest level's parents were reserved as pages came.
    std::vector<std::unique_ptr<PdfIndirectReference>> parents = std::move(m_parents);
    std::vector<std::unique_ptr<PdfIndirectReference>> keep;
    const size_t leaf = static_cast<size_t>(m_leafSize);
    for (;;) {
        const size_t groups = (kids.size() + leaf - 1) / leaf;
        std::vector<std::unique_ptr<PdfIndirectReference>> upper;
        if (groups > 1)
            for (size_t u = 0; u < (groups + leaf - 1) / leaf; ++u)
                upper.push_back(m_writer->NewReference());
        std::vector<Node> nodes;
        for (size_t g = 0; g < groups; ++g) {
            auto node = std::make_unique<PdfDictionary>("Pages");
            auto array = std::make_unique<PdfArray>();
            int64_t count = 0;
            for (size_t k = g * leaf; k < kids.size() && k < (g + 1) * leaf; ++k) {
                array->Add(kids[k].reference->Clone());
                count += kids[k].count;
            }
            node->Put("Count", std::make_unique<PdfNumber>(static_cast<int>(count)));
            node->Put("Kids", std::move(array));
            if (groups > 1)
                node->Put("Parent", upper[g / leaf]->Clone());
            m_writer->AddToBody(std::move(node), parents[g]->GetNumber());
            nodes.push_back(Node{parents[g].get(), count});
        }
        if (groups == 1) {
            m_top = parents[0]->Copy();
            return m_top->Copy();
        }
        for (auto& p : parents)
            keep.push_back(std::move(p));
        kids = std::move(nodes);
        parents = std::move(upper);
    }
}
