#include "script/CNode.h"

#include <algorithm>

void CNode::AddChild(std::unique_ptr<CNode> child) {
    if (!child)
        return;
    m_depth = std::max(m_depth, child->GetDepth() + 1);
    m_children.push_back(std::move(child));
}
