/*
 * Implements the simulated printer library behind a process-wide Simulator that is built on first
 * use. It reads a scenario named by an environment variable or found beside the module, opens a
 * log, and keeps per-printer timeline state plus a map of open channel handles. Each entry point
 * formats its arguments for the log and passes Dispatch a closure that does the work under
 * m_mutex. Dispatch first applies injection rules, which may hang, replace the result or mark a
 * fault. GetStatus walks a printer's status timeline, while Send matches command rules and queues
 * delayed replies that Receive waits for on m_replyArrived.
 */
#include "simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "foundation/text_util.h"

namespace zev::bdsim {
namespace {

// Module whose folder is searched for the scenario file; while it is null, GetModuleFileNameW
// names the process executable instead.
HMODULE g_module = nullptr;

constexpr wchar_t kScenarioVariable[] = L"ZEV_BDAPI_SCENARIO";
constexpr wchar_t kLogVariable[] = L"ZEV_BDAPI_LOG";
constexpr wchar_t kScenarioBesideLibrary[] = L"bdapi.scenario";
// A scenario file larger than 16 MiB is not read at all, so the simulator starts with no printers.
constexpr DWORD kMaxScenarioBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxLoggedBytes = 64;  // longer byte strings are cut in the log

// Text of an environment variable; empty when it is not set.
std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD len = ::GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    // A value of 1024 characters or more is treated as unset, because GetEnvironmentVariableW then
    // returns the size it needs, which is at least the buffer size.
    if (len == 0 || len >= std::size(buffer)) return {};
    return std::wstring(buffer, len);
}

// An injected hang: the given time, or less when the named event (created here if no one has yet)
// is signalled first. True when the event ended it.
bool Hang(uint32_t ms, const std::string& releaseEvent) {
    // Without an event name the hang is a plain sleep that can't be cut short.
    if (releaseEvent.empty()) {
        ::Sleep(ms);
        return false;
    }
    // A manual-reset event, opened if the name already exists: once set, it releases every hang
    // waiting on it and any later hang until someone resets it.
    const zev::ScopedHandle event(::CreateEventA(nullptr, TRUE, FALSE, releaseEvent.c_str()));
    if (!event) {
        ::Sleep(ms);
        return false;
    }
    // Both a timeout and a failed wait count as not released.
    return ::WaitForSingleObject(event.Get(), ms) == WAIT_OBJECT_0;
}

// Case-insensitive ordinal comparison; an empty stored name never matches, so a printer without a
// port can't be found by port.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // Keeps the trailing separator: "C:\lib\bdapi.dll" gives "C:\lib\". A name without a separator
    // gives an empty folder, leaving relative paths relative to the current directory.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool IsRelative(const std::wstring& path) {
    // Any path whose second character is a colon, and any path starting with a slash or backslash,
    // counts as absolute; an empty path counts as relative.
    if (path.size() >= 2 && path[1] == L':') return false;
    return path.empty() || (path[0] != L'\\' && path[0] != L'/');
}

// Whole file as bytes; false when it cannot be read or is unreasonably large.
bool ReadWholeFile(const std::wstring& path, std::string& out) {
    // Write sharing lets a scenario be read while another program has it open for editing.
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxScenarioBytes) return false;
    out.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // A single ReadFile is made. An empty file skips it and yields empty text, which still counts
    // as read and parses to an empty scenario.
    if (!out.empty() && !::ReadFile(file.Get(), out.data(), static_cast<DWORD>(out.size()), &read, nullptr)) {
        return false;
    }
    // Trims the text to what ReadFile actually returned if it delivered fewer bytes than the file
    // size.
    out.resize(read);
    return true;
}

std::string Number(long long value) { return std::to_string(value); }

