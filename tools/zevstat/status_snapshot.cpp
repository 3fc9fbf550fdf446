/*
 * Turns one PrGetStatus answer into a StatusSnapshot and renders snapshots as a timeline line, a
 * labelled report or JSON fields. StatusReader::Read keeps the answer's status numbers. When the
 * answer carries a reply, it reads the raw mailbox reply for inks, tanks and job; when not, it
 * maps the error-path simple status to a status number. It then loads display and advice texts
 * from the resource module.
 */
#include "status_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "comm/status_mailbox.h"
#include "status/ink_tables.h"
#include "status/status_classifier.h"
#include "status/status_info.h"
#include "status/status_object.h"
#include "status/status_text.h"
#include "foundation/text_util.h"

namespace zevstat {

namespace {

// Simple status numbers of the export's error path and the status number each stands for. The
// simple status 12 is shared by the offline printer and the busy mailbox; the spooler tells them
// apart.
struct ErrorPathRow {
    int simpleStatusNo;
    int statusNoOnline;
    int statusNoOffline;
};
// Only simple status 12 has different online and offline numbers; the other rows need no spooler
// query.
constexpr ErrorPathRow kErrorPathRows[] = {
    {14, zev::kStatusCommErrorReport, zev::kStatusCommErrorReport},
    {11, zev::kStatusCommError, zev::kStatusCommError},
    {12, zev::kStatusMailboxState3, zev::kStatusOffline},
};

// Maintenance tank bytes shown: the status window shows at most three tanks.
constexpr size_t kShownTanks = 3;

std::wstring Hex2(unsigned value) {
    wchar_t buf[8];
    // Only the low byte is printed, as two upper-case hex digits, so 0x0A gives "0A".
    std::swprintf(buf, 8, L"%02X", value & 0xFFu);
    return buf;
}

std::wstring TankText(uint8_t b) {
    if (b <= 100) return std::to_wstring(b) + L"%";
    if (b == 'i') return L"absent";
    return L"failed";
}

std::wstring InkList(const StatusSnapshot& s) {
    std::wstring out;
    for (const InkLevel& ink : s.inks) {
        if (!out.empty()) out += L", ";
        out += ink.name + L" " + InkRemainText(ink.remain);
        if (ink.low) out += L" low";
    }
    return out;
}

std::wstring TankList(const StatusSnapshot& s) {
    std::wstring out;
    for (uint8_t b : s.maintenance) {
        if (!out.empty()) out += L", ";
        out += TankText(b);
    }
    return out;
}

std::wstring NoStatusText(int result) {
    // A result of 0 means no reply is available now. Any other result without a status, -1
    // included, gets the second text.
    return result == 0 ? L"No reply from the printer right now." : L"The printer gave no status.";
}

}  // namespace

bool StatusSnapshot::SameState(const StatusSnapshot& o) const {
    // Popup, sound and advice are not compared, so a change in them alone counts as the same
    // state.
    return result == o.result && hasStatus == o.hasStatus && statusNo == o.statusNo &&
           simpleStatusNo == o.simpleStatusNo && printing == o.printing && text == o.text && inks == o.inks &&
           maintenance == o.maintenance && jobId == o.jobId;
}

StatusReader::StatusReader(PrinterIdentity identity, HMODULE resources, DWORD channel)
    : m_identity(std::move(identity)), m_resources(resources), m_channel(channel) {}

int StatusReader::ErrorPathStatusNo(int simpleStatusNo) const {
    for (const ErrorPathRow& row : kErrorPathRows) {
        if (row.simpleStatusNo != simpleStatusNo) continue;
        if (row.statusNoOnline == row.statusNoOffline) return row.statusNoOnline;
        // Only a return of 1 from CheckPrinterOffline selects the offline number; any other return
        // keeps the online one.
        return zev::CStatusObjectFactory::CheckPrinterOffline(m_identity.printer.c_str()) == 1 ? row.statusNoOffline
                                                                                                 : row.statusNoOnline;
    }
    return 0;
}

std::wstring StatusReader::Text(int32_t id) const {
    std::wstring text;
    // An id of 0 or below gives an empty text, and clearing discards whatever a failed load left
    // behind.
    if (id <= 0 || !zev::LoadResourceText(m_resources, static_cast<UINT>(id), text)) text.clear();
    return text;
}

void StatusReader::ReadReply(StatusSnapshot& s) const {
    std::vector<uint8_t> reply;
    DWORD channel = 0;
    // If the mailbox read or decode fails, the function returns with no inks, tanks or job. The
    // rest of the snapshot stays as filled from the answer.
    if (zev::ReadMailboxStatus(m_identity.printer.c_str(), m_identity.port.c_str(), reply, &channel) != 1) return;
    zev::StatusBuff buff;
    if (zev::CStatusInfo::ConvertStatusInfo(&buff, reply.data(), reply.size()) != 1) return;

    const size_t inks = std::min<size_t>(buff.byInkCount, zev::kMaxInks);
    for (size_t i = 0; i < inks; ++i) {
        InkLevel ink;
        ink.code = buff.wInkCode[i];
        ink.remain = buff.byInkRemain[i];
        for (size_t w = 0; w < std::min<size_t>(buff.byWarningCount, zev::kMaxWarnings); ++w) {
            const unsigned code = buff.byWarning[w];
            // The warnings for slot i are 0x10+i and 0x30+i, so a warning byte of 0x12 or 0x32
            // marks the third ink as low.
            if (code == 0x10 + i || code == 0x30 + i) ink.low = true;
        }
        ink.name = InkName(m_resources, ink.code);
        s.inks.push_back(std::move(ink));
    }
    const size_t tanks = std::min<size_t>(buff.byMaintCount, kShownTanks);
    s.maintenance.assign(buff.byMaint, buff.byMaint + tanks);
    s.jobId = buff.dwJobID;
}

StatusSnapshot StatusReader::Read(const StatusAnswer& a) const {
    StatusSnapshot s;
    s.result = a.result;
    s.popup = a.popup != 0;
    s.sound = a.sound != 0;
    // Without a completed status, only result, popup and sound are filled, and hasStatus stays
    // false.
    if (a.result != ZEV_STATUS_DONE) return s;
    s.hasStatus = true;
    s.printing = a.printing;
    s.simpleStatusNo = a.simpleStatusNo;
    s.statusNo = a.statusNo;
    // A printing value of 0 means no reply was decoded, so the mailbox is read only otherwise. In
    // that case a zero status number takes its value from the simple status.
    if (a.printing != 0) {
        ReadReply(s);
    } else if (s.statusNo == 0) {
        s.statusNo = ErrorPathStatusNo(a.simpleStatusNo);
    }
    const int32_t kind = zev::ReplyKindOfChannel(m_channel);
    int32_t row = zev::SearchStatusInfo(kind, s.statusNo);
    // A status number with no row for this channel's reply kind falls back to the default row. If
    // that lookup also fails, text and advice stay empty.
    if (row < 0) row = zev::SearchStatusInfo(kind, zev::kDefaultStatusRow);
    if (row >= 0) {
        s.text = Text(zev::kStatusInfoTable[row].nText1);
        s.advice = Text(zev::kStatusInfoTable[row].nText2);
    }
    return s;
}

std::wstring InkName(HMODULE resources, uint16_t code) {
    std::wstring name;
    for (const zev::InkTableRow& row : zev::kNineInkTable) {
        // The first row with a non-negative position and a matching code names the ink.
        if (row.nPosition >= 0 && row.byInkCode == code) {
            if (!zev::LoadResourceText(resources, row.dwInkNameId, name)) name.clear();
            break;
        }
    }
    // An unknown code or a missing name text gives "ink " plus the code in hex, such as "ink 0A".
    return name.empty() ? L"ink " + Hex2(code) : name;
}

std::vector<MarkerInk> MarkerInks(const StatusSnapshot& s) {
    std::vector<MarkerInk> inks;
    for (const InkLevel& ink : s.inks) inks.push_back({ink.name, static_cast<uint8_t>(ink.code), ink.remain});
    return inks;
}

std::wstring InkRemainText(uint8_t remain) {
    // Values 0 to 100 are percentages, and the two named sentinels get their own words. Any other
    // value above 100 reads "check".
    if (remain <= 100) return std::to_wstring(remain) + L"%";
    if (remain == zev::kRemainNotAvailable) return L"n/a";
    if (remain == zev::kRemainRefill) return L"refill";
    return L"check";
}

std::string TimelineLine(const StatusSnapshot& s, uint64_t elapsedMs) {
    const uint64_t seconds = elapsedMs / 1000;
    wchar_t clock[32];
    // Elapsed time is shown as minutes and seconds with no hour field: 125000 ms gives "02:05",
    // and 3700 s gives "61:40".
    std::swprintf(clock, 32, L"%02llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    std::wstring line = clock;
    if (!s.hasStatus) return zev::ToUtf8(line + L"  " + NoStatusText(s.result));
    line += L"  [" + std::to_wstring(s.statusNo) + L"] " + (s.text.empty() ? L"(no text)" : s.text);
    const std::wstring inks = InkList(s);
    if (!inks.empty()) line += L" | " + inks;
    const std::wstring tanks = TankList(s);
    if (!tanks.empty()) line += L" | tank " + tanks;
    if (s.jobId != 0) line += L" | job " + std::to_wstring(s.jobId);
    if (s.popup) line += s.sound ? L" | pop-up, sound" : L" | pop-up";
    return zev::ToUtf8(line);
}

std::string ReportText(const StatusSnapshot& s) {
    std::wstring out;
    auto row = [&out](const wchar_t* label, const std::wstring& value) {
        wchar_t head[32];
        // Labels are left-aligned in 13 columns so the values line up. An empty label makes an
        // indented continuation row for the advice.
        std::swprintf(head, 32, L"%-13ls", label);
        out += head + value + L"\n";
    };
    if (!s.hasStatus) {
        row(L"Status", NoStatusText(s.result));
        return zev::ToUtf8(out);
    }
    row(L"Status", std::to_wstring(s.statusNo) + L" " + s.text + L" (simple status " +
                       std::to_wstring(s.simpleStatusNo) + L")");
    if (!s.advice.empty()) row(L"", s.advice);
    row(L"Pop-up", std::wstring(s.popup ? L"yes" : L"no") + L", sound " + (s.sound ? L"yes" : L"no"));
    // A printing value of 0 means the status came from the error path with no reply, so there are
    // no ink, tank or job values to show.
    if (s.printing == 0) {
        row(L"Reply", L"none; the status stands for a failure");
    } else {
        const std::wstring inks = InkList(s);
        row(L"Inks", inks.empty() ? L"none reported" : inks);
        const std::wstring tanks = TankList(s);
        row(L"Maintenance", tanks.empty() ? L"none reported" : tanks);
        // A job ID of 7 while printing is 2 gives "7 (printing)"; no job while printing gives
        // "printing".
        row(L"Job", s.jobId != 0 ? std::to_wstring(s.jobId) + (s.printing == 2 ? L" (printing)" : L"")
                                 : std::wstring(s.printing == 2 ? L"printing" : L"none"));
    }
    return zev::ToUtf8(out);
}

void SnapshotJson(JsonWriter& w, const StatusSnapshot& s) {
    w.Field("result", int64_t{s.result});
    if (!s.hasStatus) {
        // Without a status these keys are still written, as null, so both branches produce the
        // same set of keys.
        for (const char* key : {"statusNo", "simpleStatusNo", "text", "advice", "printerState", "printerStateReasons"}) {
            w.FieldNull(key);
        }
    } else {
        w.Field("statusNo", int64_t{s.statusNo});
        w.Field("simpleStatusNo", int64_t{s.simpleStatusNo});
        w.Field("text", s.text);
        w.Field("advice", s.advice);
        StateJson(w, s.statusNo);
    }
    w.Field("printing", int64_t{s.printing});
    w.FieldBool("popup", s.popup);
    w.FieldBool("sound", s.sound);
    w.BeginArray("inks");
    for (const InkLevel& ink : s.inks) {
        w.BeginObject();
        w.Field("code", int64_t{ink.code});
        w.Field("name", ink.name);
        w.Field("remain", int64_t{ink.remain});
        w.FieldBool("low", ink.low);
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("maintenance");
    // Tank bytes are written raw, values above 100 included. MarkersJson below converts them
    // through WasteMarkerLevel.
    for (uint8_t b : s.maintenance) w.Number(b);
    w.EndArray();
    MarkersJson(w, MarkerInks(s), s.maintenance);
    if (s.jobId != 0) {
        w.Field("jobId", int64_t{s.jobId});
    } else {
        w.FieldNull("jobId");
    }
}

}  // namespace zevstat
