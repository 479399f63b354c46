#pragma once
// The text search dialog: the text to find, three options and the buttons
// next, previous and close. Next and previous hand a find request to the
// control's search, which moves the preview to the hit or says there is
// none; the dialog itself keeps no search state.

#include <QDialog>
#include <functional>

#include "preview/DialogTemplate.h"
#include "preview/ViewerInterfaces.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SearchDialog : public QDialog {
public:
    // One step of the control's search.
    using SearchCallback = std::function<void(const FindRequest&)>;

    // Without texts (no owning control) the dialog keeps its own Korean
    // labels; a null search does nothing.
    SearchDialog(QWidget* parent, const ILocalizedTexts* texts, SearchCallback search);
    ~SearchDialog() override;
    SearchDialog(const SearchDialog&) = delete;
    SearchDialog& operator=(const SearchDialog&) = delete;

    // Runs the dialog until it is closed; always IDCANCEL.
    int DoModal();

    // The request of the current text and options; forward for next.
    FindRequest BuildRequest(bool forward) const;

    // The control handlers, also called by tests in place of clicks.
    void OnNext();
    void OnPrevious();
    void OnClose();

    const preview::DialogUnits& GetUnits() const { return m_units; }

protected:
    // The Enter key anywhere in the dialog means next, whatever has the
    // focus and whatever the buttons' state.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog(const ILocalizedTexts* texts);
    void OnTextChanged();

    SearchCallback m_search;
    preview::DialogUnits m_units;
    QLabel* m_findLabel = nullptr;
    QLineEdit* m_edit = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_wrap = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_close = nullptr;
};
