// The running system's platform and version, read through a small source that tests replace.
// The types are portable; CurrentOsVersion and the system source are Windows code.
#pragma once

#include <cstdint>

namespace zev {

enum class OsPlatform : uint8_t {
    Win9x,
    WinNT,
};

struct OsVersion {
    OsPlatform platform = OsPlatform::WinNT;
    uint32_t major = 0;
    uint32_t minor = 0;

    friend constexpr bool operator==(const OsVersion&, const OsVersion&) = default;
};

// Where the version comes from.
class OsVersionSource {
public:
    virtual ~OsVersionSource() = default;
    virtual OsVersion Get() const = 0;
};

// The version the system reports (RtlGetVersion, else GetVersionExW).
const OsVersionSource& SystemOsVersionSource();

// The version from the source in use: the system's, or the one a ScopedOsVersionSource installed.
OsVersion CurrentOsVersion();

// Installs another source for its lifetime (tests); the previous one comes back afterwards.
// The source must outlive the object.
class ScopedOsVersionSource {
public:
    explicit ScopedOsVersionSource(const OsVersionSource& source);
    ~ScopedOsVersionSource();
    ScopedOsVersionSource(const ScopedOsVersionSource&) = delete;
    ScopedOsVersionSource& operator=(const ScopedOsVersionSource&) = delete;

private:
    const OsVersionSource* m_previous;
};

}  // namespace zev
