/*
 * Wraps one printer channel over the shared binding: SelectChannel picks a record from a channel
 * list copied from the base, OpenChannel turns that selection into a handle, and the handle calls
 * and two-step reads use it until CloseChannel or the destructor releases it. Each handle call
 * loads the atomic handle once, so its test and its library call see one value.
 */
#include "comm/bdapi_channel.h"

#include <algorithm>
#include <iterator>

#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// One two-step read: probe for the size, then read into a zeroed buffer one byte larger.
template <typename Read>
int TwoStepRead(std::vector<uint8_t>& reply, Read&& read) {
    reply.clear();
    DWORD size = 0;
    // The probe passes no buffer; a library that needs room answers kBdErrMoreData with the size
    // filled in, and a success with size 0 gives an empty reply (0).
    int result = read(nullptr, &size);
    if (result == kBdErrFault) return result;
    if (result != kBdErrMoreData && result < 0) return result;
    if (size == 0) return result == kBdErrMoreData ? kBdErrFailed : 0;
    if (size > kBdMaxTwoStepBytes) return kBdErrFailed;
    std::vector<uint8_t> buffer(static_cast<size_t>(size) + 1, 0);
    DWORD filled = size + 1;
    result = read(buffer.data(), &filled);
    if (result <= 0) return result;
    // For a probe size of 12 the buffer holds 13; the length is the least of the result, the size
    // written back and 13, so 12 when both report 12.
    const size_t length = std::min<size_t>({static_cast<size_t>(result), filled, buffer.size()});
    reply.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    return static_cast<int>(length);
}

}  // namespace

CBdApiChannel::CBdApiChannel(int kind, const wchar_t* name, DWORD channelId, WORD modeMask, CBdApiBase& base)
    : CBdApi(base), m_nKind(kind) {
    // CopyFixed must succeed for the name to be taken; on any failure the name is left empty and
    // selection, open and queries refuse.
    m_bUsable = IsUsable() && (kind == kBdKindPort || kind == kBdKindPrinter) && name != nullptr &&
                name[0] != L'\0' && CopyFixed(m_szName, name);
    if (!m_bUsable) m_szName[0] = L'\0';
    if (channelId != 0) SelectChannel(channelId, modeMask);
}

CBdApiChannel::~CBdApiChannel() { CloseChannel(); }

bool CBdApiChannel::IsChannelUsable() const { return m_bUsable && IsUsable(); }

DWORD CBdApiChannel::EnumStatusChannel(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kBdStatusChannels))) return 0;
    return kBdStatusChannels[index];
}

int CBdApiChannel::BDGetAvailableChannel() {
    CTraceScope trace(L"CBdApiChannel::BDGetAvailableChannel");
    // The base hands out its cached list whatever printer is asked for, so the copy need not
    // belong to m_szName.
    if (IsChannelUsable() && m_pBase->BDGetAvailableChannel(m_nKind, m_szName) >= 1) {
        m_nChannelCount = m_pBase->CopyChannelList(m_channelList);
        if (m_nChannelCount >= 1) return 1;
    }
    m_nChannelCount = -1;
    m_channelList.clear();
    return 0;
}

int CBdApiChannel::SelectChannel(DWORD channelId, WORD modeMask) {
    CTraceScope trace(L"CBdApiChannel::SelectChannel");
    // A new selection is refused while a handle is open, so the open handle matches the selected
    // ID.
    if (!IsChannelUsable() || IsOpen()) return -1;
    if (m_nChannelCount < 1 || m_channelList.empty()) {
        if (!BDGetAvailableChannel()) {
            m_bSelected = false;
            m_dwChannelId = 0;
            m_wMode = 0;
            return -1;
        }
    }
    // The first record with the wanted ID decides; a later record of the same ID is not looked at.
    for (const BdChannelRecord& record : m_channelList) {
        if (record.dwChannelId != channelId) continue;
        // Every bit of modeMask must be set: with kBdModeStatus (0x0004) a record mode of 0x0007
        // qualifies and 0x0003 does not; a mask of 0 takes any mode.
        if ((record.wMode & modeMask) == modeMask) {
            m_bSelected = true;
            m_dwChannelId = record.dwChannelId;
            m_wMode = record.wMode;
        }
        break;
    }
    // A failed match leaves an earlier selection in place, so the result compares the selected ID
    // with the one asked for.
    return m_bSelected && m_dwChannelId == channelId ? 1 : 0;
}

int CBdApiChannel::SelectStatusChannel() {
    for (int index = 0;; ++index) {
        const DWORD channel = EnumStatusChannel(index);
        if (channel == 0) return 0;
        const int selected = SelectChannel(channel, kBdModeStatus);
        // Any nonzero result ends the loop, so a refusal (-1) on the first candidate is returned
        // without trying the others.
        if (selected != 0) return selected;
    }
}

BdHandle CBdApiChannel::OpenChannel() {
    CTraceScope trace(L"CBdApiChannel::OpenChannel");
    if (!IsChannelUsable() || !m_bSelected) return -1;
    if (IsOpen()) return m_hChannel.load();
    const BdHandle handle = m_pBase->BDOpenChannel(m_nKind, m_szName, m_dwChannelId);
    // Only a handle above 0 is kept; 0 or a negative result is passed back and the channel stays
    // closed.
    if (IsOpenBdHandle(handle)) m_hChannel = handle;
    return handle;
}

void CBdApiChannel::CloseChannel() {
    // Exchanging with kNoBdHandle lets only one caller take an open handle, so concurrent closes
    // close it once.
    const BdHandle handle = m_hChannel.exchange(kNoBdHandle);
    if (IsOpenBdHandle(handle)) BDCloseChannel(handle);
}

int CBdApiChannel::Send(const BYTE* data, DWORD length) {
    const BdHandle handle = m_hChannel.load();
    return IsOpenBdHandle(handle) ? BDSend(handle, data, length) : kBdErrChannelNotOpen;
}

int CBdApiChannel::Receive(BYTE* buffer, DWORD* size, DWORD timeoutMs) {
    const BdHandle handle = m_hChannel.load();
    return IsOpenBdHandle(handle) ? BDReceive(handle, buffer, size, timeoutMs) : kBdErrChannelNotOpen;
}

int CBdApiChannel::ReceiveCancel() {
    const BdHandle handle = m_hChannel.load();
    return IsOpenBdHandle(handle) ? BDReceiveCancel(handle) : kBdErrChannelNotOpen;
}

int CBdApiChannel::GetStatus(BYTE* buffer, DWORD* size) {
    const BdHandle handle = m_hChannel.load();
    return IsOpenBdHandle(handle) ? BDGetStatus(handle, buffer, size) : kBdErrChannelNotOpen;
}

int CBdApiChannel::ReadStatus(std::vector<uint8_t>& reply) {
    reply.clear();
    if (!IsOpen()) return kBdErrChannelNotOpen;
    return TwoStepRead(reply, [this](BYTE* buffer, DWORD* size) { return GetStatus(buffer, size); });
}

int CBdApiChannel::ReceiveReply(std::vector<uint8_t>& reply, DWORD timeoutMs) {
    reply.clear();
    if (!IsOpen()) return kBdErrChannelNotOpen;
    return TwoStepRead(reply,
                       [this, timeoutMs](BYTE* buffer, DWORD* size) { return Receive(buffer, size, timeoutMs); });
}

std::string CBdApiChannel::GetDeviceID() {
    if (!IsChannelUsable()) return {};
    m_deviceId = m_pBase->BDGetDeviceID(m_nKind, m_szName);
    return m_deviceId;
}

}  // namespace zev
