#pragma once
// The picture a data cell names, for the image and data items.

#include <memory>

#include "platform/CString.h"

class CPictureStore;
class CxImage;

// The picture of a cell value: a name of the store (a file it wrote, a
// "BASE64_" text or escaped bytes, the latter two written to a file of
// their own first), a web address, or a byte offset into the store's blob
// work file (the picture read from there is written to a file of the store
// under the cell's value). Null for every failure; a file entry outside the
// store's folder is never read.
std::unique_ptr<CxImage> LoadPictureValue(CPictureStore& pictures, const CString& value);
