// Comparison of a printer's device ID with the model ID its driver serves.
#pragma once

#include <string_view>

namespace zev {

// Results of CompareDeviceIdModel, as PrCheckModelID reports them.
constexpr int kModelUnknown = 0;  // no model in the device ID
constexpr int kModelMatch = 1;
constexpr int kModelDiffers = 2;

// The device ID's model ("MDL:" up to the next ';') against modelId, ignoring letter case.
int CompareDeviceIdModel(std::string_view deviceId, const wchar_t* modelId);

// Asks the printer (by printer name) for its device ID and compares its model with modelId:
// 1 equal (ignoring case); -1 different, no device ID answer, an empty name or model ID, or the
// communication library not usable; kBdErrFault (-99) when the query faulted inside the library.
int CheckModelID(const wchar_t* printerName, const wchar_t* modelId);

}  // namespace zev
