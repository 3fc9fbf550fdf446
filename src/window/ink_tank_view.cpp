/*
 * Drives the ink meter windows, one per slot of kInkMeterTable, by filling the shared m_block
 * record and sending it with WM_USER and an operation code. Initialize reads the model's ink
 * count, sets colours and names and sends every meter the level command. SetViewStatus resets
 * everything when there is no record or the ink count differs. Otherwise it refreshes codes,
 * names, levels and the mode 2 notices, then sends levels and mask commands. Update sets each
 * control's visibility and enabling from the shown, enabled and mode state and the two group
 * flags.
 */
#include "window/ink_tank_view.h"

#include <algorithm>
#include <cstring>

#include "status/ink_tables.h"
#include "foundation/template_values.h"
#include "status/status_object.h"
#include "window/status_dialog_ids.h"

namespace zev {

namespace {

// Ink name string of a slot's ink code: the nine-ink row at the slot's position with that code,
// else the first row with it; 0 when no row has it.
uint32_t InkNameId(uint16_t code, size_t slot) {
    // Only the low byte of the code is matched against the tables.
    const uint8_t inkCode = static_cast<uint8_t>(code);
    if (const InkTableRow* row = FindInkRow(inkCode, static_cast<int>(slot))) return row->dwInkNameId;
    // The fallback ignores the slot and takes the first row with a non-negative position.
    for (const InkTableRow& row : kNineInkTable) {
        if (row.nPosition >= 0 && row.byInkCode == inkCode) return row.dwInkNameId;
    }
    return 0;
}

constexpr int32_t kStatusMailboxBusy = 16;

}  // namespace

CInkTankView::CInkTankView() : CSubView(IDC_MARK_INKTANK_TOP, IDC_MARK_INKTANK_BOTTOM) {
    std::copy(std::begin(kDefaultInkCodes), std::end(kDefaultInkCodes), m_codes);
    // Extras start at 0xFF per slot, and a record whose extras differ causes a name refresh.
    std::fill(std::begin(m_extra), std::end(m_extra), uint8_t{0xFF});
}

bool CInkTankView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    if (!CSubView::Initialize(dialog, setup)) return false;
    AddControls({IDC_INK_TITLE, IDC_CSICINFO_BTN, IDC_INK_NONGENUINE_TEXT, IDC_INK_CHIP_REMAIN_TEXT});
    for (const InkMeterRow& row : kInkMeterTable) AddControls({row.meterId, row.nameLabelId});
    // The clamped count decides how many slots show and receive levels.
    m_inkCount = ClampInkCount(ReadInkColorNum(setup.datFile.c_str(), setup.modelId.c_str()));
    SetColours();
    SetNames();
    // Every meter starts with the level command on the empty record.
    for (size_t slot = 0; slot < kInkSlots; ++slot) SendToMeter(slot, kMeterOpLevel, true);
    return true;
}

void CInkTankView::SendToMeter(size_t slot, uint32_t op, bool withRecord) {
    // A slot without a meter control is skipped.
    HWND meter = Item(kInkMeterTable[slot].meterId);
    if (!meter) return;
    // Each send overwrites the shared block's index entry (1-based slot) and height entry (the
    // meter maximum).
    m_block.aSlot[ZEV_INKMETER_SLOT_INDEX] = static_cast<ZEV_INKMETER_SLOT>(slot + 1);
    m_block.aSlot[ZEV_INKMETER_SLOT_HEIGHT] = kMeterMaximum;
    ::SendMessageW(meter, WM_USER, op, withRecord ? reinterpret_cast<LPARAM>(&m_block) : 0);
}

