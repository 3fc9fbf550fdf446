// What zevstat status shows of one PrGetStatus call: the status number with its texts from the
// printer's resource module, the pop-up and sound decision, and the inks, maintenance tanks and
// job of the reply that PrGetStatus left in the printer's registry mailbox.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core_session.h"
#include "ipp_json.h"
#include "json_writer.h"
#include "foundation/text_util.h"

namespace zevstat {

struct InkLevel {
    uint16_t code = 0;
    std::wstring name;
    uint8_t remain = 0;  // 0..100 percent, or 253 check, 254 refill, 255 not available
    bool low = false;

    bool operator==(const InkLevel&) const = default;
};

struct StatusSnapshot {
    int result = 0;            // of PrGetStatus: 1 done, 0 no reply available, -1 refused
    bool hasStatus = false;    // result 1: the fields below are set
    int statusNo = 0;
    int simpleStatusNo = 0;
    int printing = 0;          // 0 no reply decoded, 1 a reply, 2 printing
    std::wstring text;         // what happened
    std::wstring advice;       // what to do
    bool popup = false;
    bool sound = false;
    std::vector<InkLevel> inks;
    std::vector<uint8_t> maintenance;  // tank bytes: 0..100 percent, 'i' absent, others failed
    uint32_t jobId = 0;

    // Whether the printer's condition is the same; the pop-up and sound decision is left out, as
    // it also depends on what the previous call reported.
    bool SameState(const StatusSnapshot& other) const;
};

// Builds snapshots for one monitored printer.
class StatusReader {
public:
    // resources: the printer's status monitor resource module (may be null: no texts);
    // channel: the status channel PrGetChannel opened.
    StatusReader(PrinterIdentity identity, HMODULE resources, DWORD channel);

    StatusSnapshot Read(const StatusAnswer& answer) const;

private:
    // The status number of an answer from the export's error path, which reports only the
    // simple status: communication errors and the spooler's offline state have fixed numbers.
    int ErrorPathStatusNo(int simpleStatusNo) const;
    void ReadReply(StatusSnapshot& s) const;
    std::wstring Text(int32_t id) const;

    PrinterIdentity m_identity;
    HMODULE m_resources;
    DWORD m_channel;
};

// The name of an ink code from the resource module ("ink 0A" when it has none).
std::wstring InkName(HMODULE resources, uint16_t code);
// The snapshot's inks as markers.
std::vector<MarkerInk> MarkerInks(const StatusSnapshot& s);

// "80%", "n/a", "refill" or "check".
std::wstring InkRemainText(uint8_t remain);

// One line of the watch timeline (no line end): elapsed time, status, inks, tank, job, pop-up.
std::string TimelineLine(const StatusSnapshot& s, uint64_t elapsedMs);
// The one-shot report, several lines.
std::string ReportText(const StatusSnapshot& s);
// The snapshot's fields into an open JSON object.
void SnapshotJson(JsonWriter& w, const StatusSnapshot& s);

}  // namespace zevstat