std::string Hex32(uint32_t value) {
    char text[16];
    // Always eight hex digits, for example 255 logs as "0x000000FF".
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

// Bytes as hexadecimal pairs, cut after kMaxLoggedBytes.
std::string HexBytes(const uint8_t* data, size_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    const size_t shown = std::min(length, kMaxLoggedBytes);
    for (size_t i = 0; i < shown; ++i) {
        if (i) out.push_back(' ');
        // High nibble first: byte 0xA7 gives "A7". Three bytes 0A FF 00 give "0A FF 00".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 15]);
    }
    // More than 64 bytes log the first 64 followed by " ...".
    if (shown < length) out += " ...";
    return out;
}

// A text in double quotes, control and non-ASCII bytes as \xNN, so that a log line stays one line.
std::string Quoted(const char* text, size_t maxLength = 260) {
    if (text == nullptr) return "null";
    std::string out = "\"";
    size_t i = 0;
    for (; text[i] != '\0' && i < maxLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Quotes and backslashes are escaped too, so a tab logs as \x09 and a quote as \x22, and
        // the log line stays unambiguous.
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    // When the loop stopped at maxLength with text left, "..." after the closing quote marks the
    // cut.
    out += text[i] != '\0' ? "\"..." : "\"";
    return out;
}

// Only whether a buffer was passed is logged, never its contents.
std::string Pointer(const void* p) { return p == nullptr ? "null" : "set"; }
// Logs the size value as it was on entry, before the call overwrites it.
std::string SizeArg(const DWORD* size) { return size == nullptr ? "null" : Number(*size); }

}  // namespace

// Only has an effect when it runs before the first Instance call, since LoadScenario reads
// g_module once in the constructor.
void Simulator::SetModule(HMODULE module) { g_module = module; }

Simulator& Simulator::Instance() {
    // A function-local static, so the scenario is loaded exactly once, on the first call, even
    // when several threads make that call at once.
    static Simulator simulator;
    return simulator;
}

Simulator::Simulator() { LoadScenario(); }

void Simulator::LoadScenario() {
    std::wstring path = Environment(kScenarioVariable);
    const bool named = !path.empty();
    // Falls back to bdapi.scenario in the module's folder only when the environment variable is
    // unset. A module path that doesn't fit in MAX_PATH leaves the path empty, meaning no
    // scenario.
    if (!named) {
        wchar_t module[MAX_PATH];
        const DWORD len = ::GetModuleFileNameW(g_module, module, MAX_PATH);
        if (len > 0 && len < MAX_PATH) path = FolderOf(module) + kScenarioBesideLibrary;
    }
    std::string text;
    const bool read = !path.empty() && ReadWholeFile(path, text);
    // If nothing could be read, m_scenario stays default-built: no printers, rules or injections.
    if (read) m_scenario = ParseScenario(text);

    std::wstring logPath = Environment(kLogVariable);
    // The environment variable wins over the scenario's own log path. A relative scenario log path
    // is resolved against the scenario file's folder, not the current directory.
    if (logPath.empty() && !m_scenario.logPath.empty()) {
        logPath = FromUtf8(m_scenario.logPath);
        if (IsRelative(logPath)) logPath = FolderOf(path) + logPath;
    }
    m_log.Open(logPath);

    if (read) {
        m_log.Write("scenario: " + ToUtf8(path) + ", " + Number(static_cast<long long>(m_scenario.printers.size())) +
                    " printer(s)");
    } else if (named) {
        m_log.Write("scenario: cannot read " + ToUtf8(path) + "; no printers");
    } else {
        m_log.Write("scenario: none; no printers");
    }
    // Parser diagnostics go to the log right after the summary line, in file order.
    for (const std::string& problem : m_scenario.diagnostics) m_log.Write("scenario: " + problem);

    // m_printers is built in the same order as m_scenario.printers, so one index addresses both;
    // CurrentStep, NextStep and CountPoll rely on this.
    for (const PrinterDef& def : m_scenario.printers) {
        PrinterState state;
        state.name = FromUtf8(def.name);
        state.port = FromUtf8(def.port);
        m_printers.push_back(std::move(state));
    }
    // One answer counter per command rule and one seen counter per injection rule, indexed like
    // the rule vectors.
    m_ruleAnswers.assign(m_scenario.rules.size(), 0);
    m_injectionSeen.assign(m_scenario.injections.size(), 0);
}

Outcome Simulator::Dispatch(Call call, std::optional<size_t> printer, const std::string& args,
                            const std::function<CallResult()>& work) {
    const InjectionRule* injection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every rule that matches the call advances its own counter, even after an earlier rule
        // was chosen, so each rule counts calls independently. The first rule in file order whose
        // window covers this call wins.
        for (size_t i = 0; i < m_scenario.injections.size(); ++i) {
            const InjectionRule& rule = m_scenario.injections[i];
            // A rule scoped to a printer never matches calls with no printer, such as Initialize
            // or a call on an unknown handle.
            if (rule.call != call || (rule.printer && rule.printer != printer)) continue;
            const uint32_t seen = ++m_injectionSeen[i];
            const uint32_t first = rule.nth != 0 ? rule.nth : 1;
            // Worked example: nth=3, times=2 hits the 3rd and 4th matching calls. seen=3 gives 0<2
            // and seen=4 gives 1<2, but seen=5 gives 2>=2 and is skipped. With nth=0 and times=0,
            // first is 1 and every call is hit.
            if (seen < first || (rule.times != 0 && seen - first >= rule.times)) continue;
            if (injection == nullptr) injection = &rule;
        }
    }

    std::string notes;
    // The hang runs without m_mutex held, so other calls, including a ReceiveCancel or a send,
    // keep working meanwhile.
    if (injection != nullptr && injection->hangMs != 0) {
        const std::string& release = injection->releaseEvent;
        m_log.Write(std::string("inject: ") + CallName(call) + " hangs " + Number(injection->hangMs) + " ms" +
                    (release.empty() ? "" : " or until event " + release));
        notes = Hang(injection->hangMs, release) ? "hang released" : "hung " + Number(injection->hangMs) + " ms";
    }
    const std::string head = std::string(CallName(call)) + "(" + args + ") = ";
    // A rule with both a hang and a result or fault does both, hang first. A hang-only rule goes
    // on to run the real work.
    if (injection != nullptr && (injection->fault || injection->result)) {
        notes += notes.empty() ? "injected" : ", injected";
        if (injection->fault) {
            m_log.Write(head + "access violation [" + notes + "]");
            // The work closure never runs. The true in the Outcome marks the fault for the caller,
            // and the result 0 carries no meaning.
            return Outcome{0, true};
        }
        m_log.Write(head + Number(*injection->result) + " [" + notes + "]");
        return Outcome{*injection->result, false};
    }

    // Dispatch holds no lock here; each work closure takes m_mutex itself, and Receive releases it
    // while waiting.
    const CallResult done = work();
    std::string line = head + Number(done.result);
    if (!done.out.empty()) line += " " + done.out;
    if (!notes.empty()) line += " [" + notes + "]";
    m_log.Write(line);
    return Outcome{done.result, false};
}

