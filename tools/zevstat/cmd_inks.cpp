// zevstat inks: a printer driver's view of the ink query exports of the printer's core library -
// PrGetZevSpec, PrGetStaticInkInfo, PrGetInkStatus, PrGetInkStatusEx (when the model's profile
// names chip slots) and PrGetInkName - printed as text or, with --json, as one JSON object. The
// core library is the profile's PrnDll in the driver's install folder; --core names another.
//
// Exit codes: 0 done; 1 no printer of that name; 2 bad usage; 3 the core library cannot be
// loaded; 6 the ink status query failed (its code is shown).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "commands.h"
#include "core_session.h"
#include "foundation/driver_key.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "json_writer.h"
#include "status_snapshot.h"

namespace zevstat {

namespace {

constexpr int kExitNoPrinter = 1;
constexpr int kExitNoLibrary = 3;
constexpr int kExitQueryFailed = 6;
// Size of the extra-bytes buffer given to PrGetInkStatus. The JSON prints all ten bytes, whatever
// the library wrote into them.
constexpr DWORD kExtraBytes = 10;

// Bind looks up the exports in the listed order and stops at the first one missing, leaving its
// message in error. A library that lacks any of the five is therefore not used.
struct InkExports {
    PFN_PrGetInkStatus status = nullptr;
    PFN_PrGetInkStatusEx statusEx = nullptr;
    PFN_PrGetStaticInkInfo staticInfo = nullptr;
    PFN_PrGetInkName name = nullptr;
    PFN_PrGetZevSpec zevSpec = nullptr;

