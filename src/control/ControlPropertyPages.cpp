#include "control/ControlPropertyPages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "preview/DialogTemplate.h"

namespace {

using K = PropertyFieldKind;

QString ToQ(const CString& text) {
    return preview::ToQString(text);
}

CString FromQ(const QString& text) {
    return preview::FromQString(text);
}

// A flag as the control returns it: a Boolean (true is -1) or a number.
bool IsTrue(const Variant& value) {
    Variant number;
    if (value.Type() == VT_BOOL)
        return value.Bool();
    return SUCCEEDED(value.ChangeType(VT_I4, number)) && number.I4() != 0;
}

QFont PageFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    return font;
}

using Items = std::vector<const char*>;

const Items kScaleItems = {"60",  "80",  "100", "120", "140", "160", "180",
                           "200", "220", "240", "260", "280", "300"};
const Items kColumnDelimiters = {"^n", "ENTER", "TAB", "SPACE", "COLON", "SEMICOLON", "COMMA"};
const Items kRowDelimiters = {"^t", "TAB", "SPACE", "COLON", "SEMICOLON", "COMMA"};
const Items kResources = {"general", "fixed"};

// Dialog 200: the general page.
std::vector<PropertyFieldSpec> GeneralFields() {
    return {
        {201, K::Edit, "File URL", "fileURL", {}, false, 90, 7, 153, 12, 7},
        {202, K::Edit, "Servelt URL1 (Form)", "servletURL1", {}, false, 90, 20, 153, 12, 20},
        {203, K::Edit, "Servelt URL2 (Result)", "servletURL2", {}, false, 90, 34, 153, 12, 34},
        {211, K::Edit, "File Directory", "jrfFileDir", {}, false, 90, 48, 153, 12, 48},
        {209, K::Edit, "File Name", "jrfFileName", {}, false, 90, 62, 153, 12, 62},
        {210, K::Edit, "DataSource", "datasource", {}, false, 90, 76, 153, 12, 76},
        {208, K::FlagCombo, "Progress", "progress", {}, true, 90, 91, 153, 30, 92},
        {205, K::TextCombo, "Scale", "scale", kScaleItems, false, 90, 104, 153, 77, 105},
        {206, K::FlagCombo, "ToolBar", "toolbar", {}, true, 90, 118, 153, 30, 119},
        {207, K::FlagCombo, "Margin", "margin", {}, true, 90, 132, 153, 30, 133},
        {204, K::FlagCombo, "Popup Menu", "popupmenu", {}, true, 90, 146, 153, 53, 147},
    };
}

// Dialog 105: the advanced page.
std::vector<PropertyFieldSpec> AdvancedFields() {
    return {
        {217, K::TextCombo, "Column Delimiter", "coldim", kColumnDelimiters, false, 90, 7, 153, 77, 7},
        {216, K::TextCombo, "Row Delimiter", "rowdim", kRowDelimiters, true, 90, 21, 153, 78, 20},
        {218, K::FlagCombo, "UTF8", "UtfData", {}, true, 90, 34, 153, 30, 34},
        {219, K::FlagCombo, "Deflater", "IsDeflater", {}, false, 90, 48, 153, 77, 48},
        {206, K::TextCombo, "Resource", "resource", kResources, false, 90, 62, 153, 77, 63},
        {220, K::FlagCombo, "Unicode", "IsUnicode", {}, false, 90, 75, 153, 77, 76},
        {221, K::FlagCombo, "IsZRF", "IsZRF", {}, false, 90, 89, 153, 77, 90},
        {222, K::FlagCombo, "IsEncrypt", "IsEncrypt", {}, false, 90, 104, 153, 77, 106},
    };
}

} // namespace

CControlPropertyPage::CControlPropertyPage(IDispatch* control, std::vector<PropertyFieldSpec> fields,
                                           std::vector<int> exchangeOrder, int templateHeight,
                                           const char* caption, const GUID& classId, QWidget* parent)
    : QWidget(parent), m_control(control), m_order(std::move(exchangeOrder)),
      m_caption(QString::fromUtf8(caption)), m_classId(classId) {
    setFont(PageFont());
    const preview::DialogUnits units(font());
    for (PropertyFieldSpec& spec : fields) {
        auto* label = new QLabel(QString::fromUtf8(spec.label), this);
        units.Place(label, 7, spec.labelY, 81, 10);
        QWidget* widget = nullptr;
        if (spec.kind == K::Edit) {
            auto* edit = new QLineEdit(this);
            units.Place(edit, spec.x, spec.y, spec.width, spec.height);
            widget = edit;
        } else {
            auto* combo = new QComboBox(this);
            // A drop-down list with an edit field: any text may be typed.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            QStringList items;
            if (spec.kind == K::FlagCombo)
                items = {QStringLiteral("False"), QStringLiteral("True")};
            else
                for (const char* item : spec.items)
                    items.append(QString::fromUtf8(item));
            if (spec.sorted)
                std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
                    return a.compare(b, Qt::CaseInsensitive) < 0;
                });
            combo->addItems(items);
            combo->setCurrentIndex(-1);
            // The template's height is the open list's; the closed box is one line.
            units.Place(combo, spec.x, spec.y, spec.width, 12);
            widget = combo;
        }
        widget->setObjectName(QString::number(spec.controlId));
        m_fields.push_back(Field{std::move(spec), widget});
    }
    // The template's size: the sheet's tab area grows to hold it.
    setMinimumSize(units.ToPixels(250, templateHeight));
}