std::optional<size_t> Simulator::FindPrinter(int kind, const char* printer) const {
    // Any kind other than port or printer finds nothing, so the call's own argument check reports
    // it.
    if (printer == nullptr || (kind != kBdKindPort && kind != kBdKindPrinter)) return std::nullopt;
    // The name arrives in the system code page and is compared with the UTF-8 names converted in
    // LoadScenario. With duplicate names, the first printer in scenario order wins.
    const std::wstring wanted = FromSystemCodePage(printer);
    for (size_t i = 0; i < m_printers.size(); ++i) {
        if (SameName(kind == kBdKindPrinter ? m_printers[i].name : m_printers[i].port, wanted)) return i;
    }
    return std::nullopt;
}

// Resolved before Dispatch so printer-scoped injections can match channel calls. A closed or
// unknown handle yields no printer.
std::optional<size_t> Simulator::PrinterOfHandle(BdHandle channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_channels.find(channel);
    if (it == m_channels.end()) return std::nullopt;
    return it->second.printer;
}

bool Simulator::NextStep(size_t printer) {
    PrinterState& state = m_printers[printer];
    const size_t count = m_scenario.printers[printer].steps.size();
    // Advances to the next step. At the last step it restarts only when looping with more than one
    // step, so a single looping step simply stays. Returns false when the step doesn't change;
    // callers then leave stepStart alone.
    if (state.step + 1 < count) {
        ++state.step;
    } else if (m_scenario.printers[printer].loop && count > 1) {
        state.step = 0;
    } else {
        return false;
    }
    // Call counts are per step, so a new step starts with none.
    state.polls = 0;
    return true;
}

