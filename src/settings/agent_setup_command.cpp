/*
 * Builds the agent setup program's path and its command line: state 1 or 0 becomes /Agt=On or
 * /Agt=Off, and the window and message go in as upper-case hex after /Ret=WM:.
 */
#include "settings/agent_setup_command.h"

#include "foundation/param_texts.h"

namespace zev {

namespace {

// Collects digits lowest first, then reverses them; the do-while gives "0" for zero, and 0x40A
// yields "A", "0", "4", reversed to "40A".
std::u16string Hex(uint64_t value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string reversed;
    do {
        reversed += kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return std::u16string(reversed.rbegin(), reversed.rend());
}

}  // namespace

std::u16string AgentSetupProgramPath(std::u16string_view installDir) {
    if (installDir.empty()) return {};
    std::u16string path(installDir);
    if (path.back() != u'\\') path += u'\\';
    return path + kAgentSetupProgram;
}

ParamText AgentSetupCommandLine(std::u16string_view program, uint64_t window, uint32_t message, int state) {
    if (state != 0 && state != 1) return ParamText{{}, u"/Agt"};
    const std::u16string arguments = u"/Act=Ch /BDP=A:NC /Ret=WM:" + Hex(window) + u";" + Hex(message) +
                                     (state == 1 ? u" /Agt=On" : u" /Agt=Off");
    return ProgramCommandLine(program, arguments);
}

}  // namespace zev
