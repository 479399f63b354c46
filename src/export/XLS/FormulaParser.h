#pragma once
// What a formula cell needs of the formula compiler. The workbook's own
// compiler (StringFormulaParser) is installed by default; another plugs in
// through SetFormulaParserFactory, and with an empty factory a formula given
// as text is refused when it is added to a sheet. A formula given with its
// compiled tokens needs no compiler.

#include "platform/CString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class WorkbookSettings;

// The sheet-reference resolver the compiler uses.
class ExternalSheet {
public:
    virtual ~ExternalSheet() = default;
    virtual CString GetExternalSheetName(int index) = 0;
    virtual int GetExternalSheetIndex(int index) = 0;
    virtual int GetExternalSheetIndex(const CString& sheetName) = 0;
    virtual int GetLastExternalSheetIndex(int index) = 0;
    virtual int GetLastExternalSheetIndex(const CString& sheetName) = 0;
};

// Defined names, as formulas ask for them; this writer defines none.
class WorkbookMethods {
public:
    virtual ~WorkbookMethods() = default;
    virtual CString GetName(int) { return CString(); }
    // The name's index, or -1 when the workbook does not define it.
    virtual int GetNameIndex(const CString&) { return -1; }
};

class FormulaParser {
public:
    virtual ~FormulaParser() = default;
    // Compiles; raises the compiler's own error on bad text.
    virtual void Parse() = 0;
    virtual CString GetFormula() const = 0;
    virtual std::vector<uint8_t> GetBytes() const = 0;
    virtual void AdjustRelativeCellReferences(int columnOffset, int rowOffset) = 0;
    virtual void ColumnInserted(int sheetIndex, int column, bool currentSheet) = 0;
    virtual void ColumnRemoved(int sheetIndex, int column, bool currentSheet) = 0;
    virtual void RowInserted(int sheetIndex, int row, bool currentSheet) = 0;
    virtual void RowRemoved(int sheetIndex, int row, bool currentSheet) = 0;
};

using FormulaParserFactory = std::function<std::unique_ptr<FormulaParser>(
    const CString& formula, ExternalSheet& es, WorkbookMethods& wm, const WorkbookSettings& ws)>;

// Installs (or, with an empty function, removes) the process's formula compiler.
void SetFormulaParserFactory(FormulaParserFactory factory);
const FormulaParserFactory& GetFormulaParserFactory();