const StatusStep* Simulator::CurrentStep(size_t printer, Clock::time_point now) {
    const std::vector<StatusStep>& steps = m_scenario.printers[printer].steps;
    if (steps.empty()) return nullptr;
    PrinterState& state = m_printers[printer];
    // The timeline clock starts at the first status poll, not when the scenario is loaded.
    if (!state.started) {
        state.started = true;
        state.stepStart = now;
    }
    // Timed steps that have run out since the last call are passed over in order.
    for (size_t guard = 0; guard < 100000; ++guard) {
        const StatusStep& step = steps[state.step];
        const auto limit = std::chrono::milliseconds(step.ms);
        // A step with ms=0 is ended only by its call count in CountPoll.
        if (step.ms == 0 || now - state.stepStart < limit) break;
        // On the last step of a non-looping timeline the step stays current for ever, however long
        // its time has run out.
        if (!NextStep(printer)) break;
        // Advancing by the step's length instead of setting now keeps the schedule free of drift.
        // With steps of 100 and 200 ms, looping, a first poll at 0 and the next at 350 ms:
        // 350>=100 moves to step 1 starting at 100, then 250>=200 moves to step 0 starting at 300,
        // then 50<100 stops there.
        state.stepStart += limit;
    }
    return &steps[state.step];
}

void Simulator::CountPoll(size_t printer, Clock::time_point now) {
    PrinterState& state = m_printers[printer];
    const StatusStep& step = m_scenario.printers[printer].steps[state.step];
    ++state.polls;
    // A step with calls=3 ends on its third counted poll, and the next step's time runs from this
    // poll. Time limits are handled in CurrentStep, so whichever limit comes first ends the step.
    if (step.calls != 0 && state.polls >= step.calls && NextStep(printer)) state.stepStart = now;
}

Outcome Simulator::Initialize() {
    return Dispatch(Call::Initialize, std::nullopt, "", [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Repeating Initialize just sets the flag again; there is no nesting count.
        m_initialized = true;
        return CallResult{kBdOk, ""};
    });
}

Outcome Simulator::Release() {
    return Dispatch(Call::Release, std::nullopt, "", [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Release before Initialize, or a second Release, fails with not-initialized.
        if (!m_initialized) return CallResult{kBdErrNotInitialized, ""};
        m_initialized = false;
        const size_t closed = m_channels.size();
        // Dropping every channel makes each waiting Receive find its handle gone and return
        // cancelled once woken.
        m_channels.clear();
        m_replyArrived.notify_all();
        return CallResult{kBdOk, closed ? "closed=" + Number(static_cast<long long>(closed)) : ""};
    });
}

Outcome Simulator::GetAvailableChannel(int kind, const char* printer, BYTE* buffer, DWORD* size) {
    const auto found = FindPrinter(kind, printer);
    const std::string args = "kind=" + Number(kind) + ", printer=" + Quoted(printer) + ", buffer=" + Pointer(buffer) +
                             ", size=" + SizeArg(size);
    // The printer is looked up before Dispatch, so a printer-scoped injection matches even when
    // the call later fails its argument checks.
    return Dispatch(Call::GetAvailableChannel, found, args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        if (size == nullptr || printer == nullptr || (kind != kBdKindPort && kind != kBdKindPrinter)) {
            return {kBdErrInvalidArgument, ""};
        }
        if (!found) return {kBdErrUnknownPrinter, ""};
        const std::vector<ChannelDef>& channels = m_scenario.printers[*found].channels;
        // One record per channel: two channels need twice sizeof(BdChannelRecord).
        const auto need = static_cast<DWORD>(channels.size() * sizeof(BdChannelRecord));
        if (channels.empty()) {
            *size = 0;
            return {0, "size=0"};
        }
        // A null buffer or a too-small size reports more-data and sets *size to the bytes needed,
        // so callers can probe and retry.
        if (buffer == nullptr || *size < need) {
            *size = need;
            return {kBdErrMoreData, "size=" + Number(need)};
        }
        std::string listed;
        for (size_t i = 0; i < channels.size(); ++i) {
            const BdChannelRecord record{channels[i].id, channels[i].mode, 0};
            std::memcpy(buffer + i * sizeof(record), &record, sizeof(record));
            char mode[8];
            std::snprintf(mode, sizeof(mode), "%04X", channels[i].mode);
            listed += " " + Hex32(channels[i].id) + "/" + mode;
        }
        *size = need;
        // On success the result is the channel count, not kBdOk; substr(1) drops the leading space
        // of the listing.
        return {static_cast<int>(channels.size()), "size=" + Number(need) + " channels=" + listed.substr(1)};
    });
}

