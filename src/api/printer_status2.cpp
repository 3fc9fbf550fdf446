/*
 * Runs one status fetch, and the genuine check when the caller asks for it, on a separate thread
 * that the caller waits for with a time limit. Status2Work is held by two shared_ptrs: the
 * caller's, and a heap copy handed to the thread. The work therefore lives until both sides are
 * done. Its mutex orders the hand-over. The worker stores its reply only while the caller still
 * waits, and otherwise frees it. On timeout the caller frees any reply already stored and marks
 * the work abandoned.
 */
#include "api/printer_status2.h"

#include <memory>
#include <mutex>
#include <string>

#include "api/check_genuine_cartridge.h"
#include "api/get_printer_status.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "zevcore.h"

namespace zev {

namespace {

// The values written to *pGenuine: unknown when the check was not asked for or could not run.
constexpr BYTE kGenuineUnknown = 0;
constexpr BYTE kGenuineNot = 1;
constexpr BYTE kGenuineAll = 2;

// What the worker works on and hands back; shared by the caller and the worker, freed by the last.
struct Status2Work {
    std::wstring printerName;
    bool wantGenuine = false;
    CsicCheckSettings settings;

    std::mutex lock;
    bool abandoned = false;  // the caller stopped waiting: the worker frees its reply itself
    // Stays ZEV_ERR_FAULT when the worker never stores a result, for example when it is abandoned.
    int result = ZEV_ERR_FAULT;
    BYTE* reply = nullptr;
    BYTE genuine = kGenuineUnknown;
};

BYTE GenuineOf(const std::wstring& printerName, const CsicCheckSettings& settings) {
    // Any failure of either ProcMain call gives kGenuineUnknown. A logo error or any set
    // maintenance flag gives kGenuineNot.
    CCheckGenuineCartridge check(false, settings);
    ZEV_GENUINE_RESULT pair{};
    ZEV_GENUINE_DETAIL detail{};
    DWORD size = 0;
    // The size query first, then the check itself.
    if (check.ProcMain(printerName.c_str(), &pair, &detail, &size) != ZEV_GENUINE_ERR_SIZE) return kGenuineUnknown;
    uint32_t mainte[3] = {};
    // size carries the size that the first call reported into the real check.
    if (check.ProcMain(printerName.c_str(), &pair, &detail, &size, &mainte) != 0) return kGenuineUnknown;
    if (pair.dwLogoError != 0) return kGenuineNot;
    // For example, mainte {0, 1, 0} gives kGenuineNot, and {0, 0, 0} with no logo error gives
    // kGenuineAll.
    for (const uint32_t flag : mainte) {
        if (flag != 0) return kGenuineNot;
    }
    return kGenuineAll;
}

void RunWork(const std::shared_ptr<Status2Work>& work) {
    // Remains ZEV_ERR_NO_MEMORY when the name cannot be converted to the system code page, because
    // then no fetch runs.
    int result = ZEV_ERR_NO_MEMORY;
    BYTE* reply = nullptr;
    std::string narrow;
    if (ToSystemCodePage(work->printerName, narrow)) {
        CGetPrinterStatus fetch;
        result = fetch.ProcMain(narrow.c_str(), &reply);
    }
    // The genuine check runs before the lock is taken, so a caller that times out is not held up
    // waiting for the mutex.
    const BYTE genuine = work->wantGenuine ? GenuineOf(work->printerName, work->settings) : kGenuineUnknown;
    std::lock_guard<std::mutex> hold(work->lock);
    // The caller has already left. Nobody will read this reply, so it is released here with
    // GlobalFree, the same call the caller uses.
    if (work->abandoned) {
        if (reply != nullptr) ::GlobalFree(reply);
        return;
    }
    work->result = result;
    work->reply = reply;
    work->genuine = genuine;
}

DWORD WINAPI Status2Thread(void* parameter) {
    // The thread's own reference: the work lives until both sides are done with it.
    std::unique_ptr<std::shared_ptr<Status2Work>> work(static_cast<std::shared_ptr<Status2Work>*>(parameter));
    try {
        RunWork(*work);
    } catch (...) {
        // An exception leaves reply and genuine as they were and reports only a fault.
        std::lock_guard<std::mutex> hold((*work)->lock);
        (*work)->result = ZEV_ERR_FAULT;
    }
    return 0;
}

}  // namespace

int GetPrinterStatus2(const wchar_t* printerName, BYTE** ppStatus, BYTE* pGenuine, DWORD limitMs,
                      const CsicCheckSettings& settings) {
    CTraceScope trace(L"PrGetPrinterStatus2");
    // Set first so that every early return leaves *pGenuine defined.
    if (pGenuine != nullptr) *pGenuine = kGenuineUnknown;
    if (IsEmptyText(printerName)) return ZEV_ERR_NO_PRINTER;
    if (ppStatus == nullptr) return ZEV_ERR_NO_OUTPUT;
    auto work = std::make_shared<Status2Work>();
    work->printerName = printerName;
    work->wantGenuine = pGenuine != nullptr;
    work->settings = settings;

    // Created on the heap because the thread's reference must outlive this function if the wait
    // times out. It is deleted here only when no thread starts to take it.
    auto* threadRef = new std::shared_ptr<Status2Work>(work);
    ScopedHandle thread(::CreateThread(nullptr, 0, &Status2Thread, threadRef, 0, nullptr));
    if (!thread) {
        delete threadRef;
        return ZEV_ERR_NO_THREAD;
    }
    // Both a timeout and a failed wait take the abandon path.
    if (::WaitForSingleObject(thread.Get(), limitMs) != WAIT_OBJECT_0) {
        std::lock_guard<std::mutex> hold(work->lock);
        // The worker may have finished just now: its reply is then ours to free.
        if (work->reply != nullptr) ::GlobalFree(work->reply);
        work->reply = nullptr;
        work->abandoned = true;
        trace.Printf(L"the fetch of \"%s\" did not end within %lu ms; left to end on its own", printerName,
                     static_cast<unsigned long>(limitMs));
        return ZEV_ERR_STATUS2_TIMED_OUT;
    }
    std::lock_guard<std::mutex> hold(work->lock);
    // *ppStatus is written only when a reply exists. The caller then owns that global memory
    // block.
    if (work->reply != nullptr) *ppStatus = work->reply;
    if (pGenuine != nullptr) *pGenuine = work->genuine;
    trace.Printf(L"result %d genuine %d", work->result, static_cast<int>(work->genuine));
    return work->result;
}

}  // namespace zev
