#pragma once
// The zoom-percentage dialog the preview view opens: a number of at most
// three digits with up and down arrows in steps of 10, kept between 10 %
// and the largest percentage the view allows. Values outside are corrected
// in the edit with a message, and the dialog stays open.

#include <QDialog>

#include "preview/DialogTemplate.h"
#include "preview/ViewerInterfaces.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class CScaleDialog : public QDialog {
public:
    // The view (may be null) receives the accepted scale; the texts (may be
    // null) give the buttons their labels. Neither is owned.
    CScaleDialog(QWidget* parent, IPreview* preview, float currentScale, float largestScale,
                 const ILocalizedTexts* texts = nullptr);
    ~CScaleDialog() override;
    CScaleDialog(const CScaleDialog&) = delete;
    CScaleDialog& operator=(const CScaleDialog&) = delete;

    // IDOK with the scale accepted, IDCANCEL.
    int DoModal();
    // The scale accepted by OK (1.0 = 100 %), else the one it opened with.
    float GetScale() const { return m_scale; }
    int GetLargestPercent() const { return m_largestPercent; }

    // The control handlers, also called by tests in place of clicks: one
    // arrow step (positive up, negative down) and the OK button.
    void OnDeltaPos(int steps);
    void OnOK();

    const preview::DialogUnits& GetUnits() const { return m_units; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog(const ILocalizedTexts* texts);
    // The edit's number; 0 when it holds none.
    int GetEditNumber() const;
    void SetEditNumber(int value);

    IPreview* m_preview;
    float m_scale;
    float m_largestScale;
    int m_largestPercent;
    preview::DialogUnits m_units;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
