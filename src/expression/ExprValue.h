#pragma once
// The values an evaluation works on. Every value is a text to the language,
// but most values of a detail row are numbers that only ever meet other
// numbers, and most texts are literals of the tree. A value therefore keeps
// whichever form it was made in: a text of its own, a text it borrows from
// the tree, or an operator's number whose text is written only when someone
// reads it. The cells are reused from one evaluation to the next, with the
// buffers of their texts, so that evaluating a tree for a row allocates
// nothing beyond what the owner's answers bring.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/CString.h"

struct ExprValue {
    enum class Form : uint8_t { Owned, Borrowed, Number };
    enum class Reading : uint8_t { Unknown, Number, NotNumber };

    int kind = 0;
    Form form = Form::Owned;
    // Whether the text reads as a number, once someone asked.
    Reading reading = Reading::Unknown;
    // Form::Borrowed: a text that outlives the evaluation (a tree's literal).
    const CString* borrowed = nullptr;
    // The text's reading as a number, when reading is Reading::Number.
    double number = 0;
    // Form::Number: the operator's result, which the text is written from.
    double raw = 0;
    // Form::Owned: the text itself (its buffer is kept between uses).
    CString owned;
};

// Writes the text of an operator's number into the value's own text.
void WriteValueNumber(ExprValue& value);
// Works out whether the value's text reads as a number.
void ReadValueText(ExprValue& value);

// The text of a value, written now when it was an operator's number.
inline const CString& ValueText(ExprValue& value) {
    if (value.form == ExprValue::Form::Borrowed) {
        return *value.borrowed;
    }
    if (value.form == ExprValue::Form::Number) {
        WriteValueNumber(value);
    }
    return value.owned;
}
// The value's own text, to change in place; the reading is forgotten.
CString& OwnValueText(ExprValue& value);
// Whether the value's text reads as a number (the whole text, leading blanks
// allowed), and the number.
inline bool ValueNumber(ExprValue& value, double& number) {
    if (value.reading == ExprValue::Reading::Unknown) {
        ReadValueText(value);
    }
    number = value.number;
    return value.reading == ExprValue::Reading::Number;
}

// The cells of the evaluations running on this thread. An evaluation that
// starts while another one waits for an owner's answer (an aggregate
// evaluating its argument row by row) takes the cells above every cell the
// waiting one has used, popped ones included, so that the texts the waiting
// one handed to the owner stay as they are. Cells never move.
class ExprValueStack {
public:
    // Opens an evaluation's frame on this thread's cells.
    ExprValueStack();
    // Closes the frame: its cells go back for the next evaluation.
    ~ExprValueStack();
    ExprValueStack(const ExprValueStack&) = delete;
    ExprValueStack& operator=(const ExprValueStack&) = delete;

    // A cell on top, holding whatever it last held: the caller sets every
    // field it needs (see the Push helpers).
    ExprValue& PushCell() {
        if (m_top == m_cells.allocated) {
            Grow();
        }
        ExprValue& cell = Cell(m_top++);
        if (m_top > m_cells.inUse) {
            m_cells.inUse = m_top;
        }
        return cell;
    }
    // Pushes a text the caller writes into the returned cell's owned text.
    ExprValue& PushOwned(int kind) {
        ExprValue& cell = PushCell();
        cell.kind = kind;
        cell.form = ExprValue::Form::Owned;
        cell.reading = ExprValue::Reading::Unknown;
        return cell;
    }
    void PushText(int kind, CString&& text) { PushOwned(kind).owned = std::move(text); }
    // A text that outlives the evaluation.
    ExprValue& PushBorrowed(int kind, const CString& text) {
        ExprValue& cell = PushCell();
        cell.kind = kind;
        cell.form = ExprValue::Form::Borrowed;
        cell.reading = ExprValue::Reading::Unknown;
        cell.borrowed = &text;
        return cell;
    }
    // An operator's number: written as "%d" when it is a whole 32-bit
    // value, else with twelve decimals.
    void PushOperatorNumber(double value);

    // The top value, taken off; throws when the frame has none left.
    ExprValue& Pop() {
        if (m_top == m_base) {
            ThrowEmpty();
        }
        return Cell(--m_top);
    }
    // The top value, left in place; throws when the frame has none.
    ExprValue& Top() {
        if (m_top == m_base) {
            ThrowEmpty();
        }
        return Cell(m_top - 1);
    }
    // Takes count values off at once; throws when there are fewer. The
    // lowest of them is At(Size()) afterwards.
    void Drop(int count);
    // Pushes back the popped cell at index (at or above Size()) as the new
    // top, moving it down over the cells popped below it.
    void PushPopped(size_t index);

    size_t Size() const { return m_top - m_base; }
    ExprValue& At(size_t index) { return Cell(m_base + index); }

private:
    static constexpr size_t kChunkShift = 6;
    static constexpr size_t kChunkSize = size_t{1} << kChunkShift;

    struct Cells {
        std::vector<std::unique_ptr<ExprValue[]>> chunks;
        size_t allocated = 0;
        // Cells below this index belong to evaluations still running.
        size_t inUse = 0;
    };
    static Cells& ThreadCells();
    ExprValue& Cell(size_t index) { return m_cells.chunks[index >> kChunkShift][index & (kChunkSize - 1)]; }
    // Adds a chunk of cells.
    void Grow();
    [[noreturn]] static void ThrowEmpty();

    Cells& m_cells;
    size_t m_base;
    size_t m_top;
};

// True for a finite value without a fraction. Such a value is written as a
// whole number, its digits without a point, however large: sums of money
// pass 2^31 every day, and twelve zeros after them say nothing.
bool IsWholeNumber(double value);
// A whole number of at most 2^53, every one of whose digits a double holds:
// a number text of one may be written anew from its value, while a longer
// one keeps its own digits (an 18-digit text would lose its last ones).
bool IsExactWholeNumber(double value);
// The digits of a whole number (negative zero as 0), into text.
void WriteWholeNumber(std::u16string& text, double value);
CString WholeNumberText(double value);

// The text an operator gives a number: a whole number's digits, else
// twelve decimals ("%.12f"). Written into text, reusing its buffer.
void WriteOperatorNumber(std::u16string& text, double value);
// What the text WriteOperatorNumber writes reads back as; false when it is
// not a number ("inf", "nan").
bool ReadOperatorNumber(double value, double& number);
// The text of round, trunc, ceil and floor: value as a whole number when
// its twelve-decimal text reads as one, else
// its decimal digits (the twelve-decimal text, or the shortest one that
// reads back as value where that needs fewer decimals) without trailing
// zeros, with at most decimals decimals and without a point that nothing
// follows; "0" when it is not a number.
void WriteLimitedDecimals(std::u16string& text, double value, int decimals);