    bool Bind(HMODULE m, std::wstring& error) {
        return BindExport(m, "PrGetInkStatus", status, error) && BindExport(m, "PrGetInkStatusEx", statusEx, error) &&
               BindExport(m, "PrGetStaticInkInfo", staticInfo, error) && BindExport(m, "PrGetInkName", name, error) &&
               BindExport(m, "PrGetZevSpec", zevSpec, error);
    }
};

// Everything the five queries answered.
struct InkReport {
    std::wstring printer;
    std::wstring coreLibrary;
    // Each *Result keeps the return of one query. 0 means success, and the matching data is only
    // printed when it is 0.
    int factsResult = 0;
    ZEV_SPEC facts = {};
    int staticResult = 0;
    ZEV_STATIC_INK staticInks[ZEV_INK_SLOTS] = {};
    int statusResult = 0;
    ZEV_INK_STATUS_HEADER header = {};
    ZEV_IC_STATUS inks[ZEV_INK_SLOTS] = {};
    // Holds two bytes per maintenance tank, level then state. It is sized from the spec and then
    // resized to the byte count the status call reports.
    std::vector<BYTE> mainte;
    BYTE extra[kExtraBytes] = {};
    // True only when PrGetZevSpec succeeded and reported bCsic as non-zero. Only then is
    // PrGetInkStatusEx called and a chip section written.
    bool chipsAsked = false;
    int chipResult = 0;
    ZEV_INK_STATUS_EX_HEADER chipHeader = {};
    ZEV_IC_STATUS_EX chips[ZEV_INK_SLOTS] = {};
    // The name of each slot from PrGetInkName. It stays empty when the slot has no colour bits or
    // the lookup does not return 0.
    std::wstring colourNames[ZEV_INK_SLOTS];
};

// The spec query has to come first, because the maintenance buffer size and the decision to ask
// for chips both depend on it. The other queries only fill r, and nothing is cleaned up
// afterwards.
void Query(const InkExports& api, InkReport& r) {
    const wchar_t* printer = r.printer.c_str();
    DWORD support = 0;
    // size is set again before each call to the size of the buffer that call gets. support is
    // passed to every query but never read.
    DWORD size = sizeof(r.facts);
    r.factsResult = api.zevSpec(printer, 1, &support, &r.facts, &size);
    size = sizeof(r.staticInks);
    r.staticResult = api.staticInfo(printer, 1, &support, r.staticInks, &size);

    // With MainteTankNum 2 this makes 4 bytes. When the spec query failed it makes none, and
    // pMainte becomes null.
    r.mainte.assign(r.factsResult == 0 ? 2u * r.facts.MainteTankNum : 0u, 0);
    r.header.dwIcStatusSize = sizeof(r.inks);
    r.header.pIcStatus = r.inks;
    r.header.pExtraBytes = r.extra;
    r.header.dwMainteSize = static_cast<DWORD>(r.mainte.size());
    r.header.pMainte = r.mainte.empty() ? nullptr : r.mainte.data();
    size = sizeof(r.header);
    r.statusResult = api.status(printer, 1, &support, &r.header, &size);
    // Resizing to the reported dwMainteSize keeps the output loops to the bytes the library
    // counted. A larger figure would pad the buffer with zero bytes.
    if (r.statusResult == 0) r.mainte.resize(r.header.dwMainteSize);

    r.chipsAsked = r.factsResult == 0 && r.facts.bCsic != 0;
    if (r.chipsAsked) {
        r.chipHeader.dwIcStatusExSize = sizeof(r.chips);
        r.chipHeader.pIcStatusEx = r.chips;
        size = sizeof(r.chipHeader);
        r.chipResult = api.statusEx(printer, 1, &support, &r.chipHeader, &size);
    }
    for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
        // The colour bits come from the live status when that query succeeded and from the static
        // info otherwise, so names can still appear when PrGetInkStatus failed.
        const DWORD bits = r.statusResult == 0 ? r.inks[p].dwColorCode : r.staticInks[p].dwColorCode;
        wchar_t name[256] = {};
        // chars is set back to the buffer's 256 characters for every slot.
        DWORD chars = static_cast<DWORD>(std::size(name));
        if (bits != 0 && api.name(printer, bits, name, &chars) == 0) r.colourNames[p] = name;
    }
}

// Values 0 to 100 show as a percentage, so 40 gives "40%". Any higher value shows as the single
// character with that code.
std::wstring Remain(BYTE value) {
    if (value <= 100) return std::to_wstring(value) + L"%";
    return std::wstring(1, static_cast<wchar_t>(value));
}

// Any value other than the two known ones reads "not checked".
const wchar_t* Genuine(BYTE value) {
    switch (value) {
    case ZEV_INK_GENUINE: return L"genuine";
    case ZEV_INK_NOT_GENUINE: return L"not genuine";
    default: return L"not checked";
    }
}

// "model" and "inkStatus" always carry their result, and their details only follow when it is 0.
// "staticInks" is written in every case. "chips" is written only when chipsAsked is true.
std::string Json(const InkReport& r) {
    JsonWriter w;
    w.BeginObject();
    w.Field("printer", r.printer);
    w.Field("coreLibrary", r.coreLibrary);
    w.Key("model");
    w.BeginObject();
    w.Field("result", r.factsResult);
    if (r.factsResult == 0) {
        w.Field("timeOut", int64_t{r.facts.dwTimeOut});
        w.Field("ovwver", std::wstring_view(r.facts.Ovwver));
        w.Field("driver", std::wstring_view(r.facts.Driver));
        w.FieldBool("csic", r.facts.bCsic != 0);
        w.Field("chipSlots", int64_t{r.facts.IInum});
        w.Field("maintenanceTanks", int64_t{r.facts.MainteTankNum});
    }
    w.EndObject();
    w.Key("inkStatus");
    w.BeginObject();
    w.Field("result", r.statusResult);
    if (r.statusResult == 0) {
        w.FieldBool("evaluated", r.header.dwEvaluated != 0);
        w.BeginArray("inks");
        for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
            const ZEV_IC_STATUS& ink = r.inks[p];
            w.BeginObject();
            w.Field("position", p);
            w.Field("name", std::wstring_view(ink.szName));
            w.Field("colourBits", int64_t{ink.dwColorCode});
            w.Field("colourName", r.colourNames[p]);
            w.Field("remain", int64_t{ink.byRemain});
            w.Field("condition", int64_t{ink.byCondition});
            w.Field("genuine", int64_t{ink.byGenuine});
            w.Field("capacity", int64_t{ink.byCapacity});
            w.EndObject();
        }
        w.EndArray();
        w.BeginArray("maintenance");
        // i + 1 < size means an odd last byte, which has no state to go with it, is left out.
        for (size_t i = 0; i + 1 < r.mainte.size(); i += 2) {
            w.BeginObject();
            w.Field("level", int64_t{r.mainte[i]});
            w.Field("state", int64_t{r.mainte[i + 1]});
            w.EndObject();
        }
        w.EndArray();
        w.BeginArray("extra");
        for (const BYTE b : r.extra) w.Number(b);
        w.EndArray();
    }
    w.EndObject();
    w.BeginArray("staticInks");
    for (const ZEV_STATIC_INK& ink : r.staticInks) {
        w.BeginObject();
        w.Field("name", std::wstring_view(ink.szName));
        w.Field("colourBits", int64_t{ink.dwColorCode});
        w.EndObject();
    }
    w.EndArray();
    if (r.chipsAsked) {
        w.Key("chips");
        w.BeginObject();
        w.Field("result", r.chipResult);
        if (r.chipResult == 0) {
            w.Field("evaluated", int64_t{r.chipHeader.dwEvaluated});
            w.BeginArray("inks");
            for (const ZEV_IC_STATUS_EX& chip : r.chips) {
                w.BeginObject();
                w.Field("logo", std::wstring_view(chip.Logo));
                w.Field("name", std::wstring_view(chip.szName));
                w.Field("colourBits", int64_t{chip.dwColorCode});
                w.Field("year", int64_t{chip.byYear});
                w.Field("month", int64_t{chip.byMonth});
                w.FieldBool("genuine", chip.byGenuine == ZEV_INK_GENUINE);
                w.EndObject();
            }
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndObject();
    return w.Text() + "\n";
}

// The text report names the failing export and its code instead of the data. Static ink info is
// not shown here.
std::string Text(const InkReport& r) {
    std::wstring out = L"Printer      " + r.printer + L"\nCore library " + r.coreLibrary + L"\n";
    if (r.factsResult == 0) {
        out += L"Model        " + std::wstring(r.facts.Driver) + L" (profile version " + r.facts.Ovwver + L"), " +
               std::to_wstring(r.facts.IInum) + L" chip slots, " + std::to_wstring(r.facts.MainteTankNum) +
               L" maintenance tanks\n";
    } else {
        out += L"Model        PrGetZevSpec failed with " + std::to_wstring(r.factsResult) + L"\n";
    }
    if (r.statusResult != 0) {
        out += L"Inks         PrGetInkStatus failed with " + std::to_wstring(r.statusResult) + L"\n";
    } else {
        // dwEvaluated is read only as zero or non-zero here. The chip section below prints its own
        // dwEvaluated as a count.
        out += std::wstring(L"Inks         chip check ") + (r.header.dwEvaluated ? L"evaluated" : L"not evaluated") + L"\n";
        for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
            const ZEV_IC_STATUS& ink = r.inks[p];
            out += L"  " + std::to_wstring(p) + L" " + ink.szName + L" (" + r.colourNames[p] + L"): " + Remain(ink.byRemain) +
                   L", condition " + std::to_wstring(ink.byCondition) + L", " + Genuine(ink.byGenuine) + L"\n";
        }
        for (size_t i = 0; i + 1 < r.mainte.size(); i += 2) {
            out += L"  Maintenance tank " + std::to_wstring(i / 2 + 1) + L": level " + std::to_wstring(r.mainte[i]) +
                   L", state " + std::to_wstring(r.mainte[i + 1]) + L"\n";
        }
    }
    // Nothing is written about chips when they were not asked for.
    if (r.chipsAsked && r.chipResult != 0) {
        out += L"Chips        PrGetInkStatusEx failed with " + std::to_wstring(r.chipResult) + L"\n";
    } else if (r.chipsAsked) {
        out += L"Chips        " + std::to_wstring(r.chipHeader.dwEvaluated) + L" logos compared\n";
        for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
            const ZEV_IC_STATUS_EX& chip = r.chips[p];
            out += L"  " + std::to_wstring(p) + L" " + chip.Logo + L" " + chip.szName + L", made " +
                   std::to_wstring(chip.byYear) + L"/" + std::to_wstring(chip.byMonth) + L", " +
                   Genuine(chip.byGenuine) + L"\n";
        }
    }
    return zev::ToUtf8(out);
}

}  // namespace

