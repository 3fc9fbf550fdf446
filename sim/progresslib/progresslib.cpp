// Stand-in for the driver's progress interface library, exported by ordinal only (progresslib.def).
//
// Scripted by the file named in the environment variable ZEV_PROGRESSLIB_SCRIPT, read when the
// library is first called after loading. One statement per line, '#' starts a comment, numbers
// are decimal or 0x hexadecimal:
//
//   job <windows job id> <interface job id>    a job of the queue, processed in this order
//   alive <interface job id> <n>              TestJob answers non-zero n times, then 0
//                                             (default: non-zero until EndProgress)
//   item <job> <item> text <words...>         a UTF-16 text (cut to fit the buffer, terminated)
//   item <job> <item> u32 <v> [<v> ...]       32-bit values
//   item <job> <item> u16 <v> [<v> ...]       16-bit values
//   item <job> <item> hex <bytes>             raw bytes (e.g. 0102ff); too large a buffer need fails
//   wait <job> <flags> [after <n>] [afterack <bits>]
//                                             wait flags that become pending after n reads of
//                                             item 203 and/or once the bits were acknowledged;
//                                             writing item 203 acknowledges (clears) bits
//   openfail <windows job id>                 Open with this job id gives 0
//   fault <operation>                         the operation (Open, Test, GetJobInfo, ...) raises an
//                                             access violation, as a broken library would
//
// Open(printer, port, level, &windows job id) gives a handle when the queue holds an unfinished job
// with that id. Test is non-zero while an unfinished job remains; GetCurrentJob names the first
// one; item 3 of a job is its Windows job id; EndProgress finishes a job; writes of items 201 and
// 202 are remembered and readable like any item.
//
// Every call is appended, with its arguments and result, to the file named by ZEV_PROGRESSLIB_LOG
// (UTF-8 lines).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "progress/progress_api.h"

#include "sim_log.h"

namespace {

using zev::sim::EnvText;
using zev::ToUtf8;

struct Wait {
    DWORD flags = 0;
    DWORD afterReads = 0;
    DWORD afterAck = 0;
    bool raised = false;  // became pending once (it is not raised again after its acknowledgement)
};

struct Job {
    DWORD winJobId = 0;
    DWORD jobId = 0;
    LONG alive = -1;  // -1: until EndProgress
    bool finished = false;
    std::map<DWORD, std::vector<BYTE>> items;
    std::map<DWORD, bool> textItems;
    std::vector<Wait> waits;
    DWORD pending = 0;
    DWORD acknowledged = 0;
    DWORD waitReads = 0;
};

struct State {
    bool loaded = false;
    std::vector<Job> jobs;
    std::vector<DWORD> openFail;
    std::vector<std::string> faults;
    DWORD nextHandle = 0x5000;
};

CRITICAL_SECTION g_lock;
State g_state;

void Log(const std::string& line) { zev::sim::AppendLogLine(L"ZEV_PROGRESSLIB_LOG", line); }

std::string Num(DWORD value) { return std::to_string(value); }

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%lX", static_cast<unsigned long>(value));
    return text;
}

std::string Text(const wchar_t* s) { return s != nullptr ? ToUtf8(s) : std::string("(null)"); }

DWORD ParseNumber(const std::string& word) { return static_cast<DWORD>(std::strtoul(word.c_str(), nullptr, 0)); }

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

Job* FindJob(DWORD jobId) {
    for (Job& job : g_state.jobs) {
        if (job.jobId == jobId) return &job;
    }
    return nullptr;
}

void ParseItem(Job& job, const std::vector<std::string>& w, const std::string& line) {
    if (w.size() < 4) return;
    const DWORD item = ParseNumber(w[2]);
    std::vector<BYTE> bytes;
    if (w[3] == "text") {
        // The rest of the line after the keyword, spaces kept.
        const size_t at = line.find("text") + 4;
        std::string rest = at < line.size() ? line.substr(at + 1) : std::string();
        const std::wstring text = zev::FromUtf8(rest);
        bytes.resize((text.size() + 1) * sizeof(wchar_t));
        std::memcpy(bytes.data(), text.c_str(), bytes.size());
        job.textItems[item] = true;
    } else if (w[3] == "u32") {
        for (size_t i = 4; i < w.size(); ++i) {
            const DWORD v = ParseNumber(w[i]);
            const BYTE* p = reinterpret_cast<const BYTE*>(&v);
            bytes.insert(bytes.end(), p, p + sizeof(v));
        }
    } else if (w[3] == "u16") {
        for (size_t i = 4; i < w.size(); ++i) {
            const WORD v = static_cast<WORD>(ParseNumber(w[i]));
            const BYTE* p = reinterpret_cast<const BYTE*>(&v);
            bytes.insert(bytes.end(), p, p + sizeof(v));
        }
    } else if (w[3] == "hex" && w.size() > 4) {
        const std::string& h = w[4];
        for (size_t i = 0; i + 1 < h.size(); i += 2) {
            bytes.push_back(static_cast<BYTE>(std::strtoul(h.substr(i, 2).c_str(), nullptr, 16)));
        }
    }
    job.items[item] = bytes;
}

