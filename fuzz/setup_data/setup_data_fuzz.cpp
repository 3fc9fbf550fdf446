// Setup data parser fed with arbitrary bytes: it must never crash, and what it returns must
// keep the parser's promises. Inputs are capped at 384 bytes (fuzz/setup_data/options): every line
// form fits, while longer inputs only cost time per byte without reaching new code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/setup_data_parser.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckTables(bool ok, const zev::SetupDataTables& t) {
    Check(ok == (!t.paths.empty() && !t.values.empty()));
    for (const zev::SetupPath& p : t.paths) Check(!p.name.empty() && !p.path.empty());
    for (size_t i = 0; i < t.values.size(); ++i) {
        const zev::SetupValue& v = t.values[i];
        Check(!v.pathName.empty() && !v.valueName.empty());
        Check(v.type == zev::SetupValueType::Number || !v.text.empty());
        // No two neighbours describe the same value.
        if (i > 0) {
            const zev::SetupValue& prev = t.values[i - 1];
            Check(!(zev::EqualsIgnoringAsciiCase(prev.pathName, v.pathName) &&
                    zev::EqualsIgnoringAsciiCase(prev.valueName, v.valueName)));
        }
    }
    // Every value of a key's first path name is found through that key. Each look-up walks both
    // tables, so their number is bounded: the check stays linear in the input.
    constexpr size_t kMaxLookups = 16;
    size_t lookups = 0;
    for (size_t i = 0; i < t.paths.size() && i < 32 && lookups < kMaxLookups; ++i) {
        const zev::SetupPath& p = t.paths[i];
        bool first = true;
        for (size_t j = 0; j < i; ++j) first = first && !zev::EqualsIgnoringAsciiCase(t.paths[j].path, p.path);
        if (!first) continue;
        for (size_t k = 0; k < t.values.size() && k < 64 && lookups < kMaxLookups; ++k) {
            const zev::SetupValue& v = t.values[k];
            if (!zev::EqualsIgnoringAsciiCase(v.pathName, p.name)) continue;
            ++lookups;
            const zev::SetupValue* found = zev::FindSetupValue(t, p.path, v.valueName);
            Check(found != nullptr);
            Check(zev::LookupSetupString(t, p.path, v.valueName).empty() == (found->type == zev::SetupValueType::Number));
            Check(zev::LookupSetupNumber(t, p.path, v.valueName).has_value() ==
                  (found->type == zev::SetupValueType::Number));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zev::SetupDataContext context;
    context.driverDir = u"C:\\DRV";
    context.systemDir = u"C:\\SYS";
    // The first byte picks the system the conditions are judged against.
    if (size > 0) {
        context.os.platform = (data[0] & 1) ? zev::OsPlatform::Win9x : zev::OsPlatform::WinNT;
        context.os.major = (data[0] >> 1) & 7;
        context.os.minor = (data[0] >> 4) & 3;
        context.buildBits = (data[0] & 0x40) ? 32 : 64;
    }
    zev::SetupDataTables tables;
    const bool ok = zev::ParseSetupData(bytes, zev::DecodeLatin1, context, tables);
    CheckTables(ok, tables);
    return 0;
}
