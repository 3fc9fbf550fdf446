// The job descriptor a printer driver may hand to the start of monitoring: a block of
// little-endian 32-bit words with an item directory and a flag byte area. Every offset and size is
// checked against the block's own total size; a descriptor that does not hold together is ignored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

// Header words and directory entries, as laid out in the block.
constexpr size_t kJobHeaderBytes = 24;
constexpr size_t kJobItemBytes = 16;
// Largest block that is looked at; a driver's descriptor is a few hundred bytes.
constexpr uint32_t kJobDescriptorMaxBytes = 0x10000;
// Item type holding the Windows job identifier as decimal UTF-16 text.
constexpr uint32_t kJobItemJobId = 10;
// Flag byte of a job that prints to a file port.
constexpr uint8_t kJobFlagFilePort = 7;

struct JobDescriptorInfo {
    bool valid = false;     // header, directory and flag area lie inside the block
    bool filePort = false;  // a flag byte marks a file-port job
    uint32_t jobId = 0;     // the first well-formed job identifier item; 0 when none
    // A file-port job whose identifier is known: monitoring follows that job instead.
    bool FollowsJob() const { return valid && filePort && jobId != 0; }
};

// The total size the block claims (its first word); 0 when fewer than 4 bytes are given.
uint32_t JobDescriptorTotalSize(const uint8_t* data, size_t available);

// Reads a block of at most `available` bytes (the smaller of that and the block's total size is
// used). Items whose data lies outside the block, or whose text is not a decimal number that fits
// in 32 bits, are skipped.
JobDescriptorInfo ParseJobDescriptor(const uint8_t* data, size_t available);

}  // namespace zev
