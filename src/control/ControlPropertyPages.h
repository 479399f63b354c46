#pragma once
// The control's property pages: the general page and the advanced page
// that a host's design mode opens to set the main properties in dialogs.
// Each field is linked by property name to the control's dispatch
// properties: showing a page reads them, applying it writes them back in
// the page's exchange order. The pages are widgets, so they exist only
// under a widget application.

#include <QDialog>
#include <QWidget>
#include <vector>

#include "platform/ComTypes.h"
#include "platform/Dispatch.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

// How a field shows its property.
enum class PropertyFieldKind { Edit, FlagCombo, TextCombo };

struct PropertyFieldSpec {
    int controlId;
    PropertyFieldKind kind;
    const char* label;
    const char* property;
    std::vector<const char*> items; // for a text combo box
    bool sorted = false;
    // The field's template rectangle (dialog units) and its label's y.
    int x, y, width, height, labelY;
};

// One page: the fields of its template, linked to the control's properties.
class CControlPropertyPage : public QWidget {
public:
    CControlPropertyPage(IDispatch* control, std::vector<PropertyFieldSpec> fields,
                         std::vector<int> exchangeOrder, int templateHeight, const char* caption,
                         const GUID& classId, QWidget* parent = nullptr);

    // Reads the linked properties into the fields (saving false), or writes
    // the fields to the properties (saving true), field by field in the
    // exchange order; then the combo boxes select what the values say.
    void DoDataExchange(bool saving);
    const GUID& GetClassID() const { return m_classId; }
    QString GetCaption() const { return m_caption; }
    QWidget* FindField(int controlId) const;

protected:
    // Page-specific adjustments of the values read before the combo refresh.
    virtual void AdjustLoadedValues() {}
    // Selects the entry of a flag combo box: "True" for a non-zero value.
    void SelectFlag(int controlId);
    // Selects the first item beginning with the combo box's text (no letter
    // case); no selection when none does.
    void SelectByPrefix(int controlId);
    QComboBox* Combo(int controlId) const;

private:
    struct Field {
        PropertyFieldSpec spec;
        QWidget* widget = nullptr;
        // The flag's value as read, for the refresh.
        bool flag = false;
    };
    Field* FindFieldEntry(int controlId);
    void RefreshCombos();
    Variant GetProperty(const char* name) const;
    void PutProperty(const char* name, const Variant& value);

    IDispatch* m_control;
    std::vector<Field> m_fields;
    std::vector<int> m_order;
    QString m_caption;
    GUID m_classId;
};

class CZelViewerXPropPage : public CControlPropertyPage {
public:
    static constexpr GUID kClassId = platform::MakeGuid("{A33F091B-23A1-434A-A535-86B85CD760D9}");
    static constexpr const char* kFactoryName = "ZELVIEWERXUNI.ZelViewerXUniPropPage.1";
    explicit CZelViewerXPropPage(IDispatch* control, QWidget* parent = nullptr);
};

class CAdvancePropPage : public CControlPropertyPage {
public:
    static constexpr GUID kClassId = platform::MakeGuid("{160D700C-834D-41EC-A3FD-427E3FB5FC37}");
    static constexpr const char* kFactoryName = "ZelViewerXUni.CAdvancePropPage";
    explicit CAdvancePropPage(IDispatch* control, QWidget* parent = nullptr);

protected:
    void AdjustLoadedValues() override;
};

// The two pages in the control's page order, with OK, Cancel and Apply.
class ControlPropertySheet : public QDialog {
public:
    explicit ControlPropertySheet(IDispatch* control, QWidget* parent = nullptr);
    CZelViewerXPropPage* GeneralPage() const { return m_general; }
    CAdvancePropPage* AdvancedPage() const { return m_advanced; }
    QTabWidget* Tabs() const { return m_tabs; }
    // Writes both pages to the control.
    void Apply();

private:
    QTabWidget* m_tabs = nullptr;
    CZelViewerXPropPage* m_general = nullptr;
    CAdvancePropPage* m_advanced = nullptr;
};
