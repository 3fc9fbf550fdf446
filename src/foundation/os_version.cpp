/*
 * Reports the running OS version through a replaceable source. g_current points at the system
 * source until a ScopedOsVersionSource swaps in another; its destructor puts the previous one
 * back. Scopes therefore have to end in the reverse order of their creation.
 */
#include "foundation/os_version.h"

#include <windows.h>

#include <atomic>

namespace zev {

namespace {

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

class SystemSource final : public OsVersionSource {
public:
    OsVersion Get() const override {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        // RtlGetVersion tells the truth to programs without a compatibility manifest entry;
        // GetVersionExW is the fallback.
        bool read = false;
        if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
            auto fn = reinterpret_cast<RtlGetVersionFn>(::GetProcAddress(ntdll, "RtlGetVersion"));
            // RtlGetVersion returns 0 on success and fills info.
            read = fn != nullptr && fn(&info) == 0;
        }
        if (!read) {
#if defined(_MSC_VER)
#pragma warning(suppress : 4996)
#endif
            read = ::GetVersionExW(&info) != FALSE;
        }
        OsVersion v;
        // A default-constructed OsVersion is returned when neither call succeeds.
        if (!read) return v;
        // Any platform id other than VER_PLATFORM_WIN32_WINDOWS is treated as NT.
        v.platform = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? OsPlatform::Win9x : OsPlatform::WinNT;
        v.major = info.dwMajorVersion;
        v.minor = info.dwMinorVersion;
        return v;
    }
};

const SystemSource g_system;
std::atomic<const OsVersionSource*> g_current{&g_system};

}  // namespace

const OsVersionSource& SystemOsVersionSource() {
    return g_system;
}

OsVersion CurrentOsVersion() {
    return g_current.load()->Get();
}

// exchange installs the new source and returns the old one in a single atomic step.
ScopedOsVersionSource::ScopedOsVersionSource(const OsVersionSource& source)
    : m_previous(g_current.exchange(&source)) {}

ScopedOsVersionSource::~ScopedOsVersionSource() {
    g_current.store(m_previous);
}

}  // namespace zev
