// Where the support button of the status window leads: the model's problem-solver document
// (registered per driver under HKLM "software\ORVIK\<driver> PSolver") or its support page
// ("software\ORVIK\<driver> TS_URL\E", "TSupportURL"). Looked up once when the window starts.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

constexpr int kSupportNone = 0;
constexpr int kSupportFile = 1;
constexpr int kSupportUrl = 2;

struct SupportSource {
    int type = kSupportNone;
    std::wstring target;  // the file or the address
};

// The support source of a driver. A key path that does not fit 259 characters is refused: a
// shortened path would name another key.
SupportSource FindSupportSource(const std::wstring& driverName);

// Whether HKEY_CLASSES_ROOT knows ".HTM" documents.
bool HasHtmlAssociation();

}  // namespace zev