void CInkTankView::SetColours() {
    for (size_t slot = 0; slot < kInkSlots; ++slot) {
        HWND meter = Item(kInkMeterTable[slot].meterId);
        if (!meter) continue;
        // The meters sit on the window's white background.
        ZEV_INKMETER_RECORD background{};
        background.aSlot[ZEV_INKMETER_SLOT_SELECTOR] = RGB(255, 255, 255);
        ::SendMessageW(meter, WM_USER, kMeterOpOpaque, reinterpret_cast<LPARAM>(&background));
        // The init command carries the slot's ink colour, the pictures and switch values 0 and -1.
        m_block.aSlot[ZEV_INKMETER_SLOT_SELECTOR] = MeterColourOfInkCode(static_cast<uint8_t>(m_codes[slot]));
        m_block.aSlot[ZEV_INKMETER_SLOT_MODULE2] = reinterpret_cast<ZEV_INKMETER_SLOT>(Setup().Pictures());
        m_block.aSlot[ZEV_INKMETER_SLOT_SWITCH1] = 0;
        m_block.aSlot[ZEV_INKMETER_SLOT_SWITCH2] = -1;
        SendToMeter(slot, kMeterOpInit, true);
    }
}

void CInkTankView::SetNames() {
    for (size_t slot = 0; slot < kInkSlots; ++slot) {
        const uint32_t id = InkNameId(m_codes[slot], slot);
        // A code without a name row clears the label.
        SetItemText(kInkMeterTable[slot].nameLabelId, id ? LoadText(id) : std::wstring());
    }
}

void CInkTankView::Update() {
    const bool shown = IsShown();
    for (size_t slot = 0; slot < kInkSlots; ++slot) {
        // Slots at or past the ink count stay hidden even when the view is shown; with 4 inks,
        // slots 4 and up are hidden.
        const bool inUse = shown && static_cast<int>(slot) < m_inkCount;
        ShowItem(kInkMeterTable[slot].meterId, inUse);
        ShowItem(kInkMeterTable[slot].nameLabelId, inUse);
        // Meters are enabled only while the view is enabled and a record has switched on the main
        // group.
        EnableItem(kInkMeterTable[slot].meterId, IsEnabled() && m_mainGroupEnabled);
    }
    ShowItem(IDC_INK_TITLE, shown);
    // Mode 2, which the table gives this view in the detail type, is the only mode that shows the
    // notice texts and the chip info button.
    const bool detail = shown && Mode() == 2;
    ShowItem(IDC_INK_NONGENUINE_TEXT, detail);
    ShowItem(IDC_INK_CHIP_REMAIN_TEXT, detail);
    ShowItem(IDC_CSICINFO_BTN, detail);
    EnableItem(IDC_CSICINFO_BTN, IsEnabled() && m_chipGroupEnabled);
}

void CInkTankView::Show(bool show) {
    CSubView::Show(show);
    Update();
}

void CInkTankView::Enable(bool enable) {
    CSubView::Enable(enable);
    Update();
}

void CInkTankView::SetMode(int mode) {
    CSubView::SetMode(mode);
    Update();
}

void CInkTankView::ResetMeters() {
    // Clearing the whole block zeroes every level before the ink count is stored and each meter is
    // sent the marked command.
    m_block = ZEV_INKMETER_RECORD{};
    m_block.aSlot[ZEV_INKMETER_SLOT_SELECTOR] = m_inkCount;
    for (size_t slot = 0; slot < kInkSlots; ++slot) {
        m_block.aSlot[ZEV_INKMETER_SLOT_SWITCH1] = 0;
        SendToMeter(slot, kMeterOpMarked, true);
        m_hasLevel[slot] = false;
    }
    SetItemText(IDC_INK_NONGENUINE_TEXT, L"");
    m_mainGroupEnabled = false;
    m_chipGroupEnabled = false;
}

bool CInkTankView::SetInkNonGenuineStr(const StatusBuff& buff) {
    // Returns true only when it newly writes the notice; a notice that already has text is kept
    // and reports false.
    if (HasNonGenuineCartridge(buff.dwData24)) {
        m_bDetailCsicGrp = true;
        HWND notice = Item(IDC_INK_NONGENUINE_TEXT);
        if (notice && ::GetWindowTextLengthW(notice) == 0) {
            SetItemText(IDC_INK_NONGENUINE_TEXT, LoadText(kStringNonGenuine));
            return true;
        }
        return false;
    }
    m_bDetailCsicGrp = false;
    SetItemText(IDC_INK_NONGENUINE_TEXT, L"");
    return false;
}

