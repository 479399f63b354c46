#pragma once
// Lookups by value in the class library's arrays, and the copies that model
// objects make of them when they clone themselves. Copies are new objects
// owned by the caller; a null source gives null.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"

// The index of the first element equal to the text (case-sensitive, code
// unit by code unit), or -1.
int FindStringInArray(const CStringArray& array, const CString& text);
// The index of the first equal element, or -1.
int FindIntInArray(const CArray<int>& array, int value);
// The index of the first element holding the same pointer, or -1.
int FindObjectInArray(const CObArray& array, const CObject* object);

std::unique_ptr<CStringArray> CopyStringArray(const CStringArray* array);
std::unique_ptr<CArray<int>> CopyIntArray(const CArray<int>* array);
// The first n ints of the block; empty for a null block or n <= 0.
std::vector<int> CopyIntBlock(const int* block, int n);

// a blocks of b strings each.
using StringMatrix = std::vector<std::vector<CString>>;
// A copy of the first a blocks and the first b strings of each. Throws
// CInvalidArgException when the matrix holds fewer.
std::unique_ptr<StringMatrix> CopyStringMatrix(const StringMatrix* matrix, int a, int b);

// A list of string arrays in which an element may be null.
using StringArrayList = std::vector<std::unique_ptr<CStringArray>>;
// Every element copied into a new string array; a null element stays null.
std::unique_ptr<StringArrayList> CopyStringArrayList(const StringArrayList* list);

// For object lists whose holder owns the elements although the list type
// does not say so: every non-null element is destroyed through its virtual
// destructor, then the list. Nothing for null.
void DeleteObArrayWithItems(std::unique_ptr<CObArray> array);

// The find request of the preview's text search.
struct FindOptions {
    int matchCase = 0;
    int wholeWord = 0;
    int wrap = 0;
    // 1 forward ("다음"), 0 backward ("이전").
    int forward = 1;
    CString text;
    // 1 when a page is to be searched from its end.
    int fromEnd = 0;
};

// Forward, no text, every other flag 0.
void ResetFindOptions(FindOptions& options);