// Arguments are parsed as in the history command, and the value of --core must not be empty.
int RunInks(int argc, wchar_t** argv) {
    const wchar_t* printer = nullptr;
    const wchar_t* corePath = nullptr;
    bool json = false;
    for (int i = 0; i < argc; ++i) {
        const wchar_t* a = argv[i];
        if (std::wcscmp(a, L"--json") == 0) {
            json = true;
        } else if (std::wcscmp(a, L"--core") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == L'\0') return UsageError(L"--core needs the core library's path");
            corePath = argv[++i];
        } else if (a[0] == L'-' && a[1] == L'-') {
            return UsageError(L"inks: unknown option");
        } else {
            if (printer != nullptr) return UsageError(L"inks takes one printer");
            printer = a;
        }
    }
    if (printer == nullptr || printer[0] == L'\0') return UsageError(L"inks needs a printer name");

    InkReport report;
    report.printer = printer;
    wchar_t driver[zev::kMaxText] = {};
    // An empty driver name counts as no printer, the same as a failed lookup; both exit with 1.
    if (zev::GetDriverNameOfPrinter(printer, driver, zev::kMaxText) != 1 || driver[0] == L'\0') {
        std::fwprintf(stderr, L"zevstat: no printer named %ls\n", printer);
        return kExitNoPrinter;
    }
    if (corePath != nullptr) {
        report.coreLibrary = corePath;
    } else {
        // The model ID from the driver key is needed to choose the profile whose PrnDll names the
        // core library.
        const std::wstring model =
            zev::GetPrivateRegString((zev::kDriverKeyPrefix + std::wstring(driver)).c_str(), L"ModelID", printer, driver);
        wchar_t path[zev::kMaxText] = {};
        if (zev::GetPrnDllPath(path, zev::kMaxText, driver, model.c_str(), printer) != 1) {
            std::fwprintf(stderr, L"zevstat: the driver of %ls names no core library\n", printer);
            return kExitNoLibrary;
        }
        report.coreLibrary = path;
    }

    CoreSession core;
    InkExports api;
    std::wstring error;
    if (!core.Load(report.coreLibrary) || !api.Bind(core.Module(), error)) {
        std::fwprintf(stderr, L"zevstat: the core library cannot be used: %ls\n",
                      (core.Error().empty() ? error : core.Error()).c_str());
        return kExitNoLibrary;
    }
    Query(api, report);
    const std::string text = json ? Json(report) : Text(report);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    // Only a failed PrGetInkStatus gives exit code 6. Failures of the spec, static or chip queries
    // still exit 0, with their codes shown in the output.
    return report.statusResult == 0 ? 0 : kExitQueryFailed;
}

}  // namespace zevstat
