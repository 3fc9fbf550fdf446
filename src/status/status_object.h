// Building status objects for one printer: a status request (a reply of a channel, or a status
// number forced by the caller) is classified, the offline-cancel button is kept only while the
// printer has queued jobs, and the result becomes a CPrinterStatus. Also the spooler's view of
// the printer (working offline, the data type of a job) and the notification items of the
// resource module.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "status/printer_status.h"
#include "foundation/spooler_jobs.h"
#include "status/trouble_info.h"

namespace zev {

class CStatusObjectFactory {
public:
    // printerName: the spooler queue asked for queued jobs; datFile: the printer's profile
    // (empty when unknown); inkColorNum: INKCOLORNUM of the model, brought into 1..9.
    CStatusObjectFactory(std::wstring printerName, std::wstring datFile, int inkColorNum,
                         SpoolerJobSeam& spooler = CurrentSeam<SpoolerJobSeam>());

    // A new status object owned by the caller, or null when a reply of a decoded kind cannot be
    // decoded or the reply kind has no row. remote is bit 0x8000 of the channel mode (false for
    // callers without a mode). With a profile (datFile) the trouble-shooting info is decided from
    // the trouble sources; without one it stays empty (type 0).
    std::unique_ptr<CPrinterStatus> CreateStatusObject(uint32_t channel, const uint8_t* reply, size_t length,
                                                       int32_t forcedNumber, bool remote, int32_t keepButtons) const;

    // What the trouble-shooting decision reads besides the profile (driver, port, utility path,
    // SetupUtility, resource module); see ReadTroubleSources.
    void SetTroubleSources(TroubleSources sources) { m_trouble = std::move(sources); }
    const TroubleSources& GetTroubleSources() const { return m_trouble; }

    const std::wstring& PrinterName() const { return m_printerName; }
    const std::wstring& DatFile() const { return m_datFile; }
    int InkColorNum() const { return m_inkColorNum; }
    // Whether the registry class ".HTM" exists (read when the factory is built).
    bool HasHtmClass() const { return m_hasHtmClass; }

    // 1 when the spooler marks the printer as working offline; any failure counts as online (0).
    static int CheckPrinterOffline(const wchar_t* printerName);

    // 1 when the spooler's data type of the job contains "EMF" (case-sensitive); the printer is
    // opened by printerName, or by portName when printerName is null. Any failure gives 0.
    static int IsEMFSpool(DWORD jobId, const wchar_t* printerName, const wchar_t* portName,
                          SpoolerJobSeam& spooler = CurrentSeam<SpoolerJobSeam>());

private:
    std::wstring m_printerName;
    std::wstring m_datFile;
    int m_inkColorNum;
    bool m_hasHtmClass;
    SpoolerJobSeam& m_spooler;
    TroubleSources m_trouble;
};

// Resource string of the module holding the number of notification items offered.
constexpr UINT kNotifyItemCountString = 1000;
// Characters read of that string, terminator included.
constexpr size_t kNotifyItemCountChars = 7;

// One notification item of the resource module: 0 with its name in out[outChars] and its notify
// category, *index advanced by one; 1 with *index back at 0 when it is below 0 or not below the
// number of items offered (resource string 1000; missing or not a number: none). Null
// arguments give 1.
int EnumNotifyItem(HMODULE resourceModule, int32_t* index, wchar_t* out, size_t outChars, uint32_t* category);

// INKCOLORNUM of a model's section of the profile, default 4, brought into 1..9.
int ReadInkColorNum(const wchar_t* profilePath, const wchar_t* modelId);

}  // namespace zev
