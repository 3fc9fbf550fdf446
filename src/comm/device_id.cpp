/*
 * Extracts the model field from a device ID and compares it with a model ID, upper-casing only
 * ASCII a to z, so the result never depends on the locale.
 */
#include "comm/device_id.h"

namespace zev {

std::string DeviceIdModel(std::string_view deviceId) {
    constexpr std::string_view kTag = "MDL:";
    const size_t tag = deviceId.find(kTag);
    if (tag == std::string_view::npos) return {};
    const size_t start = tag + kTag.size();
    const size_t end = deviceId.find(';', start);
    // A model with no closing ';' counts as missing: "MDL:ZV4100;" gives "ZV4100", but
    // "MDL:ZV4100" gives empty.
    if (end == std::string_view::npos) return {};
    return std::string(deviceId.substr(start, end - start));
}

bool SameModelIgnoringCase(std::string_view model, std::string_view modelId) {
    if (model.size() != modelId.size()) return false;
    for (size_t i = 0; i < model.size(); ++i) {
        char a = model[i];
        char b = modelId[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

}  // namespace zev
