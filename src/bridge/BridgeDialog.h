#pragma once
// The bridge's main dialog as a Qt dialog: titled "ZelViewerWS", shown
// minimised, with OK and Cancel, either of which ends the program. It is the
// window the viewer host answers to: its endpoint takes the host's results.

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CopyData.h"

inline const char* const kBridgeDialogTitle = "ZelViewerWS";

class CZelViewerWSDlg final : public QDialog {
public:
    // The host's results (codes 101, 102 and 999) arrive at the handler on this thread.
    // `senderProcess`: the sending process, as the socket names it.
    using CopyDataHandler =
        std::function<intptr_t(uint64_t code, const std::vector<uint8_t>& bytes, int senderProcess)>;
    explicit CZelViewerWSDlg(CopyDataHandler onCopyData, QWidget* parent = nullptr);
    ~CZelViewerWSDlg() override;

    // Sets the icon and the title and shows the dialog minimised.
    void OnInitDialog();
    // False when the host could not reach the dialog; `GetError` says why.
    bool IsListening() const { return m_endpoint->IsListening(); }
    CString GetError() const { return m_endpoint->GetError(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<platform::CopyDataWindow> m_endpoint;
};