Outcome Simulator::GetDeviceID(int kind, const char* printer, char* buffer, DWORD* size) {
    const auto found = FindPrinter(kind, printer);
    const std::string args = "kind=" + Number(kind) + ", printer=" + Quoted(printer) + ", buffer=" + Pointer(buffer) +
                             ", size=" + SizeArg(size);
    return Dispatch(Call::GetDeviceID, found, args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        if (size == nullptr || printer == nullptr || (kind != kBdKindPort && kind != kBdKindPrinter)) {
            return {kBdErrInvalidArgument, ""};
        }
        if (!found) return {kBdErrUnknownPrinter, ""};
        const std::string& id = m_scenario.printers[*found].deviceId;
        // An empty device ID succeeds with size 0 even when no buffer is given.
        if (id.empty()) {
            *size = 0;
            return {kBdOk, "size=0"};
        }
        // A 6-character ID such as "ABCDEF" needs 7 bytes.
        const auto need = static_cast<DWORD>(id.size() + 1);  // with the terminator
        if (buffer == nullptr || *size < need) {
            *size = need;
            return {kBdErrMoreData, "size=" + Number(need)};
        }
        std::memcpy(buffer, id.c_str(), need);
        *size = need;
        // Passing the ID's length as the limit quotes it whole, never with the "..." cut marker.
        return {kBdOk, "size=" + Number(need) + " id=" + Quoted(id.c_str(), id.size())};
    });
}

Outcome Simulator::OpenChannel(int kind, const char* printer, DWORD channelId) {
    const auto found = FindPrinter(kind, printer);
    const std::string args = "kind=" + Number(kind) + ", printer=" + Quoted(printer) + ", channel=" + Hex32(channelId);
    return Dispatch(Call::OpenChannel, found, args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        if (printer == nullptr || (kind != kBdKindPort && kind != kBdKindPrinter)) return {kBdErrInvalidArgument, ""};
        if (!found) return {kBdErrUnknownPrinter, ""};
        // The first channel definition with this ID is used. Every successful open gets a fresh
        // handle, even for a channel that is already open, so two handles can share one channel
        // definition.
        for (const ChannelDef& def : m_scenario.printers[*found].channels) {
            if (def.id != channelId) continue;
            const BdHandle handle = m_nextHandle++;
            OpenChannelState& channel = m_channels[handle];
            channel.printer = *found;
            channel.def = def;
            char mode[16];
            std::snprintf(mode, sizeof(mode), "mode=%04X", def.mode);
            // The handle itself is the call's result. The mode is copied into the channel state,
            // and GetStatus, Send and Receive check it.
            return {handle, mode};
        }
        return {kBdErrUnknownChannel, ""};
    });
}

Outcome Simulator::CloseChannel(BdHandle channel) {
    // The printer is resolved before the erase, so printer-scoped injections still see the printer
    // of the handle being closed.
    return Dispatch(Call::CloseChannel, PrinterOfHandle(channel), "handle=" + Number(channel), [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        if (m_channels.erase(channel) == 0) return {kBdErrInvalidHandle, ""};
        m_replyArrived.notify_all();  // a receive waiting on this handle ends
        return {kBdOk, ""};
    });
}

