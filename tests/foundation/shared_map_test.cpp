// The shared map across processes: this test program and shared_map_peer.exe register windows
// of their own in one named block and check each other's records.
#include "foundation/shared_map.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev {
namespace {

using zev::test::TestBinDir;

using shared_map::kEndMarker;
using shared_map::kFreeRecord;

// The windows of this program and of the peer.
constexpr ExpectedWindow kTestWindows{L"Static", L"zev shared map"};

// Joins a fixed prefix, the given word, this process id and a counter that rises with each call.
// Every name in one run therefore differs, and two test processes never share one: the second call
// with "map" in process 4242 gives "zevshmap_test_map_4242_2". Each test gets a block, and each
// Peer gets events, that nothing else has touched.
std::wstring UniqueName(const wchar_t* what) {
    static int counter = 0;
    return std::wstring(L"zevshmap_test_") + what + L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
           std::to_wstring(++counter);
}

// A window of this process.
class OwnWindow {
public:
    // Creates a 1 by 1 popup of the system STATIC class with no parent and no WS_VISIBLE, owned by
    // this thread and process; m_hwnd stays null if creation fails, which some tests assert
    // against.
    OwnWindow()
        : m_hwnd(::CreateWindowExW(0, L"STATIC", L"zev shared map test", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr)) {}
    ~OwnWindow() {
        if (m_hwnd) ::DestroyWindow(m_hwnd);
    }
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// The peer program, started with a command and two events of its own.
class Peer {
public:
    // Acts only while a process is still held, that is after Start and before Finish. The peer is
    // told to quit and gets 10 seconds; after that it is killed with exit code 99, so a hung peer
    // cannot stall the run.
    ~Peer() {
        if (m_process) {
            ::SetEvent(m_quit.Get());
            if (::WaitForSingleObject(m_process.Get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(m_process.Get(), 99);
        }
    }

    // Starts "shared_map_peer.exe <command> <map> [args] READY QUIT [tail]" and waits until it
    // is ready.
    bool Start(const std::wstring& command, const std::wstring& map, const std::wstring& args,
               const std::wstring& tail = L"") {
        // Both events are manual-reset and start unset, under fresh names that go on the command
        // line for the peer to open; a signal therefore stays set even if the other side waits
        // late.
        const std::wstring ready = UniqueName(L"ready");
        const std::wstring quit = UniqueName(L"quit");
        m_ready.Reset(::CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
        m_quit.Reset(::CreateEventW(nullptr, TRUE, FALSE, quit.c_str()));
        // The map name is quoted here, but args goes in as given, so callers quote names with
        // spaces themselves, as in "\"ZV Printer\" 1"; an empty tail leaves a trailing space.
        std::wstring line = L"\"" + TestBinDir() + L"\\shared_map_peer.exe\" " + command + L" \"" + map + L"\" " +
                            args + L" " + ready + L" " + quit + L" " + tail;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write to its command line buffer, so the writable data() of the local
        // string is passed, not c_str().
        if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        ::CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        m_pid = pi.dwProcessId;
        HANDLE waits[2] = {m_ready.Get(), m_process.Get()};
        // Waits on the ready event and on the process together. Only index 0 means the peer got
        // ready; a peer that exits first gives WAIT_OBJECT_0 + 1, and the 30 second limit gives
        // WAIT_TIMEOUT, both reported as false.
        return ::WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }

    // Lets the peer end; its exit code.
    DWORD Finish() {
        ::SetEvent(m_quit.Get());
        // 99 stays as the result when the peer does not end within 30 seconds, the same code the
        // destructor kills with.
        DWORD code = 99;
        if (::WaitForSingleObject(m_process.Get(), 30000) == WAIT_OBJECT_0) ::GetExitCodeProcess(m_process.Get(), &code);
        // Releasing the handle makes the destructor skip its quit and wait.
        m_process.Reset();
        return code;
    }

    DWORD Pid() const { return m_pid; }

private:
    ScopedHandle m_ready, m_quit, m_process;
    DWORD m_pid = 0;
};

// The records of a block, viewed through a handle of its own.
class MapInspector {
public:
    // Opens the block by name for read and write and maps kMapBytes of it. When no such block
    // exists, the view is null and the records get size 0, so Valid turns false instead of
    // construction failing. While the inspector lives, its handle keeps the block in existence.
    explicit MapInspector(const std::wstring& name)
        : m_map(::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str())),
          m_view(m_map ? ::MapViewOfFile(m_map.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, shared_map::kMapBytes)
                       : nullptr),
          m_records(m_view.Get(), m_view ? shared_map::kMapBytes : 0) {}
    bool Valid() const { return m_view.Valid(); }
    shared_map::MapRecords& Records() { return m_records; }
    // Copies the record's key units straight into a wstring, which relies on wchar_t being 16 bits
    // as on Windows.
    std::wstring Key(size_t i) {
        const auto k = m_records.Key(i);
        return std::wstring(reinterpret_cast<const wchar_t*>(k.data()), k.size());
    }
    HWND Window(size_t i, int kind) { return WindowOfMapValue(m_records.Slot(i, kind)); }

private:
    // Members are built in declaration order, and each initializer above uses the one before it:
    // the view needs the mapping and the records need the view. This order must be kept.
    ScopedHandle m_map;
    ScopedMapView m_view;
    shared_map::MapRecords m_records;
};

// Opens read-only and closes again on return; this succeeds only while some process still holds
// the named block.
bool MapExists(const std::wstring& name) {
    ScopedHandle h(::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    return h.Valid();
}

// pid stays 0 if the call does not fill it in.
DWORD OwnerOf(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid;
}

TEST(SharedMap, FirstStartCreatesTheBlockWithOneRecordAndTheEndMarker) {
    const std::wstring name = UniqueName(L"map");
    ASSERT_FALSE(MapExists(name));
    OwnWindow window;
    ASSERT_NE(window.Get(), nullptr);
    // A non-null start proves that a first registration writes nullptr into running rather than
    // leaving it untouched.
    HWND running = reinterpret_cast<HWND>(1);
    ScopedHandle map;
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"ZV Printer", L"USB001", kMapKindStatus, window.Get(), &running,
                                     &map, kTestWindows),
              0);
    EXPECT_EQ(running, nullptr);
    ASSERT_TRUE(map.Valid());

    MapInspector inspect(name);
    ASSERT_TRUE(inspect.Valid());
    EXPECT_EQ(inspect.Key(0), L"ZV Printer");  // the printer name is the key when given
    EXPECT_EQ(inspect.Window(0, kMapKindStatus), window.Get());
    // The end marker right after record 0 shows the new block holds exactly one record.
    EXPECT_EQ(inspect.Records().FirstUnit(1), kEndMarker);

    // The same window checking again finds itself alive.
    EXPECT_EQ(CheckMapPrinter(map.Get(), L"ZV PRINTER", kMapKindStatus, window.Get(), &running, kTestWindows), 1);
    // Result 1 hands back the live window found, here this process's own, though the key was
    // spelled in capitals.
    EXPECT_EQ(running, window.Get());

    // Clearing the only used slot frees the whole record, with the key in lower case and an empty
    // port.
    EXPECT_EQ(ClearMapEntry(map.Get(), L"zv printer", L"", kMapKindStatus), 0);
    EXPECT_EQ(inspect.Records().FirstUnit(0), kFreeRecord);
}

TEST(SharedMap, LiveWindowOfAnotherProcessIsHandedOverDeadOneIsTakenOver) {
    const std::wstring name = UniqueName(L"map");
    Peer peer;
    // The peer creates the block and registers its window before it signals ready, so the
    // inspector finds that window in record 0.
    ASSERT_TRUE(peer.Start(L"register", name, L"\"ZV Printer\" 1"));
    MapInspector inspect(name);
    ASSERT_TRUE(inspect.Valid());
    const HWND peerWindow = inspect.Window(0, kMapKindStatus);
    ASSERT_NE(peerWindow, nullptr);
    EXPECT_EQ(OwnerOf(peerWindow), peer.Pid());

    OwnWindow window;
    HWND running = nullptr;
    ScopedHandle map;
    // A printer name differing in case finds the same record; kind 2 shares the status slot.
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"zv printer", L"", kMapKindStatus2, window.Get(), &running, &map, kTestWindows),
              1);
    // Result 1 reports the peer's live window, and the slot is left to it rather than overwritten.
    EXPECT_EQ(running, peerWindow);
    EXPECT_EQ(inspect.Window(0, kMapKindStatus), peerWindow);
    // Drops this process's handle; the block lives on in the peer and the inspector.
    map.Reset();

