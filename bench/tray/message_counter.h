// The shared block of the rest benchmark's message counters: the benchmark creates it and names
// the processes to count; the hook library, loaded into those processes, counts.
#pragma once

#include <windows.h>

namespace zev::bench {

constexpr wchar_t kCounterBlockName[] = L"ZevBenchTrayMessageCounters";
// Posted by the benchmark to a measured window: the process stores its CPU time in its slot (Wine
// reports CPU times of a process only to the process itself). Not counted as a wake-up.
constexpr wchar_t kSampleMessageName[] = L"ZevBenchTraySample";

struct CounterSlot {
    DWORD processId;
    volatile LONG retrieved;   // messages taken from the queue (posted, input, timer ticks)
    volatile LONG timerTicks;  // of which WM_TIMER
    volatile LONG sent;        // messages sent to the process's windows
    volatile LONG samples;     // sample requests answered
    ULONGLONG cpuTime100ns;    // kernel and user time at the last sample request
};

struct CounterBlock {
    CounterSlot slots[4];
};

}  // namespace zev::bench