Outcome Simulator::GetStatus(BdHandle channel, BYTE* buffer, DWORD* size) {
    const std::string args = "handle=" + Number(channel) + ", buffer=" + Pointer(buffer) + ", size=" + SizeArg(size);
    return Dispatch(Call::GetStatus, PrinterOfHandle(channel), args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        const auto it = m_channels.find(channel);
        if (it == m_channels.end()) return {kBdErrInvalidHandle, ""};
        // Checks run in a fixed order: initialized, handle, status-mode bit, then size. The error
        // returned depends on which check fails first.
        if ((it->second.def.mode & kBdModeStatus) == 0) return {kBdErrWrongMode, ""};
        if (size == nullptr) return {kBdErrInvalidArgument, ""};
        const size_t printer = it->second.printer;
        // One timestamp serves both step selection and poll counting, so both refer to the same
        // instant.
        const auto now = Clock::now();
        const StatusStep* step = CurrentStep(printer, now);
        // A printer with no status steps answers no-status on every poll.
        if (step == nullptr) {
            *size = 0;
            return {kBdErrNoStatus, "size=0"};
        }
        const std::string where = "step=" + Number(step->line);
        if (!step->hasReply) {
            *size = 0;
            const int result = step->result;
            // A step without a reply still counts as a completed poll, so a calls-limited step of
            // "no reply now" advances like any other.
            CountPoll(printer, now);
            return {result, "size=0 " + where};
        }
        const auto need = static_cast<DWORD>(step->reply.size());
        // A size probe is not counted as a poll, so it never advances the timeline; only a
        // completed copy does.
        if (buffer == nullptr || *size < need) {
            *size = need;
            // With probeAnswersSize, only a null buffer returns the needed size as a positive
            // result. A non-null buffer that is too small still gets more-data.
            const bool answerSize = buffer == nullptr && m_scenario.probeAnswersSize;
            return {answerSize ? static_cast<int>(need) : kBdErrMoreData, "size=" + Number(need) + " " + where};
        }
        std::memcpy(buffer, step->reply.data(), need);
        *size = need;
        const std::string out = "size=" + Number(need) + " " + where + " reply=" + HexBytes(step->reply.data(), need);
        CountPoll(printer, now);
        return {static_cast<int>(need), out};
    });
}

namespace {
// True when data is an SNMP GetRequest whose one binding names an OID that ends with the command
// bytes (each below 0x80, so one sub-identifier each) and has a NULL value; oid gets the OID's
// content bytes for the answer.
bool SnmpCarries(const BYTE* data, DWORD length, const std::vector<uint8_t>& command, std::vector<uint8_t>& oid) {
    // The data must start with a SEQUENCE tag and end with a NULL value 05 00, and the bytes just
    // before that NULL must equal the command.
    if (length < 2 || data[0] != 0x30 || command.empty()) return false;
    const uint8_t* end = data + length;
    if (end - data < 4 || end[-2] != 0x05 || end[-1] != 0x00) return false;
    // The OID element starts at its tag 06 with a short-form length and ends right before 05 00.
    const uint8_t* oidEnd = end - 2;
    // Leaves room for at least an OID tag and a length byte before the command bytes.
    if (static_cast<size_t>(oidEnd - data) < command.size() + 2) return false;
    if (!std::equal(command.begin(), command.end(), oidEnd - command.size())) return false;
    for (const uint8_t* p = data; p + 2 <= oidEnd; ++p) {
        // Takes the first 06 byte, scanning from the start, whose one-byte length ends exactly at
        // the NULL. For example, "06 04 AA BB 01 02 05 00" with command 01 02 gives the OID
        // content AA BB 01 02.
        if (p[0] == 0x06 && p + 2 + p[1] == oidEnd) {
            oid.assign(p + 2, oidEnd);
            return true;
        }
    }
    return false;
}
}  // namespace

