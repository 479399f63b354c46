#pragma once
// Which text the system's drawing shapes before it measures or writes it.

namespace platform {

// Arabic joins its letters and reads right to left: GDI shapes and orders
// such text when it writes it, so it goes through Qt's text engine with the
// very font file the font resolved to (no other font is merged in). Only
// such text measures other than the sum of its characters' advances.
bool NeedsShaping(const char16_t* text, int count);

} // namespace platform
