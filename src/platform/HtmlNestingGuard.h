#pragma once
// Bounds how deeply a hostile HTML text can make the parser nest before
// the parser sees it. The parser checks the scope of the open elements at
// most tags, so its time grows with the square of the nesting; a text of a
// few megabytes of nested elements would hold the run for minutes where
// nothing can stop it.
//
// The guard reads the text as the parser's tokenizer does (tags with their
// attributes, comments, the raw text of script, style, textarea and their
// kind) and follows the open elements as the tree builder would, erring on
// the deep side: an end tag closes only what the builder surely closes, and
// formatting elements the builder may reopen stay counted. Elements that
// open past kMaxNesting lose their tags (their text stays), as elements
// past the document model's own depth keep only their text anyway. A text
// that never nests that deep is handed on byte for byte.
//
// Elements of SVG and MathML are read as HTML elements of their own name:
// the layout draws only their text, and their content is then tokenized as
// the guard reads it.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class HtmlNestingGuard {
public:
    static constexpr size_t kMaxNesting = 512;

    // True, with `limited` the text with the tags past `maxNesting` left
    // out (and foreign element names renamed), when the text must change;
    // false when it can be parsed as it is.
    static bool TryLimit(std::string_view text, std::string& limited, size_t maxNesting = kMaxNesting);
    // The deepest nesting the guard counted in `text` (what the parser
    // would reach, or more); for the tests.
    static size_t DeepestNesting(std::string_view text);
};

} // namespace platform
