// The chip information check: after a status check of the printer, the chip of every selected
// slot is asked for its information over the printer's command channel (raw on a local channel,
// inside SNMP requests through a network print server), one request at a time in slot order, and
// the logo texts of the chips are compared with the brand texts genuine chips carry.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cartridge/csic_check_run.h"
#include "cartridge/csic_info.h"
#include "cartridge/csic_names.h"
#include "cartridge/csic_settings.h"
#include "cartridge/csic_status_check.h"
#include "foundation/text_util.h"

namespace zev {

class CBdCmdChnl;

// The "CSIC" section of an ink information file as the cartridge name rules read it.
csic::CsicValueReader CsicFileReader(const wchar_t* inkInfoFile);
// The text that the character code 0x40 of a cartridge name stands for (string 30696; "" without).
std::u16string CsicAtText(HMODULE resources);

class CsicIIStatusCheck : public CCsicCheckRun {
public:
    // Phases of the exchange.
    static constexpr int kPhaseIdle = 0;
    static constexpr int kPhaseAsking = 1;
    static constexpr int kPhaseEvaluated = 2;

    // inkInfoFile: the file whose "CSIC" section names the cartridges (may be null). module: the
    // resource module with template 107 and the text of the CSIC stand-in string (null: windowless,
    // no stand-in text).
    explicit CsicIIStatusCheck(const wchar_t* inkInfoFile, HMODULE module = nullptr, HWND owner = nullptr,
                               const CsicCheckSettings& settings = CsicCheckSettings(),
                               CBdApiBase& base = CBdApiBase::Process());
    ~CsicIIStatusCheck() override;

    // Runs the status check, then the chip exchange: a result code (kCsic*).
    int CheckComInkStatus(const wchar_t* printerName, int mode, int allowMissingRc);

    // Copies the nine flags when size is kLogoErrFlagsSize: 1; else 0.
    int GetLogoErrFlags(uint32_t* buffer, size_t size) const;
    // Copies the nine chip records when count is 9: 1; else 0.
    int GetCsicInfo(csic::CsicInfo* records, size_t count) const;
    // Parse result of a slot: 0 not asked, 1 parsed, -1 rejected.
    int GetParseResult(int slot) const;
    // Slots the logo comparison evaluated.
    int EvaluatedCount() const { return m_nEvaluated; }
    int Phase() const { return m_nPhase; }
    // The embedded status check (its decoded status and logo results).
    const CsicStatusCheck& StatusCheck() const { return m_statusCheck; }
    // The cartridge name of the ink information file for the two ink codes; empty when none.
    std::wstring GetCartridgeName(uint16_t ic1, uint16_t ic2) const;

protected:
    int OnInitDialog(HWND target) override;
    void OnNotice(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StopThreads(bool join) override;

private:
    int Initialize();
    void OnResultCmdSendRev(WPARAM channel, LPARAM length);
    // Queues the chip request of the lowest slot still in the mask; false when none is left or it
    // cannot be queued.
    bool SendNextRequest();
    bool UsesSnmp() const;
    void CheckLOGOstringErr();
    void Fail(int code) {
        m_nResult = code;
        EndCheck();
    }

    CsicCheckSettings m_settings;
    CBdApiBase& m_base;
    HMODULE m_module;
    std::atomic<int> m_nEvaluated{0};
    wchar_t m_szInkInfoFile[kMaxText] = {};
    CsicStatusCheck m_statusCheck;
    int m_nMode = kCsicModeAll;
    int m_bAllowMissingRc = 0;
    std::atomic<int> m_nPhase{kPhaseIdle};
    std::atomic<int> m_nResult{kCsicOk};
    wchar_t m_szPrinterName[kMaxText] = {};
    std::unique_ptr<CBdCmdChnl> m_channel;
    int32_t m_nRcValue = -1;
    int m_nCurrentSlot = -1;
    int32_t m_nSlotMask = -1;
    uint32_t m_logoErrFlags[csic::kSlotCount] = {};
    csic::CsicInfo m_csicInfo[csic::kSlotCount] = {};
    int m_parseResults[csic::kSlotCount] = {};
    int m_nSendCount = 0;
};

}  // namespace zev