void CInkTankView::ChangeTankCsicRemainSeparate(const int8_t* remains, size_t count) {
    // Remains past kInkSlots are ignored.
    const ChipRemainNotice notice = ChipRemainNoticeFor(remains, std::min(count, kInkSlots));
    std::wstring text;
    if (notice.stringId != 0) {
        text = LoadText(notice.stringId);
        // The template is filled only when the notice carries a value.
        if (notice.hasValue) text = FillTemplateValues(text, {notice.value});
    }
    SetItemText(IDC_INK_CHIP_REMAIN_TEXT, text);
}

void CInkTankView::SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
    (void)progress;
    StatusBuff buff{};
    // A record counts only when GetStatusBuff returns 1.
    const bool hasRecord = status && status->GetStatusBuff(&buff) == 1;
    const bool busy = status && status->GetStatusNo() == kStatusMailboxBusy;
    // A differing ink count means the meters no longer match the record, so everything resets
    // instead of updating levels.
    if (!hasRecord || buff.byInkCount != m_inkCount) {
        ResetMeters();
        if (Mode() == 2) {
            m_chipGroupEnabled = false;
            m_mainGroupEnabled = !busy;
        }
        if (hasRecord) {
            // Refilling the extras with 0xFF makes the next record whose extras differ refresh the
            // names.
            std::fill(std::begin(m_extra), std::end(m_extra), uint8_t{0xFF});
            SetNames();
        }
        Update();
        return;
    }
    bool namesChanged = false;
    // Colours are rebuilt only when an ink code changed, while names also follow changes in the
    // extras.
    if (!std::equal(std::begin(m_codes), std::end(m_codes), buff.wInkCode)) {
        std::copy(buff.wInkCode, buff.wInkCode + kInkSlots, m_codes);
        SetColours();
        namesChanged = true;
    }
    if (!std::equal(std::begin(m_extra), std::end(m_extra), buff.byInkExtra)) {
        std::copy(buff.byInkExtra, buff.byInkExtra + kInkSlots, m_extra);
        namesChanged = true;
    }
    if (namesChanged) SetNames();

    m_mainGroupEnabled = true;
    for (size_t slot = 0; slot < kInkSlots; ++slot) {
        // Slots past the ink count get level 0 and no level, so they are never sent a level.
        const InkLevel level = static_cast<int>(slot) < m_inkCount ? InkLevelFor(buff.byInkRemain[slot]) : InkLevel{0, false};
        m_block.aSlot[slot + 1] = level.level;
        m_hasLevel[slot] = level.hasLevel;
    }
    if (Mode() == 2) {
        SetInkNonGenuineStr(buff);
        m_chipGroupEnabled = !busy;
    }
    Update();
    if (IsEnabled()) {
        // Levels are sent only while the view is enabled, and only to slots that have a level.
        for (size_t slot = 0; slot < static_cast<size_t>(m_inkCount); ++slot) {
            if (m_hasLevel[slot]) SendToMeter(slot, kMeterOpLevel, true);
        }
    }
    // Mask commands go last and overwrite the block's switch entries; a command without data sends
    // its op with a zero lParam.
    for (const MeterCommand& c : MaskCommands(buff.qwInkStateMask, buff.qwWarningMask, m_inkCount)) {
        if (c.withData) {
            m_block.aSlot[ZEV_INKMETER_SLOT_SWITCH1] = c.state1;
            m_block.aSlot[ZEV_INKMETER_SLOT_SWITCH2] = c.state2;
        }
        SendToMeter(c.slot, c.op, c.withData);
    }
}

}  // namespace zev