void LoadScript() {
    if (g_state.loaded) return;
    g_state.loaded = true;
    const std::wstring path = EnvText(L"ZEV_PROGRESSLIB_SCRIPT");
    if (path.empty()) return;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return;
    char buffer[1024];
    while (std::fgets(buffer, sizeof(buffer), file) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "job" && w.size() >= 3) {
            Job job;
            job.winJobId = ParseNumber(w[1]);
            job.jobId = ParseNumber(w[2]);
            job.items[zev::OVM_JOBINFO_WINJOBID] = std::vector<BYTE>(4);
            std::memcpy(job.items[zev::OVM_JOBINFO_WINJOBID].data(), &job.winJobId, 4);
            g_state.jobs.push_back(job);
        } else if (w[0] == "fault" && w.size() >= 2) {
            g_state.faults.push_back(w[1]);
        } else if (w[0] == "openfail" && w.size() >= 2) {
            g_state.openFail.push_back(ParseNumber(w[1]));
        } else if (w.size() >= 3) {
            Job* job = FindJob(ParseNumber(w[1]));
            if (job == nullptr) continue;
            if (w[0] == "alive") {
                job->alive = static_cast<LONG>(ParseNumber(w[2]));
            } else if (w[0] == "item") {
                ParseItem(*job, w, line);
            } else if (w[0] == "wait") {
                Wait wait;
                wait.flags = ParseNumber(w[2]);
                for (size_t i = 3; i + 1 < w.size(); i += 2) {
                    if (w[i] == "after") wait.afterReads = ParseNumber(w[i + 1]);
                    if (w[i] == "afterack") wait.afterAck = ParseNumber(w[i + 1]);
                }
                job->waits.push_back(wait);
            }
        }
    }
    std::fclose(file);
}

// Raises the scheduled wait flags whose conditions hold.
void UpdateWaits(Job& job) {
    for (Wait& wait : job.waits) {
        if (wait.raised) continue;
        if (job.waitReads < wait.afterReads) continue;
        if ((job.acknowledged & wait.afterAck) != wait.afterAck) continue;
        wait.raised = true;
        job.pending |= wait.flags;
    }
}

Job* FirstUnfinished() {
    for (Job& job : g_state.jobs) {
        if (!job.finished) return &job;
    }
    return nullptr;
}

// Raises an access violation when the script says the operation faults (logged first).
void FaultIfScripted(const char* operation) {
    bool fault = false;
    ::EnterCriticalSection(&g_lock);
    LoadScript();
    for (const std::string& name : g_state.faults) fault = fault || name == operation;
    ::LeaveCriticalSection(&g_lock);
    if (!fault) return;
    Log(std::string(operation) + " fault");
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

class Locked {
public:
    explicit Locked(const char* operation) {
        FaultIfScripted(operation);
        ::EnterCriticalSection(&g_lock);
    }
    ~Locked() { ::LeaveCriticalSection(&g_lock); }
};

// Width of the value SetJobInfo receives, by item.
DWORD WrittenBytes(DWORD item) {
    switch (item) {
    case zev::OVM_JOBINFO_PROPERTY: return 6;
    case zev::OVM_JOBINFO_SHEETS:
    case zev::OVM_JOBINFO_PROGRESS: return 8;
    default: return 4;
    }
}

}  // namespace

