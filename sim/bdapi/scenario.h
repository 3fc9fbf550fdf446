// The printer simulator's scenario: printers with their channels and device IDs, a timeline of
// status replies per printer, replies to commands, and behaviour injected into calls. Parsed from
// the line-based text described in README.md; the parser never fails, it reports bad lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::bdsim {

// The library's entry points, for call counting, logging and injection.
enum class Call {
    Initialize,
    Release,
    GetAvailableChannel,
    GetDeviceID,
    OpenChannel,
    CloseChannel,
    GetStatus,
    Send,
    Receive,
    ReceiveCancel,
    SetOption,
    GetOption,
    GetEnvInfo,
};
constexpr size_t kCallCount = static_cast<size_t>(Call::GetEnvInfo) + 1;

// Export name of a call ("BDGetStatus").
const char* CallName(Call call);
// The call of an export name (exact spelling, case ignored); empty for an unknown name.
std::optional<Call> CallFromName(std::string_view name);

struct ChannelDef {
    uint32_t id = 0;
    uint16_t mode = 0;
};

// One step of a printer's status timeline. A step ends after `calls` completed polls or `ms`
// milliseconds, whichever comes first; a step with neither lasts for ever.
struct StatusStep {
    uint32_t calls = 0;
    uint32_t ms = 0;
    bool hasReply = false;
    std::vector<uint8_t> reply;  // the reply bytes when hasReply
    int result = 0;              // otherwise the result of the poll: 0 (no reply now) or negative
    int line = 0;
};

struct PrinterDef {
    std::string id;        // the section's name, used by the other sections
    std::string name;      // printer name (UTF-8); the id when not given
    std::string port;      // port name (UTF-8); may be empty
    std::string deviceId;  // device ID text; may be empty
    std::vector<ChannelDef> channels;
    std::vector<StatusStep> steps;
    bool loop = false;     // start the timeline again after its last step
};

enum class MatchKind { Exact, Prefix, Contains, Any };

// A rule that answers a command sent with BDSend by queueing a reply for BDReceive.
struct CommandRule {
    size_t printer = 0;                      // index into Scenario::printers
    std::optional<uint32_t> channel;         // only commands sent on this channel
    MatchKind kind = MatchKind::Any;
    std::vector<uint8_t> pattern;
    bool hasReply = false;                   // a rule without reply swallows the command
    std::vector<uint8_t> reply;
    uint32_t times = 0;                      // how often the rule answers; 0 = always
    uint32_t delayMs = 0;                    // the reply becomes readable this long after the send
    // Also matches the pattern carried in an SNMP GetRequest (the bytes as the last
    // sub-identifiers of its OID); the reply then goes back inside an SNMP GetResponse.
    bool snmpCarriage = false;
    int line = 0;
};

// The chip information request of a cartridge slot (0..8): "ii", 02 00, 01, slot + 1.
std::vector<uint8_t> ChipRequest(uint8_t slot);

// The chip fields a [chip] section builds its reply from.
struct ChipFields {
    uint8_t version = 1;
    std::optional<uint8_t> year, month, ik1, ik2;
    std::optional<uint16_t> ic1, ic2;
    std::optional<std::string> logo;
    bool endByte = true;  // the closing 0x0C
};
// "@BDC PS\r\nii:VV;" and the fields given, each "TAG:value;", then 0x0C.
std::vector<uint8_t> EncodeChipReply(const ChipFields& fields);

// An SNMP GetResponse (community "public") with one binding that names `oid` (its content bytes)
// and carries 00 + answer as an OCTET STRING.
std::vector<uint8_t> EncodeSnmpResponse(const std::vector<uint8_t>& oid, const std::vector<uint8_t>& answer);

// Behaviour forced on calls of one entry point.
struct InjectionRule {
    Call call = Call::Initialize;
    std::optional<size_t> printer;   // only calls that concern this printer
    uint32_t nth = 0;                // first matching call that is hit (1-based); 0 = from the first
    uint32_t times = 0;              // calls hit from there; 0 = every one (1 when nth is given)
    std::optional<int> result;       // returned instead of doing the call
    uint32_t hangMs = 0;             // sleep this long before going on
    std::string releaseEvent;        // a named event that ends the hang early, if any
    bool fault = false;              // raise an access violation
    int line = 0;
};

struct Scenario {
    std::string logPath;                     // UTF-8; empty = no log from the scenario
    bool probeAnswersSize = false;           // null-buffer probes answer the size instead of -4
    std::optional<uint32_t> receiveWaitLimitMs;  // cuts the wait of BDReceive short
    std::vector<PrinterDef> printers;
    std::vector<CommandRule> rules;
    std::vector<InjectionRule> injections;
    std::vector<std::string> diagnostics;    // "line N: problem", in file order
};

// Parses a scenario text. Problems are reported in diagnostics and the offending line or
// section is left out; parsing never stops early.
Scenario ParseScenario(std::string_view text);

}  // namespace zev::bdsim
