#include "bridge/BridgeDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/HostWindow.h"

namespace {

// The dialog's 250 by 73 units at its 9-point font.
constexpr int kDialogWidth = 375;
constexpr int kDialogHeight = 119;

} // namespace

CZelViewerWSDlg::CZelViewerWSDlg(CopyDataHandler onCopyData, QWidget* parent) : QDialog(parent) {
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString::fromUtf8("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("취소"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(buttons);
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
