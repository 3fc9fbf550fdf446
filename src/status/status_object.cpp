/*
 * Builds printer status objects from raw replies and answers spooler and resource questions around
 * them. At construction the factory fixes the printer name, the data file, the clamped ink colour
 * count and whether an .HTM class is registered. CreateStatusObject hands the reply to
 * ClassifyReply, adds trouble-dialog information when a data file is set, and wraps the result in
 * a CPrinterStatus. The free functions read the printer's offline attribute, check a job's data
 * type for EMF, enumerate notify items from string resources and read the ink colour count from a
 * profile.
 */
#include "status/status_object.h"

#include <winspool.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <vector>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "status/status_classifier.h"

namespace zev {

namespace {

// Only whether the key opens for reading matters; its contents are not read.
bool RegistryClassExists(const wchar_t* name) {
    ScopedKey key;
    return ::RegOpenKeyExW(HKEY_CLASSES_ROOT, name, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

}  // namespace

CStatusObjectFactory::CStatusObjectFactory(std::wstring printerName, std::wstring datFile, int inkColorNum,
                                           SpoolerJobSeam& spooler)
    : m_printerName(std::move(printerName)),
      m_datFile(std::move(datFile)),
      m_inkColorNum(ClampInkColorNum(inkColorNum)),
      m_hasHtmClass(RegistryClassExists(L".HTM")),
      m_spooler(spooler) {}

std::unique_ptr<CPrinterStatus> CStatusObjectFactory::CreateStatusObject(uint32_t channel, const uint8_t* reply,
                                                                         size_t length, int32_t forcedNumber,
                                                                         bool remote, int32_t keepButtons) const {
    CTraceScope trace(L"CStatusInfo::CreateStatusObject");
    ClassifyRequest request;
    request.channel = channel;
    request.reply = reply;
    request.length = length;
    request.forcedNumber = forcedNumber;
    request.remote = remote;
    request.keepButtons = keepButtons;
    request.inkColorNum = m_inkColorNum;
    // A spooler that cannot tell leaves the button where it is.
    request.hasQueuedJob = [this] { return QueuedJobState(m_spooler, m_printerName.c_str()) != 0; };

    StatusClassification classified;
    // A reply that ClassifyReply rejects yields a null pointer instead of a status object.
    if (!ClassifyReply(request, classified)) {
        trace.Printf(L"no status for channel 0x%08X", channel);
        return nullptr;
    }
    StatusClassInfo info;
    info.pStatusBuff = classified.StatusBuffOrNull();
    info.info = classified.info;
    info.pDialogType = classified.dialogType;
    info.keepButtons = classified.keepButtons;
    // When no data file was given, SetTroubleDialogInfo is skipped and m_trouble is left
    // untouched.
    if (!m_datFile.empty()) {
        SetTroubleDialogInfo(info, classified.statusNumber, m_printerName.c_str(), m_datFile.c_str(), m_trouble);
    }
    trace.Printf(L"status %d row %d", classified.statusNumber, classified.rowIndex);
    return std::make_unique<CPrinterStatus>(info);
}

// Any failure to open or query the printer returns 0, the same result as a printer that is online.
int CStatusObjectFactory::CheckPrinterOffline(const wchar_t* printerName) {
    if (printerName == nullptr || printerName[0] == L'\0') return 0;
    ScopedPrinter printer;
    HANDLE h = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), &h, nullptr) || h == nullptr) return 0;
    printer.Reset(h);
    DWORD needed = 0;
    ::GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W)) return 0;
    std::vector<BYTE> buffer(needed);
    if (!::GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed)) return 0;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    return (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0 ? 1 : 0;
}

int CStatusObjectFactory::IsEMFSpool(DWORD jobId, const wchar_t* printerName, const wchar_t* portName,
                                     SpoolerJobSeam& spooler) {
    // The printer name is preferred, and the port name is used only when the printer name is null.
    const wchar_t* name = printerName != nullptr ? printerName : portName;
    SpoolerJob job;
    if (name == nullptr || spooler.QueryJob(name, jobId, &job) != 1) return 0;
    // The check is a substring match on the job's data type: "NT EMF" gives 1 and "RAW" gives 0.
    return job.dataType.find(L"EMF") != std::wstring::npos ? 1 : 0;
}

// Returns 0 on success and 1 when an argument is missing or EnumNotifyItemAt rejects the index for
// the count read from the kNotifyItemCountString resource.
int EnumNotifyItem(HMODULE resourceModule, int32_t* index, wchar_t* out, size_t outChars, uint32_t* category) {
    if (index == nullptr || out == nullptr || outChars == 0 || category == nullptr) return 1;
    wchar_t count[kNotifyItemCountChars] = {};
    const int length = resourceModule != nullptr
                           ? ::LoadStringW(resourceModule, kNotifyItemCountString, count, static_cast<int>(std::size(count)))
                           : 0;
    // A missing module or a failed string load gives ParseNotifyItemCount an empty count text.
    const std::u16string countText(reinterpret_cast<const char16_t*>(count), length > 0 ? static_cast<size_t>(length) : 0);
    uint32_t nameId = 0;
    if (EnumNotifyItemAt(ParseNotifyItemCount(countText), *index, nameId, *category) != 0) return 1;
    // out is emptied first, so a failed name load still returns 0, with an empty string; the load
    // is capped at kMaxText characters.
    out[0] = L'\0';
    ::LoadStringW(resourceModule, nameId, out, static_cast<int>(std::min<size_t>(outChars, kMaxText)));
    return 0;
}

// Missing arguments give kDefaultInkColorNum. Otherwise the model's INKCOLORNUM key is read, with
// the same default, and clamped in the same way as the factory's count.
int ReadInkColorNum(const wchar_t* profilePath, const wchar_t* modelId) {
    if (profilePath == nullptr || modelId == nullptr) return kDefaultInkColorNum;
    const UINT value = ::GetPrivateProfileIntW(modelId, L"INKCOLORNUM", kDefaultInkColorNum, profilePath);
    return ClampInkColorNum(static_cast<int>(value));
}

}  // namespace zev
