// Feeds arbitrary HTML fragments and style sheets through the HTML text
// engine: the first byte splits the input into a style sheet and a
// fragment (UTF-8); the sheet is parsed on its own and as the fragment's
// style block, the fragment tokenized and laid out in a small box.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "html/HtmlDomTokenizer.h"
#include "html/HtmlStyleSheet.h"
#include "html/HtmlTextRenderer.h"
#include "platform/CDC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = std::min<size_t>(data[0], input.size());
    const CString css = CString::FromUtf8(input.substr(0, split));
    const CString fragment = CString::FromUtf8(input.substr(split));

    HtmlStyleSheet sheet(css, true);
    sheet.ParseText(css);

    const CString html = CString(u"<style>") + css + CString(u"</style>") + fragment;
    HtmlDomTokenizer tokenizer;
    const HtmlTokenList tokens = tokenizer.Tokenize(html);
    if (tokens.kinds.size() != tokens.payloads.size() || tokens.kinds.size() != tokens.names.size())
        __builtin_trap();

    CDC dc;
    HtmlTextRenderer renderer;
    HtmlRenderRequest request;
    request.text = html;
    request.width = 120 + (data[0] % 64);
    request.height = 200;
    request.fontName = CString(u"Arial");
    request.fontSize = 10;
    renderer.RenderHtmlText(&dc, request);
    for (const HtmlTextRun& run : renderer.GetRuns())
        if (run.tablePlaceholder &&
            (run.tableIndex < 0 || run.tableIndex >= static_cast<int>(renderer.GetTables().size())))
            __builtin_trap();
    return 0;
}
