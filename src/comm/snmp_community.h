// The SNMP read community of a printer's driver: a setting of the driver's setup data (the driver
// key's "SnmpCommunity"), "public" when the driver names none.
#pragma once

#include <string>

#include "comm/snmp_settings.h"

namespace zev {

constexpr wchar_t kSnmpCommunityValue[] = L"SnmpCommunity";

// Settings with this community: printable ASCII of 1 to kMaxSnmpCommunity characters; anything
// else (empty, too long, other characters) keeps the default community. The enterprise number is
// the default one.
SnmpCommandSettings SnmpCommandSettingsWithCommunity(const std::wstring& community);

// The settings of the printer's driver (setup data of printerName, else of driverName).
SnmpCommandSettings ReadSnmpCommandSettings(const wchar_t* driverName, const wchar_t* printerName);

}  // namespace zev