    // The peer ends without clearing its slot: its window is gone, the handle stays behind.
    Peer dying;
    // A second block keeps the dead-window case apart from the live peer, which holds the first
    // block until the end of the test.
    const std::wstring name2 = UniqueName(L"map");
    ASSERT_TRUE(dying.Start(L"register", name2, L"\"ZV Printer\" 1", L"noclear"));
    MapInspector inspect2(name2);  // keeps the block alive after the peer
    ASSERT_TRUE(inspect2.Valid());
    const HWND deadWindow = inspect2.Window(0, kMapKindStatus);
    EXPECT_EQ(dying.Finish(), 0u);
    ASSERT_FALSE(::IsWindow(deadWindow));
    // With the stored handle no longer a window, the check returns 0 as for a free slot and writes
    // this process's window into the existing record.
    EXPECT_EQ(MultiExecuteCheckOnMap(name2.c_str(), L"ZV Printer", L"", kMapKindStatus, window.Get(), &running, &map, kTestWindows),
              0);
    EXPECT_EQ(running, nullptr);
    EXPECT_EQ(inspect2.Window(0, kMapKindStatus), window.Get());
    EXPECT_EQ(inspect2.Records().FirstUnit(1), kEndMarker);  // the record was reused

    EXPECT_EQ(peer.Finish(), 0u);
}

TEST(SharedMap, TrayAgentAndPreferencesShareARecordAcrossProcesses) {
    const std::wstring name = UniqueName(L"map");
    Peer tray;
    ASSERT_TRUE(tray.Start(L"register", name, L"P 3"));

    OwnWindow dialog;
    HWND running = nullptr;
    ScopedHandle map;
    // The preferences kind finds the tray agent's record by key, ignoring case, and fills its own
    // empty slot there, so both windows share record 0 and the key keeps the peer's spelling "P".
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"p", L"", kMapKindPreferences, dialog.Get(), &running, &map, kTestWindows), 0);
    MapInspector inspect(name);
    EXPECT_EQ(inspect.Key(0), L"P");
    EXPECT_EQ(inspect.Window(0, kMapKindPreferences), dialog.Get());
    EXPECT_EQ(OwnerOf(inspect.Window(0, kMapKindTray)), tray.Pid());
    EXPECT_EQ(inspect.Records().FirstUnit(1), kEndMarker);

    // A port-only tray agent for USB001 gets a record of its own.
    OwnWindow portTray;
    ScopedHandle portMap;
    // With only a port given, the port becomes the key; it matches no existing key, so it opens
    // record 1.
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"", L"USB001", kMapKindTray, portTray.Get(), &running, &portMap, kTestWindows),
              0);
    EXPECT_EQ(inspect.Key(1), L"USB001");
    EXPECT_EQ(inspect.Window(1, kMapKindTray), portTray.Get());

    // Closing the dialog leaves the record to the tray agent; the tray agent's exit frees it.
    EXPECT_EQ(ClearMapEntry(map.Get(), L"P", L"", kMapKindPreferences), 0);
    EXPECT_EQ(inspect.Key(0), L"P");
    // Only the preferences slot is emptied; the tray slot still holds the peer's window, so record
    // 0 stays.
    EXPECT_EQ(inspect.Window(0, kMapKindPreferences), nullptr);
    EXPECT_EQ(tray.Finish(), 0u);
    EXPECT_EQ(inspect.Records().FirstUnit(0), kFreeRecord);
    // Freeing record 0 does not move record 1, which keeps its key.
    EXPECT_EQ(inspect.Key(1), L"USB001");
}

