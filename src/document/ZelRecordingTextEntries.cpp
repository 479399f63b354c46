/*
 * Sorts text entries for recording: picture frames are dropped, markup becomes a note and the rest
 * become text items.
 */
#include "document/ZelRecordingCDC.h"

TextEntryLayout ZelRecordingCDC::GetTextEntryLayout(const PageTextEntry& entry) const {
    // Markup wins even when asBound is set.
    if (entry.markup)
        return TextEntryLayout::Markup;
    return entry.asBound ? TextEntryLayout::None : TextEntryLayout::Text;
}

void ZelRecordingCDC::AddTextEntry(const PageTextEntry& entry) {
    // The picture is recorded with its frame.
    if (entry.pictureFrame)
        return;
    if (entry.markup) {
        AppendNote(entry.lines);
        return;
    }
    AddTextItem(entry.item, TextEntrySource(entry));
}
