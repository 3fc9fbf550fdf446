// zevstat history: what a printer said over time, from the status history that zevstat status
// --watch (and the status window) keep for it: a timeline, or one JSON object per line.
// Lines that cannot be read (cut short, damaged) are skipped and counted on stderr.
//
// --since takes a UTC time ("2026-12-17T08:00:00Z") or an age ("90s", "30m", "2h", "7d").
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "commands.h"
#include "foundation/driver_key.h"
#include "foundation/resource_paths.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "json_writer.h"
#include "status/state_keywords.h"
#include "status/status_history.h"
#include "status_snapshot.h"

namespace zevstat {

namespace {

// An age with its unit, into milliseconds.
bool ParseAge(const std::wstring& text, int64_t& outMs) {
    // The text needs at least one digit and a unit letter, so an empty text or a lone "s" is
    // refused.
    if (text.size() < 2) return false;
    int64_t unit = 0;
    // Only the last character picks the unit, and only in lower case: "30m" gives 60000 per unit,
    // while "2H" is refused.
    switch (text.back()) {
    case L's': unit = 1000; break;
    case L'm': unit = 60 * 1000; break;
    case L'h': unit = 3600 * 1000; break;
    case L'd': unit = 24 * 3600 * 1000; break;
    default: return false;
    }
    int64_t n = 0;
    // Every character before the unit must be a digit, so "1.5h", "-2h" and " 2h" are refused. For
    // "90s", n goes 9 then 90, and outMs is 90 * 1000 = 90000.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        n = n * 10 + (text[i] - L'0');
        // The cap is checked after each digit, so n never passes 100000 and n * unit stays far
        // inside int64_t.
        if (n > 100000) return false;  // about 270 years of days
    }
    outMs = n * unit;
    return true;
}

bool ParseSince(const std::wstring& text, int64_t& outMs) {
    int64_t age = 0;
    // An age is tried first and counts back from now. "2h" gives the current UTC milliseconds
    // minus 7200000.
    if (ParseAge(text, age)) {
        outMs = zev::UtcNowMs() - age;
        return true;
    }
    std::string ascii;
    // A character above 0x7F ends the parse before the narrowing cast, so no wide character is
    // cut. Checking the time format itself is left to ParseIsoUtcTime.
    for (wchar_t ch : text) {
        if (ch > 0x7F) return false;
        ascii += static_cast<char>(ch);
    }
    return zev::ParseIsoUtcTime(ascii, outMs);
}

// Each char becomes one wchar_t, so the text keeps its meaning only when it is ASCII.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Builds "<time>  [12] <reason> | <ink> <remain>, <ink> <remain> | tank 55%, 20% | job 7". The ink
// and tank parts appear only when their lists are not empty, and the job part only for a non-zero
// id. The line is turned into UTF-8 because it goes out through fputs.
std::string TimelineLine(const zev::HistoryRecord& r, HMODULE resources) {
    std::wstring line = Wide(zev::IsoUtcTime(r.llTimeMs)) + L"  [" + std::to_wstring(r.nStatusNo) + L"] " +
                        Wide(r.reason);
    // The first entry brings the " | " separator and later ones ", ", so an empty list adds
    // nothing at all.
    for (size_t i = 0; i < r.inks.size(); ++i) {
        line += (i == 0 ? L" | " : L", ") + InkName(resources, r.inks[i].byCode) + L" " +
                InkRemainText(r.inks[i].byRemain);
    }
    for (size_t i = 0; i < r.tanks.size(); ++i) {
        line += (i == 0 ? L" | tank " : L", ") + std::to_wstring(r.tanks[i]) + L"%";
    }
    // A job id of 0 is left out here, while JsonLine always writes jobId.
    if (r.dwJobId != 0) line += L" | job " + std::to_wstring(r.dwJobId);
    return zev::ToUtf8(line) + "\n";
}

// Writes one object per record, each ended by a newline, so the output has one JSON object per
// line. printerState is not kept in the record; it is looked up from the status number through
// FindStateKeywords.
std::string JsonLine(const zev::HistoryRecord& r, HMODULE resources) {
    JsonWriter w;
    w.BeginObject();
    w.Field("time", Wide(zev::IsoUtcTime(r.llTimeMs)));
    w.Field("timeMs", r.llTimeMs);
    w.Field("statusNo", int64_t{r.nStatusNo});
    w.Field("printerState", Wide(zev::PrinterStateName(zev::FindStateKeywords(r.nStatusNo).byPrinterState)));
    // The one reason is still wrapped in an array, even when it is empty.
    w.BeginArray("printerStateReasons");
    w.String(Wide(r.reason));
    w.EndArray();
    w.BeginArray("inks");
    for (const zev::HistoryInk& ink : r.inks) {
        w.BeginObject();
        w.Field("code", int64_t{ink.byCode});
        w.Field("name", InkName(resources, ink.byCode));
        w.Field("remain", int64_t{ink.byRemain});
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("maintenance");
    // Tank levels go out as bare numbers in record order, with no percent sign.
    for (uint8_t t : r.tanks) w.Number(t);
    w.EndArray();
    w.Field("jobId", int64_t{r.dwJobId});
    w.EndObject();
    return w.Text() + "\n";
}

// The printer's resource module for ink names, when the printer is still installed.
HMODULE LoadInkNames(const wchar_t* printer, zev::ScopedLibrary& holder) {
    wchar_t port[zev::kMaxText] = {};
    wchar_t driver[zev::kMaxText] = {};
    if (zev::GetPrinterPortAndDriver(printer, port, zev::kMaxText, driver, zev::kMaxText) != 1) return nullptr;
    const std::wstring model =
        zev::GetPrivateRegString((zev::kDriverKeyPrefix + std::wstring(driver)).c_str(), L"ModelID", printer, driver);
    wchar_t res[zev::kMaxText] = {};
    if (zev::GetResPath(res, zev::kMaxText, driver, model.c_str(), printer) != 1) return nullptr;
    // When loading fails, holder keeps null and null is returned.
    holder.Reset(::LoadLibraryExW(res, nullptr, LOAD_LIBRARY_AS_DATAFILE));  // texts only, never run
    return holder.Get();
}

}  // namespace

int RunHistory(int argc, wchar_t** argv) {
    const wchar_t* printer = nullptr;
    bool json = false;
    // Stays 0 when --since is not given, and is passed to Read as it is.
    int64_t since = 0;
    // Arguments are taken in order, so a later --since replaces an earlier one. Any unknown
    // argument starting with "--" is refused, and anything else is taken as the printer name.
    for (int i = 0; i < argc; ++i) {
        const wchar_t* a = argv[i];
        if (std::wcscmp(a, L"--json") == 0) {
            json = true;
        } else if (std::wcscmp(a, L"--since") == 0) {
            // ++i consumes the value, so the value is never read again as an option or a printer
            // name.
            if (i + 1 >= argc || !ParseSince(argv[++i], since)) {
                return UsageError(L"--since needs a UTC time (2026-12-17T08:00:00Z) or an age (90s, 30m, 2h, 7d)");
            }
        } else if (a[0] == L'-' && a[1] == L'-') {
            return UsageError(L"history: unknown option");
        } else {
            if (printer != nullptr) return UsageError(L"history takes one printer");
            printer = a;
        }
    }
    // An empty printer name counts as no name.
    if (printer == nullptr || printer[0] == L'\0') return UsageError(L"history needs a printer name");

    const zev::CStatusHistory history(printer);
    size_t skipped = 0;
    const std::vector<zev::HistoryRecord> records = history.Read(since, &skipped);
    zev::ScopedLibrary resources;
    // Ink names are resolved after the history is read. A printer that is no longer installed only
    // loses its names; its history still prints.
    const HMODULE names = LoadInkNames(printer, resources);
    for (const zev::HistoryRecord& r : records) {
        std::fputs((json ? JsonLine(r, names) : TimelineLine(r, names)).c_str(), stdout);
    }
    // stdout is flushed before the stderr notes, so on a shared console the notes follow the
    // records.
    std::fflush(stdout);
    if (skipped != 0) std::fwprintf(stderr, L"zevstat: %zu history lines could not be read and were skipped\n", skipped);
    // The "no history" note is only written for the timeline; JSON output then stays empty. The
    // exit code is 0 either way.
    if (records.empty() && !json) std::fwprintf(stderr, L"zevstat: no history of %ls in %ls\n", printer, history.Path().c_str());
    return 0;
}

}  // namespace zevstat
