// One channel of a printer: picks a channel from the printer's channel list (the first record
// with the wanted ID decides), opens it, carries status reads, sends and receives on its handle,
// and closes it when it goes away.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/bdapi.h"

namespace zev {

class CBdApiChannel : public CBdApi {
public:
    // kind kBdKindPrinter (1) or kBdKindPort (0); any other kind leaves the object unusable.
    // With a channel ID other than 0 the channel is selected at once with modeMask.
    CBdApiChannel(int kind, const wchar_t* name, DWORD channelId = 0, WORD modeMask = 0,
                  CBdApiBase& base = CBdApiBase::Process());
    ~CBdApiChannel() override;

    // Usable: the binding is enabled, the kind is known and the name was taken.
    bool IsChannelUsable() const;
    int Kind() const { return m_nKind; }
    const wchar_t* Name() const { return m_szName; }

    // Status channel candidates in the order they are tried; 0 for index 5 and above.
    static DWORD EnumStatusChannel(int index);

    // 1 when the base delivered at least one channel record, else 0 (no list then).
    int BDGetAvailableChannel();
    const std::vector<BdChannelRecord>& ChannelList() const { return m_channelList; }

    // 1 selected, 0 not (the first record with this ID lacks a mode bit, or no record has it),
    // -1 refused (unusable, a channel is open, or no channel list can be had).
    int SelectChannel(DWORD channelId, WORD modeMask);
    // Tries the status channel candidates with mode kBdModeStatus; 1 when one was selected.
    int SelectStatusChannel();

    // Opens the selected channel: the handle (above 0 is open; an open channel gives its handle
    // again), -1 when unusable or nothing is selected, or the library's negative result.
    BdHandle OpenChannel();
    // Closes the handle when one is open.
    void CloseChannel();

    DWORD SelectedChannelId() const { return m_bSelected ? m_dwChannelId : 0; }
    WORD SelectedMode() const { return m_bSelected ? m_wMode : 0; }
    bool IsSelected() const { return m_bSelected; }
    bool IsOpen() const { return IsOpenBdHandle(m_hChannel.load()); }
    BdHandle Handle() const { return m_hChannel.load(); }

    // Calls on the open handle (kBdErrChannelNotOpen, -16, when none is open).
    int Send(const BYTE* data, DWORD length);
    int Receive(BYTE* buffer, DWORD* size, DWORD timeoutMs);
    int ReceiveCancel();
    int GetStatus(BYTE* buffer, DWORD* size);

    // Two-step reads on the open handle: a probe with no buffer learns the size, then a zeroed
    // buffer one byte larger is passed. The result of the read that decided: a positive length
    // with reply holding that many bytes; 0 or a negative code (-17, -10, -99, ...) with reply
    // empty. A size above kBdMaxTwoStepBytes gives -1.
    int ReadStatus(std::vector<uint8_t>& reply);
    int ReceiveReply(std::vector<uint8_t>& reply, DWORD timeoutMs);

    // Device ID of this printer through the base (cached for the process).
    std::string GetDeviceID();

private:
    int m_nKind = -1;
    bool m_bUsable = false;
    wchar_t m_szName[260] = {};
    bool m_bSelected = false;
    DWORD m_dwChannelId = 0;
    WORD m_wMode = 0;
    std::atomic<BdHandle> m_hChannel{kNoBdHandle};
};

}  // namespace zev
