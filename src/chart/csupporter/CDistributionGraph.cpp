#include "chart/csupporter/CDistributionGraph.h"

#include "platform/Exceptions.h"

CDistributionGraph::~CDistributionGraph() = default;

size_t CDistributionGraph::CheckedIndex(int index) const {
    if (index < 0 || index >= GetParameterCount() || index >= kMaxParameters)
        throw CInvalidArgException();
    return static_cast<size_t>(index);
}

CString CDistributionGraph::GetParameterText(int index) const {
    return m_texts[CheckedIndex(index)];
}

void CDistributionGraph::SetParameterText(int index, CString text) {
    m_texts[CheckedIndex(index)] = std::move(text);
}

CString CDistributionGraph::GetParameterDefault(int index) const {
    return CString(ParameterDefaults()[CheckedIndex(index)]);
}

double CDistributionGraph::GetParameterValue(int index) const {
    return m_values[CheckedIndex(index)];
}

void CDistributionGraph::SetParameterValue(int index, double value) {
    m_values[CheckedIndex(index)] = value;
}

std::span<const char* const> CProbDensityGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"6.30634", "937.336", "874.194", "171.501"};
    return kDefaults;
}

std::span<const char* const> CWeibullCurveGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"6.30634", "937.336"};
    return kDefaults;
}

std::span<const char* const> CExtremeValueDistGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"5377.2692", "13462.7"};
    return kDefaults;
}

std::span<const char* const> CExponentialDistGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"7076.34"};
    return kDefaults;
}
