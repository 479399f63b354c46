#pragma once
// "ZORed" payloads: a table whose flagged cells are decrypted per row key by
// an outside PKI control. The control is an interface of ours; this platform
// has no implementation of it, so such payloads fail with the control's
// load error. No key is built into the viewer.

#include <memory>

#include "db/DataContext.h"
#include "output/RowBuffer.h"

class CReportForm;

class IPkiDecryptControl {
public:
    virtual ~IPkiDecryptControl() = default;
    // Called once after creation with "CHAR_SET", "UTF-8".
    virtual void SetOption(const CString& name, const CString& value) = 0;
    // Called before each data row with the algorithm name and the row's key.
    virtual void SetRowKey(const CString& algorithm, const CString& key) = 0;
    // The decrypted text of one cell.
    virtual CString Decrypt(const CString& text) = 0;
};

// The platform's PKI control; null when there is none (always on Linux).
std::unique_ptr<IPkiDecryptControl> CreatePkiDecryptControl();

// The message shown when the PKI control cannot be created.
extern const char16_t* const kPkiLoadFailedText;

// Why the encrypted data cannot be read where no PKI control can be made.
extern const char16_t* const kNoPkiComponentText;

// `control`: the control to use; null creates the platform's one, and when
// there is none says kPkiLoadFailedText, and why, to the person (the
// context's message sink) and gives no data set, `why` (when given) saying
// that no decryption component exists here.
std::unique_ptr<DATASET_DATAINFO> ReadEncryptedDataset(DataContext& context, const CReportForm& form,
                                                       const CString& sqlid, const CString& payload,
                                                       IPkiDecryptControl* control = nullptr,
                                                       CString* why = nullptr);