// A second check that comes while the first process has just created the block (before it is
// marked) waits for it, and both windows end up registered.
struct RaceState {
    std::wstring mapName;
    HWND otherWindow = nullptr;
    int otherResult = -1;
    ScopedHandle otherMap;
    std::thread other;
    ScopedHandle otherDone{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // True only if the other thread finished within the one second wait while the first check was
    // held inside the hook.
    bool otherDoneInsideFirst = false;
};
// The hook is a plain function with no argument, so it can reach the race state only through this
// global; the test sets it before the check and clears it afterwards.
RaceState* g_race = nullptr;

void CheckFromAnotherThreadMeanwhile() {
    // Unhooks first, so the other thread's check, which may reach the same point, does not run
    // this again.
    detail::SetMapCreatedHook(nullptr);
    RaceState& race = *g_race;
    // The thread captures the state by reference; the test keeps RaceState alive and joins the
    // thread before it goes out of scope.
    race.other = std::thread([&race] {
        HWND running = nullptr;
        race.otherResult = MultiExecuteCheckOnMap(race.mapName.c_str(), L"Other printer", L"", kMapKindStatus,
                                                  race.otherWindow, &running, &race.otherMap, kTestWindows);
        ::SetEvent(race.otherDone.Get());
    });
    // The other check must not get through while this one is between creating and marking.
    race.otherDoneInsideFirst = ::WaitForSingleObject(race.otherDone.Get(), 1000) == WAIT_OBJECT_0;
}

TEST(SharedMap, ACheckDuringTheCreationOfTheBlockWaitsForIt) {
    OwnWindow first, second;
    RaceState race;
    race.mapName = UniqueName(L"race");
    race.otherWindow = second.Get();
    g_race = &race;
    detail::SetMapCreatedHook(&CheckFromAnotherThreadMeanwhile);
    HWND running = nullptr;
    ScopedHandle map;
    EXPECT_EQ(MultiExecuteCheckOnMap(race.mapName.c_str(), L"ZV Printer", L"", kMapKindStatus, first.Get(), &running,
                                     &map, kTestWindows),
              0);
    // Unhooks again in case the hook never ran, so no later check calls into state that is gone.
    detail::SetMapCreatedHook(nullptr);
    // A timed-out wait shows the other check stayed blocked until the first one had marked the
    // block.
    EXPECT_FALSE(race.otherDoneInsideFirst);
    ASSERT_TRUE(race.other.joinable());
    race.other.join();
    ASSERT_TRUE(race.otherMap.Valid());
    EXPECT_EQ(race.otherResult, 0);
    MapInspector inspect(race.mapName);
    ASSERT_TRUE(inspect.Valid());
    EXPECT_EQ(inspect.Key(0), L"ZV Printer");
    EXPECT_EQ(inspect.Window(0, kMapKindStatus), first.Get());
    EXPECT_EQ(inspect.Key(1), L"Other printer");
    EXPECT_EQ(inspect.Window(1, kMapKindStatus), second.Get());
    // The end marker at record 2 shows the two checks made exactly two records, so the late one
    // did not create the block anew.
    EXPECT_EQ(inspect.Records().FirstUnit(2), kEndMarker);
    // Cleared before race leaves scope.
    g_race = nullptr;
}

// A handle that names a window of another kind by now (another class or another title) is no
// live window of the record: the slot is taken over, nothing is handed to that window.
TEST(SharedMap, AStaleHandleNamingAnotherWindowIsTakenOver) {
    const std::wstring name = UniqueName(L"map");
    OwnWindow window;
    HWND running = nullptr;
    ScopedHandle map;
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"ZV Printer", L"", kMapKindStatus, window.Get(), &running, &map,
                                     kTestWindows),
              0);
    // The first description differs in class ("#32770") and the second in title, so in each pass
    // the registered window no longer matches. The check returns 0, hands back nothing and takes
    // the slot over with the same window, which matches kTestWindows again after the loop.
    for (const ExpectedWindow& other : {ExpectedWindow{L"#32770", L"zev shared map"},
                                        ExpectedWindow{L"Static", L"ZEVA printer status"}}) {
        EXPECT_EQ(CheckMapPrinter(map.Get(), L"ZV Printer", kMapKindStatus, window.Get(), &running, other), 0);
        EXPECT_EQ(running, nullptr);
    }
    EXPECT_EQ(CheckMapPrinter(map.Get(), L"ZV Printer", kMapKindStatus, window.Get(), &running, kTestWindows), 1);
    EXPECT_EQ(running, window.Get());
}

