// The model field of a printer's device ID ("...;MDL:ZV4100;..."), as the status channel, the
// monitoring exports and the one-shot status fetch compare it with the driver's model ID.
#pragma once

#include <string>
#include <string_view>

namespace zev {

// The text after the first "MDL:" up to the next ';' (both found case-sensitively). Empty when
// the device ID has no "MDL:" or no ';' after it.
std::string DeviceIdModel(std::string_view deviceId);

// Compares a model with a model ID of ASCII letters, ignoring letter case (ASCII only).
bool SameModelIgnoringCase(std::string_view model, std::string_view modelId);

}  // namespace zev
