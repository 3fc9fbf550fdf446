// Settings of the SNMP carriage of printer commands to network print servers: the read community
// sent in every request and the maker's private enterprise number inside the command OIDs. This
// is the one place that fixes their defaults; a command channel takes the driver's community
// (its setup data, snmp_community.h) at construction and can be given other values
// (CBdApiEx2::SetSnmpSettings).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

inline constexpr size_t kMaxSnmpCommunity = 32;

struct SnmpCommandSettings {
    uint8_t community[kMaxSnmpCommunity] = {};
    size_t communityLength = 0;  // at most kMaxSnmpCommunity
    uint32_t enterpriseNumber = 0;
};

// Builds settings from a community text (cut at kMaxSnmpCommunity bytes) and an enterprise number.
constexpr SnmpCommandSettings MakeSnmpCommandSettings(const char* community, uint32_t enterpriseNumber) {
    SnmpCommandSettings s{};
    size_t n = 0;
    while (community != nullptr && community[n] != '\0' && n < kMaxSnmpCommunity) {
        s.community[n] = static_cast<uint8_t>(community[n]);
        ++n;
    }
    s.communityLength = n;
    s.enterpriseNumber = enterpriseNumber;
    return s;
}

// Defaults: the conventional read-only community of SNMPv1 agents, and the enterprise number that
// is reserved for documentation. A deployment sets the maker's own number here.
inline constexpr const char kDefaultSnmpCommunity[] = "public";
inline constexpr uint32_t kDefaultSnmpEnterpriseNumber = 32473;
inline constexpr SnmpCommandSettings kDefaultSnmpCommandSettings =
    MakeSnmpCommandSettings(kDefaultSnmpCommunity, kDefaultSnmpEnterpriseNumber);

}  // namespace zev