TEST(SharedMap, PlaceholderIsReplacedBySethWindow) {
    const std::wstring name = UniqueName(L"map");
    HWND running = nullptr;
    ScopedHandle map;
    // Registers the placeholder instead of a real window in the tray slot; it is stored as the
    // all-ones value.
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"ZV Printer", L"", kMapKindTray, MapPlaceholderWindow(), &running,
                                     &map, kTestWindows),
              0);
    MapInspector inspect(name);
    EXPECT_EQ(inspect.Records().Slot(0, kMapKindTray), 0xFFFFFFFFu);

    OwnWindow window;
    // Finds the record ignoring case, writes the real window over the placeholder and returns 0.
    EXPECT_EQ(SethWindowSub(L"zv printer", L"", window.Get(), kMapKindTray, name.c_str()), 0);
    EXPECT_EQ(inspect.Window(0, kMapKindTray), window.Get());
    // -2 for a key with no record, and -1 below for a map name with no block.
    EXPECT_EQ(SethWindowSub(L"Other", L"", window.Get(), kMapKindTray, name.c_str()), -2);
    EXPECT_EQ(SethWindowSub(L"ZV Printer", L"", window.Get(), kMapKindTray, UniqueName(L"absent").c_str()), -1);
}

TEST(SharedMap, BlockLivesWhileAnyProcessHoldsIt) {
    const std::wstring name = UniqueName(L"map");
    OwnWindow window;
    HWND running = nullptr;
    {
        ScopedHandle map;
        ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"A", L"", kMapKindStatus, window.Get(), &running, &map, kTestWindows), 0);
        Peer holder;
        // The hold peer only opens the block and keeps it until told to quit.
        ASSERT_TRUE(holder.Start(L"hold", name, L""));
        map.Reset();  // this process lets go; the peer still holds the block
        ScopedHandle again;
        // The check with key "B" finds the block the peer holds and adds record 1 after "A".
        ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"B", L"", kMapKindStatus, window.Get(), &running, &again, kTestWindows), 0);
        MapInspector inspect(name);
        EXPECT_EQ(inspect.Key(0), L"A");  // not created anew
        EXPECT_EQ(inspect.Key(1), L"B");
        EXPECT_EQ(holder.Finish(), 0u);
    }
    // Nobody holds it any more: the next start creates it anew.
    EXPECT_FALSE(MapExists(name));
    ScopedHandle map;
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"B", L"", kMapKindStatus, window.Get(), &running, &map, kTestWindows), 0);
    MapInspector inspect(name);
    EXPECT_EQ(inspect.Key(0), L"B");
    // In the new block "B" is record 0 and the end marker follows, so none of the old records
    // survived.
    EXPECT_EQ(inspect.Records().FirstUnit(1), kEndMarker);
}

