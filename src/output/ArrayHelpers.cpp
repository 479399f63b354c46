#include "output/ArrayHelpers.h"

#include <algorithm>

#include "platform/Exceptions.h"

int FindStringInArray(const CStringArray& array, const CString& text) {
    for (int i = 0; i < array.GetSize(); ++i) {
        if (array[static_cast<size_t>(i)] == text)
            return i;
    }
    return -1;
}

int FindIntInArray(const CArray<int>& array, int value) {
    for (int i = 0; i < array.GetSize(); ++i) {
        if (array[static_cast<size_t>(i)] == value)
            return i;
    }
    return -1;
}

int FindObjectInArray(const CObArray& array, const CObject* object) {
    for (int i = 0; i < array.GetSize(); ++i) {
        if (array[static_cast<size_t>(i)] == object)
            return i;
    }
    return -1;
}

std::unique_ptr<CStringArray> CopyStringArray(const CStringArray* array) {
    if (array == nullptr)
        return nullptr;
    return std::make_unique<CStringArray>(*array);
}

std::unique_ptr<CArray<int>> CopyIntArray(const CArray<int>* array) {
    if (array == nullptr)
        return nullptr;
    return std::make_unique<CArray<int>>(*array);
}

std::vector<int> CopyIntBlock(const int* block, int n) {
    if (block == nullptr || n <= 0)
        return {};
    return std::vector<int>(block, block + n);
}

std::unique_ptr<StringMatrix> CopyStringMatrix(const StringMatrix* matrix, int a, int b) {
    if (matrix == nullptr)
        return nullptr;
    a = std::max(a, 0);
    b = std::max(b, 0);
    if (static_cast<size_t>(a) > matrix->size())
        throw CInvalidArgException();
    auto copy = std::make_unique<StringMatrix>();
    copy->reserve(static_cast<size_t>(a));
    for (int i = 0; i < a; ++i) {
        const std::vector<CString>& block = (*matrix)[static_cast<size_t>(i)];
        if (static_cast<size_t>(b) > block.size())
            throw CInvalidArgException();
        copy->emplace_back(block.begin(), block.begin() + b);
    }
    return copy;
}

std::unique_ptr<StringArrayList> CopyStringArrayList(const StringArrayList* list) {
    if (list == nullptr)
        return nullptr;
    auto copy = std::make_unique<StringArrayList>();
    copy->reserve(list->size());
    for (const auto& element : *list)
        copy->push_back(element ? std::make_unique<CStringArray>(*element) : nullptr);
    return copy;
}

void DeleteObArrayWithItems(std::unique_ptr<CObArray> array) {
    if (!array)
        return;
    for (CObject* element : *array)
        delete element;
    array->clear();
}

void ResetFindOptions(FindOptions& options) {
    options.matchCase = 0;
    options.wholeWord = 0;
    options.wrap = 0;
    options.forward = 1;
    options.text.Empty();
    options.fromEnd = 0;
}
