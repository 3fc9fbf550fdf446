// The job descriptor, also called the view request record: a block of little-endian 32-bit words
// with an item table and a data (flag byte) area. A printer driver hands it to the start of
// monitoring; the status window gets it from PrStartView (view type 3) or from another instance
// through WM_COPYDATA, so it is outside input. Every offset and size is checked against the size
// the caller or message gave, never only against the block's own first word. Portable: no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

// Header words and item table entries, as laid out in the block.
constexpr size_t kJobHeaderBytes = 24;
constexpr size_t kJobItemBytes = 16;
// Largest block that is looked at; a driver's descriptor is a few hundred bytes.
constexpr uint32_t kJobDescriptorMaxBytes = 0x10000;
// Item tags holding decimal UTF-16 text: the Windows job id, and the job option.
constexpr uint32_t kJobItemJobId = 10;
constexpr uint32_t kJobItemOption = 11;
// Data-area byte of a job that prints to a file port.
constexpr uint8_t kJobFlagFilePort = 7;
// Data-area byte that turns a view request into "nothing to do".
constexpr uint8_t kJobFlagNoRequest = 8;

// What a view request record asks the status window for.
constexpr int kViewRequestNone = 0;     // the record is missing or does not hold together
constexpr int kViewRequestIgnore = 1;   // the data area holds the byte 8: nothing is done
constexpr int kViewRequestDetail = 2;   // show the detail view
constexpr int kViewRequestAddJob = 3;   // register the job (jobId, option) with the meter

struct JobDescriptorInfo {
    bool valid = false;      // header, item table and data area lie inside the block
    bool filePort = false;   // a data byte marks a file-port job
    bool noRequest = false;  // a data byte 8 is present
    uint32_t jobId = 0;      // the first usable, non-zero job id item; 0 when none
    uint32_t option = 0;     // the first usable option item; 0 when none
    // A file-port job whose identifier is known: monitoring follows that job instead.
    bool FollowsJob() const { return valid && filePort && jobId != 0; }
    // The status window's request (kViewRequest*).
    int Request() const {
        if (!valid) return kViewRequestNone;
        if (noRequest) return kViewRequestIgnore;
        return jobId != 0 ? kViewRequestAddJob : kViewRequestDetail;
    }
};

// The total size the block claims (its first word); 0 when fewer than 4 bytes are given.
uint32_t JobDescriptorTotalSize(const uint8_t* data, size_t available);

// Reads a block of which `available` bytes may be read (the size the caller or the message gave).
// The block is valid only when its own total size lies within that. An item's text is a decimal
// number with an optional sign, ended by its length or a NUL, read only within the item's length;
// items whose data lies outside the block, whose text is anything else, or whose value is the
// saturated 32-bit LONG_MAX or LONG_MIN (an overflow), are skipped. A job id must be positive.
JobDescriptorInfo ParseJobDescriptor(const uint8_t* data, size_t available);

}  // namespace zev