TEST(SharedMap, FullMapLetsTheCallerRunUnguarded) {
    const std::wstring name = UniqueName(L"map");
    OwnWindow window;
    HWND running = nullptr;
    ScopedHandle map;
    ASSERT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"first", L"", kMapKindStatus, window.Get(), &running, &map, kTestWindows), 0);
    {
        // Scoped so this handle closes before the checks below; the block lives on through map.
        MapInspector inspect(name);
        shared_map::MapRecords& r = inspect.Records();
        // Another process filled every record, with live windows.
        for (size_t i = 0; i < shared_map::kRecordCount; ++i) {
            // The digits from to_wstring are reread as char16_t, again relying on 16-bit wchar_t.
            std::u16string key = u"R" + std::u16string(reinterpret_cast<const char16_t*>(std::to_wstring(i).c_str()));
            ASSERT_EQ(r.Check(key, kMapKindStatus, MapValueOfWindow(window.Get()),
                              {[](std::u16string_view a, std::u16string_view b) { return a == b; },
                               [](uint32_t, const void*) { return false; }})
                          .result,
                      0);
        }
    }
    OwnWindow other;
    ScopedHandle full;
    // With no free record the check still returns 0 and writes nullptr to running, so the caller
    // goes on without a registration.
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"ONE MORE", L"", kMapKindStatus, other.Get(), &running, &full, kTestWindows), 0);
    EXPECT_EQ(running, nullptr);
    // For the key that found no room, SethWindowSub returns 1.
    EXPECT_EQ(SethWindowSub(L"ONE MORE", L"", other.Get(), kMapKindStatus, name.c_str()), 1);
    // Records of the full map are still found.
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"r498", L"", kMapKindStatus, other.Get(), &running, &full, kTestWindows), 1);
    // "r498" matched the stored "R498" ignoring case, so result 1 handed back the window filled in
    // above.
    EXPECT_EQ(running, window.Get());
}

