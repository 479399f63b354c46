/*
 * Hands each request for text, bytes or a reference move to the root of the item tree, which
 * passes it down through its operands. Without a tree, text and bytes come out empty and moves do
 * nothing.
 */
#include "export/XLS/ItemTreeFormula.h"

#include "export/XLS/Token.h"

CString ItemTreeFormula::GetFormula() const {
    CString text;
    if (m_root != nullptr) {
        m_root->WriteText(text);
    }
    return text;
}

std::vector<uint8_t> ItemTreeFormula::GetBytes() const {
    if (m_root == nullptr) {
        return {};
    }
    std::vector<uint8_t> bytes = m_root->GetBytes();
    // Asked after the root has written its bytes, because a range operator marks itself and its
    // parents volatile while writing. Asked earlier, a first call would leave out the four-byte
    // attribute that has to lead the tokens.
    if (m_root->IsVolatile()) {
        bytes.insert(bytes.begin(), {Token::tAttr.Code(), 0x01, 0x00, 0x00});
    }
    return bytes;
}

void ItemTreeFormula::AdjustRelativeCellReferences(int columnOffset, int rowOffset) {
    if (m_root != nullptr) {
        m_root->ShiftRelativeReferences(columnOffset, rowOffset);
    }
}
void ItemTreeFormula::ColumnInserted(int sheetIndex, int column, bool currentSheet) {
    if (m_root != nullptr) {
        m_root->OnColumnInserted(sheetIndex, column, currentSheet);
    }
}
void ItemTreeFormula::ColumnRemoved(int sheetIndex, int column, bool currentSheet) {
    if (m_root != nullptr) {
        m_root->OnColumnRemoved(sheetIndex, column, currentSheet);
    }
}
void ItemTreeFormula::RowInserted(int sheetIndex, int row, bool currentSheet) {
    if (m_root != nullptr) {
        m_root->OnRowInserted(sheetIndex, row, currentSheet);
    }
}
void ItemTreeFormula::RowRemoved(int sheetIndex, int row, bool currentSheet) {
    if (m_root != nullptr) {
        m_root->OnRowRemoved(sheetIndex, row, currentSheet);
    }
}
