/*
 * Decides which generation of the bidirectional library serves a driver and printer, then reads
 * the sharing and monitoring switches for that generation. The constructor runs
 * JudgementBiDirectionalModule, which starts from the driver's BDAPI version. When that version is
 * 0, it searches the library name from the driver's private registry settings for a generation
 * marker. The stored generation then selects, in IsShareEnabledForGeneration and
 * IsMonitoringAllowedForGeneration, whether a key, a DWORD value, the router values or the sharing
 * agent's state answers. Both switches report only 1 or 0.
 */
#include "comm/check_bid.h"

#include <cwchar>
#include <iterator>

#include "comm/bdapi_base.h"
#include "comm/sagent_control.h"
#include "foundation/driver_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Pairs a marker text with the generation it selects.
struct NamedGeneration {
    const wchar_t* marker;
    int generation;
};

// Tested in this order; the first marker found in the file name decides.
constexpr NamedGeneration kGenerationMarkers[] = {{L"BDAPI4", 4}, {L"BDAPI3", 3}, {L"BDAPI2", 2}};

// Only whether the key opens for reading counts; its values are not read.
bool KeyExists(const wchar_t* subKey) {
    ScopedKey key;
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// DWORD value of a key; 0 when the key or the value is missing or not a DWORD.
DWORD ReadDword(const wchar_t* subKey, const wchar_t* name) {
    ScopedKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return 0;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // A value of another type or size also gives 0, so it cannot be told apart from a missing or
    // zero value.
    if (::RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return 0;
    return value;
}

// "BDP" (any case) and two decimal digits.
bool IsRouterValueName(const wchar_t* name, DWORD length) {
    // The length is tested first, so name[3] and name[4] are read only for a five-character name.
    // "bdp07" passes, while "BDP7" and "BDPx1" do not.
    return length == 5 && ::CompareStringOrdinal(name, 3, L"BDP", 3, TRUE) == CSTR_EQUAL &&
           name[3] >= L'0' && name[3] <= L'9' && name[4] >= L'0' && name[4] <= L'9';
}

// Forwards to RegEnumValueW with its reserved argument null.
LSTATUS EnumerateWithRegistry(HKEY key, DWORD index, wchar_t* name, DWORD* nameChars, DWORD* type, BYTE* data,
                              DWORD* dataBytes) {
    return ::RegEnumValueW(key, index, name, nameChars, nullptr, type, data, dataBytes);
}

// A request router value "BDPnn" whose text is "SHARE" (any case).
bool RouterOffersSharing() {
    ScopedKey key;
    // A missing or unreadable router key means no sharing.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRequestRouterKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return false;
    return RouterKeyOffersSharing(key.Get());
}

}  // namespace

bool RouterKeyOffersSharing(HKEY key, RegistryValueEnumerator enumerate) {
    // Null selects the real registry, so callers outside tests pass nothing.
    if (enumerate == nullptr) enumerate = &EnumerateWithRegistry;
    for (DWORD index = 0;; ++index) {
        // Buffers are reset at every index; a name longer than the 16-character buffer reports
        // ERROR_MORE_DATA and is skipped.
        wchar_t name[16] = {};
        DWORD nameChars = static_cast<DWORD>(std::size(name));
        wchar_t data[16] = {};
        DWORD dataBytes = sizeof(data) - sizeof(wchar_t);  // room for a terminator of our own
        DWORD type = 0;
        const LSTATUS status = enumerate(key, index, name, &nameChars, &type, reinterpret_cast<BYTE*>(data),
                                         &dataBytes);
        // A longer name or text is not a router entry: the next value is read. Any other failure
        // (the end included) ends the walk; it would fail again at every further index.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return false;
        if (!IsRouterValueName(name, nameChars) || type != REG_SZ) continue;
        // Trailing terminators are stripped before comparing. "SHARE" stored with its terminator
        // is 12 bytes, which is 6 characters, and becomes 5.
        size_t chars = dataBytes / sizeof(wchar_t);
        while (chars > 0 && data[chars - 1] == L'\0') --chars;
        if (chars == 5 && ::CompareStringOrdinal(data, 5, L"SHARE", 5, TRUE) == CSTR_EQUAL) return true;
    }
}

// A nonzero version decides alone: 5 or more gives 4, and 1 gives 1. The name is searched only
// when the version is 0.
int JudgeBdApiGeneration(DWORD version, const wchar_t* libraryName) {
    if (version != 0) {
        if (version >= 4) return 4;
        if (version == 3) return 3;
        if (version == 2) return 2;
        return 1;
    }
    if (libraryName == nullptr) return 1;
    for (const NamedGeneration& named : kGenerationMarkers) {
        // The marker may sit anywhere in the name, so "ZVBDAPI3.DLL" gives 3; BDAPI4 is tested
        // before BDAPI3 and BDAPI2.
        if (std::wcsstr(libraryName, named.marker) != nullptr) return named.generation;
    }
    return 1;
}

CCheckBid::CCheckBid(const wchar_t* driverName, const wchar_t* printerName) {
    JudgementBiDirectionalModule(driverName, printerName);
}

int CCheckBid::JudgementBiDirectionalModule(const wchar_t* driverName, const wchar_t* printerName) {
    CTraceScope trace(L"CCheckBid::JudgementBiDirectionalModule");
    // Null names become empty and the generation resets to 1 before any lookup, so a result from
    // an earlier call never survives.
    m_driverName = driverName != nullptr ? driverName : L"";
    m_printerName = printerName != nullptr ? printerName : L"";
    m_nGeneration = 1;
    if (m_driverName.empty() || m_printerName.empty()) return m_nGeneration;
    const DWORD version = GetBdApiVersion(m_driverName.c_str(), m_printerName.c_str());
    std::wstring libraryName;
    // The library name is read only when the version is 0, because otherwise JudgeBdApiGeneration
    // ignores it.
    if (version == 0) {
        const std::wstring keyPath = std::wstring(kDriverKeyPrefix) + m_driverName;
        libraryName = GetPrivateRegString(keyPath.c_str(), kBdLibraryValue, m_printerName.c_str(),
                                          m_driverName.c_str());
    }
    m_nGeneration = JudgeBdApiGeneration(version, libraryName.c_str());
    return m_nGeneration;
}

int CCheckBid::IsShareEnabled() const { return IsShareEnabledForGeneration(m_nGeneration); }

int CCheckBid::IsMonitoringAllowed() const {
    return IsMonitoringAllowedForGeneration(m_nGeneration, m_driverName.c_str(), m_printerName.c_str());
}

int IsShareEnabledForGeneration(int generation) {
    switch (generation) {
        // Generation 4 needs only the key to exist, generation 3 never shares, and any other
        // generation asks the request router.
        case 4: return KeyExists(kShare4Key) ? 1 : 0;
        case 3: return 0;
        default: return RouterOffersSharing() ? 1 : 0;
    }
}

int IsMonitoringAllowedForGeneration(int generation, const wchar_t* driverName, const wchar_t* printerName) {
    switch (generation) {
        case 2: return ReadDword(kSAgent2Key, kAllowMonitoringValue) != 0 ? 1 : 0;
        case 3: return 0;
        case 4: {
            CSAgentControl agent;
            // When the agent can be prepared, its state alone decides, even if AllowMonitoring is
            // set; the registry value is read only when Prepare fails.
            if (agent.Prepare(driverName, printerName)) {
                int state = 0;
                agent.CheckSAgent(&state);
                return state == kSAgentStateRunning || state == kSAgentStateShared ? 1 : 0;
            }
            return ReadDword(kSAgent4Key, kAllowMonitoringValue) != 0 ? 1 : 0;
        }
        // Generation 1, and any generation not listed, needs only the agent key to exist.
        default: return KeyExists(kSAgentKey) ? 1 : 0;
    }
}

}  // namespace zev
