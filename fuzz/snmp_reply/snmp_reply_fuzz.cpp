// Decodes arbitrary bytes as the SNMP reply of a network print server. The reply sits in an
// exactly sized heap buffer so that any read past its end is caught; an answer must lie inside
// the reply and be non-empty exactly when the decoder reports one.
#include "comm/snmp_reply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> reply(new uint8_t[size]);
    if (size != 0) std::memcpy(reply.get(), data, size);
    const uint8_t* begin = reply.get();
    const uint8_t* end = begin + size;

    zev::snmp_reply::SnmpReply r;
    const size_t length = zev::snmp_reply::DecodeSnmpReply(begin, size, &r);
    if (length != r.answerLength) std::abort();
    if (length > 0) {
        if (r.answer == nullptr || r.answer < begin || r.answer > end || length > static_cast<size_t>(end - r.answer)) {
            std::abort();
        }
        if (!r.errorStatusRead || r.errorStatus != 0 || r.errorIndex != 0) std::abort();
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + r.answer[i]);
    } else if (r.answer != nullptr) {
        std::abort();
    }
    if (r.community != nullptr &&
        (r.community < begin || r.community > end || r.communityLength > static_cast<size_t>(end - r.community))) {
        std::abort();
    }
    return 0;
}