CControlPropertyPage::Field* CControlPropertyPage::FindFieldEntry(int controlId) {
    for (Field& field : m_fields)
        if (field.spec.controlId == controlId)
            return &field;
    return nullptr;
}

QWidget* CControlPropertyPage::FindField(int controlId) const {
    for (const Field& field : m_fields)
        if (field.spec.controlId == controlId)
            return field.widget;
    return nullptr;
}

QComboBox* CControlPropertyPage::Combo(int controlId) const {
    return qobject_cast<QComboBox*>(FindField(controlId));
}

Variant CControlPropertyPage::GetProperty(const char* name) const {
    CString n(name);
    DISPID id = DISPID_UNKNOWN;
    Variant result;
    if (FAILED(m_control->GetIDsOfNames(&n, 1, 0, &id)))
        return result;
    DISPPARAMS params;
    m_control->Invoke(id, 0, DISPATCH_PROPERTYGET, params, &result, nullptr);
    return result;
}

void CControlPropertyPage::PutProperty(const char* name, const Variant& value) {
    CString n(name);
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(m_control->GetIDsOfNames(&n, 1, 0, &id)))
        return;
    DISPPARAMS params{{value}};
    m_control->Invoke(id, 0, DISPATCH_PROPERTYPUT, params, nullptr, nullptr);
}

void CControlPropertyPage::DoDataExchange(bool saving) {
    for (int controlId : m_order) {
        Field* field = FindFieldEntry(controlId);
        if (!field || !m_control)
            continue;
        const PropertyFieldSpec& spec = field->spec;
        if (spec.kind == K::Edit) {
            auto* edit = static_cast<QLineEdit*>(field->widget);
            if (saving)
                PutProperty(spec.property, Variant(FromQ(edit->text())));
            else
                edit->setText(ToQ(GetProperty(spec.property).Text()));
        } else if (spec.kind == K::FlagCombo) {
            auto* combo = static_cast<QComboBox*>(field->widget);
            if (saving) {
                field->flag = combo->currentIndex() == 1;
                PutProperty(spec.property, Variant::Bool(field->flag));
            } else {
                // A flag the control returns as -1 (true) is as true as 1.
                field->flag = IsTrue(GetProperty(spec.property));
            }
        } else {
            auto* combo = static_cast<QComboBox*>(field->widget);
            if (saving)
                PutProperty(spec.property, Variant(FromQ(combo->currentText())));
            else
                combo->setEditText(ToQ(GetProperty(spec.property).Text()));
        }
    }
    if (!saving)
        AdjustLoadedValues();
    RefreshCombos();
}

void CControlPropertyPage::SelectFlag(int controlId) {
    Field* field = FindFieldEntry(controlId);
    if (field && field->spec.kind == K::FlagCombo)
        static_cast<QComboBox*>(field->widget)->setCurrentIndex(field->flag ? 1 : 0);
}

void CControlPropertyPage::SelectByPrefix(int controlId) {
    QComboBox* combo = Combo(controlId);
    if (!combo)
        return;
    const QString text = combo->currentText();
    int found = -1;
    if (!text.isEmpty())
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
                found = i;
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else {
        // The typed text stays in the edit field, with no entry selected.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

void CControlPropertyPage::RefreshCombos() {
    for (const Field& field : m_fields) {
        if (field.spec.kind == K::FlagCombo)
            SelectFlag(field.spec.controlId);
        else if (field.spec.kind == K::TextCombo)
            SelectByPrefix(field.spec.controlId);
    }
}

CZelViewerXPropPage::CZelViewerXPropPage(IDispatch* control, QWidget* parent)
    : CControlPropertyPage(control, GeneralFields(), {201, 202, 203, 211, 209, 210, 208, 207, 206, 205, 204},
                           168, "일반", kClassId, parent) {}

CAdvancePropPage::CAdvancePropPage(IDispatch* control, QWidget* parent)
    : CControlPropertyPage(control, AdvancedFields(), {216, 217, 219, 218, 220, 206, 221, 222}, 155, "기타",
                           kClassId, parent) {}

void CAdvancePropPage::AdjustLoadedValues() {
    // A control without a resource kind shows the general one.
    if (QComboBox* resource = Combo(206); resource && resource->currentText().isEmpty())
        resource->setEditText(QStringLiteral("general"));
}

ControlPropertySheet::ControlPropertySheet(IDispatch* control, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ZelViewerX4.0 Property Page"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_general = new CZelViewerXPropPage(control);
    m_advanced = new CAdvancePropPage(control);
    m_tabs->addTab(m_general, m_general->GetCaption());
    m_tabs->addTab(m_advanced, m_advanced->GetCaption());
    layout->addWidget(m_tabs);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { Apply(); });
    layout->addWidget(buttons);
    m_general->DoDataExchange(false);
    m_advanced->DoDataExchange(false);
}

void ControlPropertySheet::Apply() {
    m_general->DoDataExchange(true);
    m_advanced->DoDataExchange(true);
}
