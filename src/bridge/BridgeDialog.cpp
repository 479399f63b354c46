#include "bridge/BridgeDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/HostWindow.h"

namespace {

// The dialog's 250 by 73 units at its 9-point font.
constexpr int kDialogWidth = 375;
constexpr int kDialogHeight = 119;

} // namespace

CZelViewerWSDlg::CZelViewerWSDlg(CopyDataHandler onCopyData, QWidget* parent) : QDialog(parent) {
    // Plain buttons in a row: a button box would make OK the dialog's
    // default again when it shows.
    auto* ok = new QPushButton(QString::fromUtf8("확인"), this);
    auto* cancel = new QPushButton(QString::fromUtf8("취소"), this);
    // Ending the dialog ends the service every page on this machine uses:
    // it takes a click, not an Enter meant for another window.
    for (QPushButton* button : {ok, cancel}) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(row);
    resize(kDialogWidth, kDialogHeight);
    m_endpoint = std::make_unique<platform::CopyDataWindow>(
        CString(kBridgeDialogTitle),
        [handler = std::move(onCopyData)](const platform::CopyDataMessage& m) -> LRESULT {
            return m.message == platform::WM_COPYDATA && handler ? handler(m.code, m.bytes, m.senderProcess)
                                                                 : 0;
        });
}

CZelViewerWSDlg::~CZelViewerWSDlg() = default;

void CZelViewerWSDlg::OnInitDialog() {
    setWindowIcon(HostProgramIcon());
    setWindowTitle(QString::fromUtf8(kBridgeDialogTitle));
    showMinimized();
}

void CZelViewerWSDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    PaintMinimisedIcon(*this);
}