void Simulator::QueueCommandReply(OpenChannelState& channel, const BYTE* data, DWORD length, std::string& out) {
    // Rules are tried in file order, and only the first that matches answers and is counted. Later
    // rules are not tried even when that rule has no reply.
    for (size_t i = 0; i < m_scenario.rules.size(); ++i) {
        const CommandRule& rule = m_scenario.rules[i];
        if (rule.printer != channel.printer || (rule.channel && *rule.channel != channel.def.id)) continue;
        // Once a limited rule has answered `times` commands it is passed over, letting a later
        // rule take its commands.
        if (rule.times != 0 && m_ruleAnswers[i] >= rule.times) continue;
        const std::vector<uint8_t>& p = rule.pattern;
        const uint8_t* end = data + length;
        bool hit = false;
        switch (rule.kind) {
            case MatchKind::Any: hit = true; break;
            case MatchKind::Exact: hit = p.size() == length && std::equal(p.begin(), p.end(), data); break;
            case MatchKind::Prefix: hit = p.size() <= length && std::equal(p.begin(), p.end(), data); break;
            // An empty Contains or Prefix pattern matches any command, since Send only calls here
            // with at least one byte.
            case MatchKind::Contains: hit = std::search(data, end, p.begin(), p.end()) != end; break;
        }
        std::vector<uint8_t> snmpOid;
        // The SNMP form is tried only when the plain match fails, and it fills snmpOid, which
        // later decides how the reply is wrapped.
        if (!hit && rule.snmpCarriage) hit = SnmpCarries(data, length, p, snmpOid);
        if (!hit) continue;
        ++m_ruleAnswers[i];
        out = "rule=" + Number(rule.line);
        if (rule.hasReply) {
            std::vector<uint8_t> reply = snmpOid.empty() ? rule.reply : EncodeSnmpResponse(snmpOid, rule.reply);
            out += " queued=" + Number(static_cast<long long>(reply.size()));
            if (!snmpOid.empty()) out += " [snmp]";
            // Replies form a first-in first-out queue per channel. Receive only looks at the
            // front, so a delayed reply also holds back those queued after it.
            channel.replies.push_back(QueuedReply{std::move(reply), Clock::now() + std::chrono::milliseconds(rule.delayMs)});
            m_replyArrived.notify_all();
        }
        return;
    }
}

Outcome Simulator::Send(BdHandle channel, const BYTE* data, DWORD length) {
    const std::string args = "handle=" + Number(channel) + ", data=" + (data ? HexBytes(data, length) : "null") +
                             ", length=" + Number(length);
    return Dispatch(Call::Send, PrinterOfHandle(channel), args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        const auto it = m_channels.find(channel);
        if (it == m_channels.end()) return {kBdErrInvalidHandle, ""};
        // Both command-mode bits must be set; a channel with only one of them is refused.
        if ((it->second.def.mode & kBdModeCommandMask) != kBdModeCommandMask) return {kBdErrWrongMode, ""};
        if (data == nullptr && length != 0) return {kBdErrInvalidArgument, ""};
        std::string out;
        // A zero-length send succeeds with result 0 and never matches a rule.
        if (length != 0) QueueCommandReply(it->second, data, length, out);
        return {static_cast<int>(length), out};
    });
}

Outcome Simulator::Receive(BdHandle channel, BYTE* buffer, DWORD* size, DWORD timeoutMs) {
    const std::string args = "handle=" + Number(channel) + ", buffer=" + Pointer(buffer) + ", size=" + SizeArg(size) +
                             ", timeout=" + Number(timeoutMs);
    return Dispatch(Call::Receive, PrinterOfHandle(channel), args, [&]() -> CallResult {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        auto it = m_channels.find(channel);
        if (it == m_channels.end()) return {kBdErrInvalidHandle, ""};
        if ((it->second.def.mode & kBdModeCommandMask) != kBdModeCommandMask) return {kBdErrWrongMode, ""};
        if (size == nullptr) return {kBdErrInvalidArgument, ""};
        DWORD wait = timeoutMs;
        // The scenario limit can only shorten the caller's timeout. A timeout of 0 returns at once
        // unless a reply is already readable.
        if (m_scenario.receiveWaitLimitMs) wait = std::min<DWORD>(wait, *m_scenario.receiveWaitLimitMs);
        const auto deadline = Clock::now() + std::chrono::milliseconds(wait);
        // Only receives already waiting when ReceiveCancel bumps this counter are cancelled. A
        // receive started afterwards reads the new value and waits normally.
        const uint64_t generation = it->second.cancelGeneration;
        bool waitLogged = false;
        for (;;) {
            // Looked up again on every pass, since CloseChannel or Release may erase the channel
            // while the lock is released during the wait.
            it = m_channels.find(channel);
            if (it == m_channels.end() || it->second.cancelGeneration != generation) return {kBdErrCancelled, ""};
            const auto now = Clock::now();
            std::deque<QueuedReply>& replies = it->second.replies;
            if (!replies.empty() && replies.front().readyAt <= now) break;
            // A reply that is ready exactly at the deadline wins over the timeout, because
            // readiness is checked first.
            if (now >= deadline) return {kBdErrTimeout, ""};
            // Wakes at the deadline or when the front reply becomes ready, whichever is sooner.
            // Notifications and spurious wakeups just run the checks again.
            const auto wake = replies.empty() ? deadline : std::min(deadline, replies.front().readyAt);
            // Written under the lock the wait gives up: a cancel or close seen after this line
            // finds the receive waiting.
            if (!waitLogged) {
                m_log.Write("wait: BDReceive on handle " + Number(channel) + " waits for a reply");
                waitLogged = true;
            }
            m_replyArrived.wait_until(lock, wake);
        }
        std::deque<QueuedReply>& replies = it->second.replies;
        const std::vector<uint8_t>& reply = replies.front().bytes;
        const auto need = static_cast<DWORD>(reply.size());
        // As in GetStatus, a probe leaves the reply queued; only a full copy removes it.
        if (buffer == nullptr || *size < need) {
            *size = need;
            const bool answerSize = buffer == nullptr && m_scenario.probeAnswersSize;
            return {answerSize ? static_cast<int>(need) : kBdErrMoreData, "size=" + Number(need)};
        }
        // An empty queued reply is delivered with result 0 and no copy.
        if (need != 0) std::memcpy(buffer, reply.data(), need);
        *size = need;
        const std::string out = "size=" + Number(need) + " reply=" + HexBytes(reply.data(), need);
        replies.pop_front();
        return {static_cast<int>(need), out};
    });
}

