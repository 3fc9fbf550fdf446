// Parses arbitrary bytes as the job descriptor a driver hands to the start of monitoring, which is
// also the status window's view request record. The block sits in an exactly sized heap buffer so
// that any read past its end is caught; a job that is followed, or a request that is made, must
// come from a descriptor that holds together and claims no more than it has.
#include "foundation/job_descriptor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[size == 0 ? 1 : size]);
    if (size != 0) std::memcpy(block.get(), data, size);

    const zev::JobDescriptorInfo info = zev::ParseJobDescriptor(block.get(), size);
    const uint32_t total = zev::JobDescriptorTotalSize(block.get(), size);
    if (info.valid && (total > size || total < zev::kJobHeaderBytes || total > zev::kJobDescriptorMaxBytes)) {
        std::abort();
    }
    if (!info.valid && (info.filePort || info.noRequest || info.jobId != 0 || info.option != 0)) std::abort();
    if (info.jobId > 0x7FFFFFFEu) std::abort();
    const int request = info.Request();
    if (request == zev::kViewRequestAddJob && info.jobId == 0) std::abort();
    if ((request == zev::kViewRequestNone) == info.valid) std::abort();
    if (info.FollowsJob() != (info.valid && info.filePort && info.jobId != 0)) std::abort();
    return 0;
}