extern "C" {

DWORD WINAPI SimOvmOpen(const wchar_t* pPrinterName, const wchar_t* pPortName, DWORD dwLevel, const void* pData) {
    Locked lock("Open");
    DWORD winJob = 0;
    if (pData != nullptr) std::memcpy(&winJob, pData, sizeof(winJob));
    DWORD handle = 0;
    bool refused = false;
    for (DWORD id : g_state.openFail) refused = refused || id == winJob;
    if (!refused && pPrinterName != nullptr && pPortName != nullptr) {
        for (const Job& job : g_state.jobs) {
            if (!job.finished && job.winJobId == winJob) handle = ++g_state.nextHandle;
        }
    }
    Log("Open printer=" + Text(pPrinterName) + " port=" + Text(pPortName) + " level=" + Num(dwLevel) +
        " job=" + (pData != nullptr ? Num(winJob) : std::string("(null)")) + " -> " + Num(handle));
    return handle;
}

DWORD WINAPI SimOvmClose(DWORD hInterface) {
    Locked lock("Close");
    Log("Close handle=" + Num(hInterface) + " -> 1");
    return 1;
}

DWORD WINAPI SimOvmTest(DWORD hInterface) {
    Locked lock("Test");
    const DWORD result = FirstUnfinished() != nullptr ? 1 : 0;
    Log("Test handle=" + Num(hInterface) + " -> " + Num(result));
    return result;
}

DWORD WINAPI SimOvmGetCurrentJob(DWORD hInterface) {
    Locked lock("GetCurrentJob");
    const Job* job = FirstUnfinished();
    const DWORD result = job != nullptr ? job->jobId : 0;
    Log("GetCurrentJob handle=" + Num(hInterface) + " -> " + Num(result));
    return result;
}

DWORD WINAPI SimOvmTestJob(DWORD hInterface, DWORD dwJobId) {
    Locked lock("TestJob");
    Job* job = FindJob(dwJobId);
    DWORD result = 0;
    if (job != nullptr && !job->finished) {
        if (job->alive < 0) {
            result = 1;
        } else if (job->alive > 0) {
            --job->alive;
            result = 1;
        }
    }
    Log("TestJob handle=" + Num(hInterface) + " job=" + Num(dwJobId) + " -> " + Num(result));
    return result;
}

DWORD WINAPI SimOvmStartProgress(DWORD hInterface, DWORD dwJobId) {
    Locked lock("StartProgress");
    Log("StartProgress handle=" + Num(hInterface) + " job=" + Num(dwJobId));
    return 1;
}

DWORD WINAPI SimOvmEndProgress(DWORD hInterface, DWORD dwJobId) {
    Locked lock("EndProgress");
    Job* job = FindJob(dwJobId);
    if (job != nullptr) job->finished = true;
    Log("EndProgress handle=" + Num(hInterface) + " job=" + Num(dwJobId));
    return 1;
}

DWORD WINAPI SimOvmSetJobInfo(DWORD hInterface, DWORD dwJobId, DWORD dwItem, const void* pData) {
    Locked lock("SetJobInfo");
    Job* job = FindJob(dwJobId);
    DWORD result = 0;
    std::string value = "(null)";
    if (pData != nullptr) {
        const DWORD bytes = WrittenBytes(dwItem);
        if (bytes == 4) {
            DWORD v = 0;
            std::memcpy(&v, pData, 4);
            value = Hex(v);
        } else {
            value.clear();
            const BYTE* p = static_cast<const BYTE*>(pData);
            for (DWORD i = 0; i < bytes; ++i) {
                char two[3];
                std::snprintf(two, sizeof(two), "%02x", p[i]);
                value += two;
            }
        }
        if (job != nullptr) {
            result = 1;
            if (dwItem == zev::OVM_JOBINFO_WAITFLAG) {
                DWORD bits = 0;
                std::memcpy(&bits, pData, 4);
                job->pending &= ~bits;
                job->acknowledged |= bits;
                UpdateWaits(*job);
            } else {
                std::vector<BYTE> stored(WrittenBytes(dwItem));
                std::memcpy(stored.data(), pData, stored.size());
                job->items[dwItem] = stored;
            }
        }
    }
    Log("SetJobInfo handle=" + Num(hInterface) + " job=" + Num(dwJobId) + " item=" + Num(dwItem) +
        " value=" + value + " -> " + Num(result));
    return result;
}

DWORD WINAPI SimOvmGetJobInfo(DWORD hInterface, DWORD dwJobId, DWORD dwItem, void* pBuffer, DWORD cbBuffer,
                              DWORD* pcbNeeded) {
    Locked lock("GetJobInfo");
    Job* job = FindJob(dwJobId);
    DWORD result = 0;
    DWORD needed = 0;
    if (job != nullptr) {
        if (dwItem == zev::OVM_JOBINFO_WAITFLAG) {
            ++job->waitReads;
            UpdateWaits(*job);
            needed = 4;
            if (pBuffer != nullptr && cbBuffer >= 4) {
                std::memcpy(pBuffer, &job->pending, 4);
                result = 1;
            }
        } else {
            const auto found = job->items.find(dwItem);
            if (found != job->items.end()) {
                const std::vector<BYTE>& bytes = found->second;
                needed = static_cast<DWORD>(bytes.size());
                const bool text = job->textItems.count(dwItem) != 0;
                if (pBuffer != nullptr && cbBuffer >= bytes.size()) {
                    std::memcpy(pBuffer, bytes.data(), bytes.size());
                    result = 1;
                } else if (pBuffer != nullptr && text && cbBuffer >= sizeof(wchar_t)) {
                    // A text longer than the buffer is cut to fit and terminated.
                    const DWORD chars = cbBuffer / sizeof(wchar_t) - 1;
                    std::memcpy(pBuffer, bytes.data(), chars * sizeof(wchar_t));
                    static_cast<wchar_t*>(pBuffer)[chars] = L'\0';
                    result = 1;
                }
            }
        }
    }
    if (pcbNeeded != nullptr) *pcbNeeded = needed;
    Log("GetJobInfo handle=" + Num(hInterface) + " job=" + Num(dwJobId) + " item=" + Num(dwItem) +
        " size=" + Num(cbBuffer) + " -> " + Num(result) + " needed=" + Num(needed));
    return result;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) ::InitializeCriticalSection(&g_lock);
    if (reason == DLL_PROCESS_DETACH) ::DeleteCriticalSection(&g_lock);
    return TRUE;
}
