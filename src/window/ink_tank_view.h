// The ink tank view of the status window: one ink meter per ink slot of the model (up to nine)
// with the ink names below, marks for the ink states and warnings, the notice about cartridges
// that are not genuine and, in the detail layout, the cartridge information button and the
// notice of separated chip remains.
//
// The meters are driven through one record of the meter's source layout (include/zevcontrols.h):
// slot 0 the colour, slots 1 .. 9 the levels of ink slots 1 .. 9, slot 64 the module with the mark
// bitmaps, 65 the meter's slot number, 66 the maximum and 67, 68 the two state words. Ink names
// are the ink name strings (4150 ..) of the nine-ink table row with the slot's ink code, at the
// slot's own position first.
#pragma once

#include <windows.h>

#include <cstdint>

#include "zevcontrols.h"
#include "window/consumables_rules.h"
#include "window/sub_view.h"

namespace zev {

class CInkTankView : public CSubView {
public:
    CInkTankView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    void SetMode(int mode) override;
    void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) override;

    // Sets the non-genuine flag and the notice (string 30695) from the genuineness word; true
    // when the notice was set.
    bool SetInkNonGenuineStr(const StatusBuff& buff);
    // The notice of separated chip remains, one signed byte per slot.
    void ChangeTankCsicRemainSeparate(const int8_t* remains, size_t count);

    int InkCount() const { return m_inkCount; }

private:
    void Update();
    void SetColours();
    void SetNames();
    void ResetMeters();
    void SendToMeter(size_t slot, uint32_t op, bool withRecord);

    int m_inkCount = 4;
    uint16_t m_codes[kInkSlots]{};
    uint8_t m_extra[kInkSlots]{};
    bool m_hasLevel[kInkSlots]{};
    bool m_mainGroupEnabled = false;
    bool m_chipGroupEnabled = false;
    bool m_bDetailCsicGrp = true;
    ZEV_INKMETER_RECORD m_block{};
};

}  // namespace zev