TEST(SharedMap, BadArgumentsAreErrors) {
    const std::wstring name = UniqueName(L"map");
    OwnWindow window;
    HWND running = nullptr;
    ScopedHandle map;
    // Each call returns 2: null running, null map output, empty and null printer and port, kind 7,
    // and an empty map name; none of them hands out a block handle.
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"P", L"", kMapKindStatus, window.Get(), nullptr, &map, kTestWindows), 2);
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"P", L"", kMapKindStatus, window.Get(), &running, nullptr, kTestWindows), 2);
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"", L"", kMapKindStatus, window.Get(), &running, &map, kTestWindows), 2);
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), nullptr, nullptr, kMapKindStatus, window.Get(), &running, &map, kTestWindows), 2);
    EXPECT_EQ(MultiExecuteCheckOnMap(name.c_str(), L"P", L"", 7, window.Get(), &running, &map, kTestWindows), 2);
    EXPECT_EQ(MultiExecuteCheckOnMap(L"", L"P", L"", kMapKindStatus, window.Get(), &running, &map, kTestWindows), 2);
    EXPECT_FALSE(map.Valid());
    // With a null map handle, CheckMapPrinter returns 2 and ClearMapEntry returns -1.
    EXPECT_EQ(CheckMapPrinter(nullptr, L"P", kMapKindStatus, window.Get(), &running, kTestWindows), 2);
    EXPECT_EQ(ClearMapEntry(nullptr, L"P", L"", kMapKindStatus), -1);
}

TEST(SharedMap, WindowHandlesRoundTripThroughThirtyTwoBits) {
    OwnWindow window;
    EXPECT_EQ(WindowOfMapValue(MapValueOfWindow(window.Get())), window.Get());
    // The placeholder and the all-ones value convert into each other in both directions.
    EXPECT_EQ(MapValueOfWindow(MapPlaceholderWindow()), 0xFFFFFFFFu);
    EXPECT_EQ(WindowOfMapValue(0xFFFFFFFFu), MapPlaceholderWindow());
}

TEST(SharedMap, MapNameComesFromTheDriverKey) {
    std::wstring name;
    // A printer that does not exist and an empty name both fall back to kDefaultSharedMapName, and
    // the call still returns true.
    ASSERT_TRUE(GetSharedMapName(L"No Such Printer zevshmap", name));
    EXPECT_EQ(name, kDefaultSharedMapName);
    ASSERT_TRUE(GetSharedMapName(L"", name));
    EXPECT_EQ(name, kDefaultSharedMapName);

    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    // For an installed sample printer the name comes from its driver's setting instead.
    ASSERT_TRUE(GetSharedMapName(sample.fourInk.printerName.c_str(), name));
    EXPECT_EQ(name, L"ZevV5MapFile_Ink_02");  // the sample's MapFileName
}

}  // namespace
}  // namespace zev
