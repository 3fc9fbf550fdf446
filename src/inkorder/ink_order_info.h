// The model of the ink order dialog: the notice request, the borders and custom texts of the
// driver's ink-ordering key, and per ink its level, notify code, ink code and cartridge texts.
// It builds the dialog's main message from the resource module's templates.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "inkorder/ink_order_request.h"

namespace zev {

// What the export hands to the dialog.
struct InkOrderNotice {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    InkOrderType type = InkOrderType::Menu;
    std::wstring inkLevels;    // emptied for a menu request
    std::wstring orderUrl;
    std::wstring inkTankType;
    std::wstring notifyCodes;
    std::wstring inkCodes;
};

// The custom texts of the driver's ink-ordering key, in this order.
enum class InkOrderCustomText : uint8_t {
    BtnWhereToBuy, BtnRemindMeLater, BtnCancel, MsgMenu, Msg20, Msg10, Msg05, Msg00,
};
constexpr size_t kInkOrderCustomTexts = 8;

// Shut-off value before it is decided.
constexpr int kShutOffUndecided = 2;

class CInkOrderInfo {
public:
    struct Ink {
        std::wstring text1;       // cartridge text 1
        std::wstring text2;       // cartridge text 2
        uint32_t notifyCode = 0;  // meter colour
        uint8_t level = 0;
        uint16_t inkCode = 0;
    };

    // Copies the notice, reads the borders and custom texts, parses the ink codes, fills the
    // cartridge texts from resources and the driver's data, then parses the levels and the notify
    // codes. False when the notice names no printer or driver.
    bool ReBuildOrderInfo(HMODULE resources, const InkOrderNotice& notice);
    // Parses the ink codes (two decimal digits per ink, at most nine).
    void SetInkCode(const std::wstring& text);
    // Cartridge texts of ink i (the cartridge table, the driver's data file and the overrides of
    // the ink-ordering key).
    void GetCartridgeNumber(HMODULE resources, size_t ink, std::wstring& text1, std::wstring& text2) const;
    // Sets the levels (and the count) from a levels text; levels valid afterwards.
    void SetLevels(const std::wstring& text);
    void SetNotifyCodes(const std::wstring& text);
    void FillCartridgeTexts(HMODULE resources);

    // The main message: the template of the order type (custom text, else a resource string by
    // the shut-off value) filled in the order of the argument style (string 31101). withText2[i]
    // adds ink i's second text to the list. 1 with the message; 0 (empty) for an unknown style or
    // shut-off value, or a missing template.
    int GetMainMessage(HMODULE resources, const std::array<bool, kInkOrderMaxInks>& withText2,
                       std::wstring& out) const;

    const InkOrderNotice& Notice() const { return m_notice; }
    const InkOrderBorders& Borders() const { return m_borders; }
    const std::wstring& CustomText(InkOrderCustomText which) const {
        return m_custom[static_cast<size_t>(which)];
    }
    bool LevelsValid() const { return m_levelsValid; }
    size_t InkCount() const { return m_inkCount; }
    const Ink& InkAt(size_t i) const { return m_inks[i]; }
    int ShutOff() const { return m_shutOff; }
    void SetShutOff(int value) { m_shutOff = value; }

private:
    InkOrderNotice m_notice;
    InkOrderBorders m_borders = kDefaultInkOrderBorders;
    std::array<std::wstring, kInkOrderCustomTexts> m_custom;
    bool m_levelsValid = false;
    std::array<Ink, kInkOrderMaxInks> m_inks;
    size_t m_inkCount = 0;
    size_t m_codeCount = 0;
    int m_shutOff = kShutOffUndecided;
};

// Resource IDs of the ink order messages and names.
constexpr UINT kIdsMessageStyle = 31101;
constexpr UINT kIdsWhereToBuy = 31081;
constexpr UINT kIdsRemindMeLater = 31082;

}  // namespace zev
