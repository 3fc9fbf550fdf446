/*
 * Turns a driver's "SnmpCommunity" setup-data string into SNMP command settings, and falls back to
 * the default settings whenever no driver can be named, the driver key text cannot be copied, or
 * the text is not a usable community.
 */
#include "comm/snmp_community.h"

#include "foundation/driver_key.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"

namespace zev {

SnmpCommandSettings SnmpCommandSettingsWithCommunity(const std::wstring& community) {
    if (community.empty() || community.size() > kMaxSnmpCommunity) return kDefaultSnmpCommandSettings;
    std::string ascii;
    for (const wchar_t c : community) {
        // A space, a control character or a non-ASCII character rejects the whole text; nothing is
        // dropped or narrowed.
        if (c < 0x21 || c > 0x7E) return kDefaultSnmpCommandSettings;
        ascii += static_cast<char>(c);
    }
    return MakeSnmpCommandSettings(ascii.c_str(), kDefaultSnmpEnterpriseNumber);
}

SnmpCommandSettings ReadSnmpCommandSettings(const wchar_t* driverName, const wchar_t* printerName) {
    if (IsEmptyText(driverName) && IsEmptyText(printerName)) return kDefaultSnmpCommandSettings;
    wchar_t driver[kMaxText] = {};
    // A given driverName wins; the printer's own driver is looked up only when driverName is
    // empty.
    if (!IsEmptyText(driverName)) {
        if (!CopyFixed(driver, driverName)) return kDefaultSnmpCommandSettings;
    } else if (!GetDriverNameOfPrinter(printerName, driver, kMaxText)) {
        return kDefaultSnmpCommandSettings;
    }
    const std::wstring key = std::wstring(kDriverKeyPrefix) + driver;
    return SnmpCommandSettingsWithCommunity(GetPrivateRegString(key.c_str(), kSnmpCommunityValue, printerName, driver));
}

}  // namespace zev
