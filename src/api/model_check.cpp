/*
 * Checks a printer's device ID against the model ID a driver serves. CompareDeviceIdModel narrows
 * the wide model ID to the system code page and compares it with the device ID's model without
 * regard to case. CheckModelID first asks the communication library for the device ID and then
 * folds the three-way comparison into 1 or -1.
 */
#include "api/model_check.h"

#include <string>

#include "comm/bdapi.h"
#include "comm/device_id.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

int CompareDeviceIdModel(std::string_view deviceId, const wchar_t* modelId) {
    const std::string model = DeviceIdModel(deviceId);
    if (model.empty()) return kModelUnknown;
    std::string narrowModelId;
    if (modelId == nullptr || !ToSystemCodePage(modelId, narrowModelId)) return kModelDiffers;
    return SameModelIgnoringCase(model, narrowModelId) ? kModelMatch : kModelDiffers;
}

int CheckModelID(const wchar_t* printerName, const wchar_t* modelId) {
    CTraceScope trace(L"CheckModelID");
    if (printerName == nullptr || printerName[0] == L'\0' || modelId == nullptr || modelId[0] == L'\0') return -1;
    CBdApi api;
    if (!api.IsUsable()) return -1;
    const std::string deviceId = api.Base().BDGetDeviceID(kBdKindPrinter, printerName);
    // An empty device ID hands on kBdErrFault only when the library reports a fault for the query;
    // any other empty answer counts as -1.
    if (deviceId.empty()) return api.Base().LastDeviceIdResult() == kBdErrFault ? kBdErrFault : -1;
    return CompareDeviceIdModel(deviceId, modelId) == kModelMatch ? 1 : -1;
}

}  // namespace zev