Outcome Simulator::ReceiveCancel(BdHandle channel) {
    return Dispatch(Call::ReceiveCancel, PrinterOfHandle(channel), "handle=" + Number(channel), [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        const auto it = m_channels.find(channel);
        if (it == m_channels.end()) return {kBdErrInvalidHandle, ""};
        // Queued replies are kept; the next Receive on this handle still gets them.
        ++it->second.cancelGeneration;
        m_replyArrived.notify_all();
        return {kBdOk, ""};
    });
}

Outcome Simulator::SetOption(BdHandle channel, DWORD option, const BYTE* value, DWORD size) {
    const std::string args = "handle=" + Number(channel) + ", option=" + Number(option) + ", value=" + Pointer(value) +
                             ", size=" + Number(size);
    return Dispatch(Call::SetOption, PrinterOfHandle(channel), args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        if (m_channels.count(channel) == 0) return {kBdErrInvalidHandle, ""};
        // Only the handle is checked; the option value and size aren't looked at.
        return {kBdOk, ""};  // options are accepted and have no effect
    });
}

Outcome Simulator::GetOption(BdHandle channel, DWORD option, BYTE* value, DWORD* size) {
    const std::string args = "handle=" + Number(channel) + ", option=" + Number(option) + ", value=" + Pointer(value) +
                             ", size=" + SizeArg(size);
    return Dispatch(Call::GetOption, PrinterOfHandle(channel), args, [&]() -> CallResult {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialized) return {kBdErrNotInitialized, ""};
        if (m_channels.count(channel) == 0) return {kBdErrInvalidHandle, ""};
        if (size == nullptr) return {kBdErrInvalidArgument, ""};
        *size = 0;  // no option has a value
        return {kBdOk, "size=0"};
    });
}

Outcome Simulator::GetEnvInfo(BYTE* buffer, DWORD* size) {
    // Includes the terminator: 17 characters plus one, so 18 bytes.
    static constexpr char kInfo[] = "printer simulator";
    const std::string args = "buffer=" + Pointer(buffer) + ", size=" + SizeArg(size);
    // This call doesn't need Initialize and touches no shared state, so it takes no lock.
    return Dispatch(Call::GetEnvInfo, std::nullopt, args, [&]() -> CallResult {
        if (size == nullptr) return {kBdErrInvalidArgument, ""};
        const DWORD need = sizeof(kInfo);
        if (buffer == nullptr || *size < need) {
            *size = need;
            return {kBdErrMoreData, "size=" + Number(need)};
        }
        std::memcpy(buffer, kInfo, need);
        *size = need;
        return {kBdOk, "size=" + Number(need)};
    });
}

}  // namespace zev::bdsim
