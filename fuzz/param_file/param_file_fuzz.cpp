// Parameter-file reader fed with arbitrary text: a command text and up to four further files
// ("1" to "4") that "/FU" may name. It must never crash or read past its text, must keep its limits,
// and whatever it reads must come back unchanged through the ordered writer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/param_file.h"
#include "foundation/param_texts.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

// Every input makes many short strings: a small quarantine and short allocation stacks keep the
// sanitizer's bookkeeping from costing more than the parsing (about twice the executions).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:malloc_context_size=2";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The file decoder on the raw bytes; the segments come from the bytes as UTF-16LE units.
    const std::u16string decoded = zev::DecodeParamFile(bytes);
    Check(decoded.size() <= size / 2 && decoded.find(u'\0') == std::u16string::npos);

    std::u16string all(size / 2, u'\0');
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::array<std::u16string_view, 5> segments;
    size_t count = 0;
    std::u16string_view rest(all);
    while (count < 4) {
        const size_t cut = rest.find(u'\x01');
        if (cut == std::u16string_view::npos) break;
        segments[count++] = rest.substr(0, cut);
        rest.remove_prefix(cut + 1);
    }
    segments[count++] = rest;

    const zev::ParamFileLoader loader = [&](std::u16string_view path) -> std::optional<zev::ParamFileText> {
        if (path.size() != 1 || path[0] < u'1' || path[0] > u'4') return std::nullopt;
        const size_t index = static_cast<size_t>(path[0] - u'0');
        if (index >= count) return std::nullopt;
        return zev::ParamFileText{std::u16string(path), std::u16string(segments[index])};
    };

    zev::ParamValues values;
    const zev::ParamReadResult result = zev::ReadParamText(segments[0], loader, values);
    Check(result.filesRead.size() <= zev::kMaxParamFiles);
    for (size_t i = 0; i < result.filesRead.size(); ++i) {
        for (size_t j = 0; j < i; ++j) Check(result.filesRead[i] != result.filesRead[j]);
    }
    bool holdsNul = false;
    for (size_t i = 0; i < zev::kParamSwitchCount; ++i) {
        const auto s = static_cast<zev::ParamSwitch>(i);
        Check(values.Value(s).size() <= zev::kMaxParamValue);
        Check(values.HasValue(s) ? values.Has(s) : values.Value(s).empty());
        if (s != zev::ParamSwitch::FU && s != zev::ParamSwitch::EF) {
            holdsNul = holdsNul || values.Value(s).find(u'\0') != std::u16string::npos;
        }
    }

    // A text written without lengths either reads back the same or was refused.
    if (values.HasValue(zev::ParamSwitch::P)) {
        const zev::ParamText monitor = zev::InkMonitorText(values.Value(zev::ParamSwitch::P), u"D", u"O", u"M", u"L", 1);
        if (monitor.Ok()) {
            zev::ParamValues again;
            Check(zev::ReadParamText(monitor.text, {}, again).status == zev::ParamReadStatus::Ok);
            Check(again.Value(zev::ParamSwitch::P) == values.Value(zev::ParamSwitch::P));
        }
    }

    // What was read comes back through the ordered writer (which leaves out FU and EF).
    values.Clear(zev::ParamSwitch::FU);
    values.Clear(zev::ParamSwitch::EF);
    const zev::ParamText written = zev::WriteParamText(values);
    Check(written.Ok() == !holdsNul);
    if (written.Ok()) {
        zev::ParamValues again;
        Check(zev::ReadParamText(written.text, {}, again).status == zev::ParamReadStatus::Ok);
        Check(again == values);
    }
    return 0;
}
