// The status check of the cartridge chips: one printer status is fetched on a status channel of
// its own, decoded, and its logo check result (dwData24) is evaluated into nine per-slot flags,
// restricted in mode 1 to the slots of its RC code (dwData0E). Created, run once and destroyed by
// its caller; see CCsicCheckRun for the dialog and windowless forms.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cartridge/csic_check_run.h"
#include "cartridge/csic_info.h"
#include "cartridge/csic_settings.h"
#include "comm/bdapi_base.h"
#include "foundation/text_util.h"
#include "status/printer_status.h"

namespace zev {

// Result codes of the chip checks (0: the check completed and its flags are valid).
constexpr int kCsicOk = 0;
constexpr int kCsicNoPrinter = -51;
constexpr int kCsicNoMemory = -59;
constexpr int kCsicNoChannel = -61;
constexpr int kCsicLibraryDisabled = -62;
constexpr int kCsicNoStatus = -63;
constexpr int kCsicNoSlot = -64;
constexpr int kCsicExchangeFailed = -65;
constexpr int kCsicSnmpRejected = -66;
constexpr int kCsicAbnormalEnd = -99;

// Check modes: 1 restricts the evaluation to the slots of the RC code.
constexpr int kCsicModeAll = 0;
constexpr int kCsicModeRc = 1;

// Bytes of the logo error flags callers copy: nine 32-bit flags.
constexpr size_t kLogoErrFlagsSize = csic::kSlotCount * sizeof(uint32_t);

class CCsicStatChannel;

class CsicStatusCheck : public CCsicCheckRun {
public:
    // module: the resource module with template 107 (null: the check runs windowless).
    explicit CsicStatusCheck(HMODULE module = nullptr, HWND owner = nullptr,
                             const CsicCheckSettings& settings = CsicCheckSettings(),
                             CBdApiBase& base = CBdApiBase::Process());
    ~CsicStatusCheck() override;

    // Runs the whole check for the printer: a result code (kCsic*).
    int CheckPrnStatus(const wchar_t* printerName, int mode);
    // Decodes a reply the caller already has (channel, mode word of the channel): 0, or -63 when
    // it does not decode.
    int CheckPrnStatus(DWORD channelId, WORD channelMode, const uint8_t* reply, size_t length);

    // Fields of the decoded status record; -1 without a status.
    int32_t GetLogoResult() const;
    int32_t GetRCcode() const;
    int32_t GetGenuineResult() const;
    // Copies the nine flags when size is kLogoErrFlagsSize: 1; else 0 and nothing copied.
    int GetLogoErrFlags(uint32_t* buffer, size_t size) const;
    // Flags of the three maintenance items (12 bytes, 1 = not genuine) from the genuine result:
    // all 0 when the status carries none. 1 done; 0 for another size.
    int GetMainteGenuineErrFlags(uint32_t* buffer, size_t size) const;

    bool IsEvaluated() const { return m_bEvaluated; }
    uint32_t RcMaskUsed() const { return m_dwRcMask; }
    // The decoded status, or null.
    const CPrinterStatus* PrinterStatus() const { return m_status.get(); }
    // The status channel that delivered the status (0 before one was selected).
    DWORD StatusChannelId() const { return m_dwStatusChannel; }

protected:
    int OnInitDialog(HWND target) override;
    void OnNotice(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StopThreads(bool join) override;

private:
    int Initialize();
    void OnResultBDStatus(WPARAM fetchResult);
    // Evaluates the decoded record; the check's result.
    int Evaluate();
    bool StatusRecord(StatusBuff& out) const;
    void Fail(int code) {
        m_nResult = code;
        EndCheck();
    }

    CsicCheckSettings m_settings;
    CBdApiBase& m_base;
    std::atomic<bool> m_bEvaluated{false};
    int m_nMode = kCsicModeAll;
    std::atomic<bool> m_bStatusHandled{false};
    std::unique_ptr<CPrinterStatus> m_status;
    std::atomic<int> m_nResult{kCsicOk};
    wchar_t m_szPrinterName[kMaxText] = {};
    std::unique_ptr<CCsicStatChannel> m_channel;
    std::atomic<DWORD> m_dwStatusChannel{0};
    uint32_t m_dwRcMask = 0;
    uint32_t m_logoErrFlags[csic::kSlotCount] = {};
};

}  // namespace zev
