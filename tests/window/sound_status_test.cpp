// Sounds of the status window through the sound seam: which wave resource plays per status while a
// job prints, once per change of the simple status number and never while the printer is only
// watched; and the sound module a model's profile names (WAVRES), stopped before it goes.
#include "window/sound_status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/reg_key.h"
#include "foundation/text_util.h"
#include "foundation/seam.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"
#include "support/test_driver.h"
#include "support/test_files.h"
#include "window/status_dialog_host.h"
#include "window/wave_sound_player.h"

namespace zev::test {
namespace {

constexpr wchar_t kTargetKey[] = L"Software\\ORVIK\\ZEVA\\ZEVTest\\SoundStatus";

// The printer's notification switches for one test; the key goes with the object.
class SoundSwitches {
public:
    SoundSwitches(DWORD soundEnable, std::initializer_list<std::pair<const wchar_t*, DWORD>> notify) {
        CRegKey target(HKEY_CURRENT_USER, kTargetKey, true);
        target.WriteDword(L"SoundNotifyEnable", soundEnable);
        CRegKey switches(target.Handle(), L"Notify", true);
        for (const auto& [name, value] : notify) switches.WriteDword(name, value);
    }
    ~SoundSwitches() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTargetKey); }
    SoundSwitches(const SoundSwitches&) = delete;
    SoundSwitches& operator=(const SoundSwitches&) = delete;
};

std::vector<UINT> Played(const RecordingSoundPlayer& player) {
    std::vector<UINT> ids;
    for (const SoundCall& c : player.Calls()) {
        if (!c.stop) ids.push_back(c.soundId);
    }
    return ids;
}

TEST(SoundStatus, OncePerSimpleStatusWhileAJobPrints) {
    const SampleInstall& installed = InstallSamplePrinters();
    ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
    const SamplePrinter& model = installed.fourInk;
    const HMODULE shared = LoadSampleModules().english;
    RecordingSoundPlayer recorder;
    ScopedSeam<SoundPlayer> use(recorder);
    // Categories 12 and 13 notify; 9 (the warnings of status 20) does not.
    SoundSwitches switches(1, {{L"012", 1}, {L"013", 1}, {L"009", 0}});

    CSoundStatus sound(std::make_unique<CWaveSoundPlayer>(model.driverName.c_str(), model.modelId.c_str(),
                                                          model.printerName.c_str(), shared));
    ASSERT_TRUE(sound.HasPlayer());
    struct Step {
        int32_t status;  // simple status number, notify category and sound of its row in the comment
        bool printing;
        int32_t lastSound;
    };
    const Step steps[] = {
        {14, false, -1},  // simple 12: only watched, nothing plays
        {14, true, 12},   // error sound 3
        {59, true, 12},   // simple 12 again: no second sound
        {82, true, 13},   // warning sound 2
        {82, false, -1},  // the job ended
        {82, true, 13},   // plays again
        {20, true, 9},    // category 9 is off: silent, but remembered
    };
    for (const Step& s : steps) {
        const std::unique_ptr<CPrinterStatus> status = ForcedStatus(s.status);
        ASSERT_NE(status, nullptr);
        sound.SetSoundStatus(status.get(), s.printing, kTargetKey);
        EXPECT_EQ(sound.LastSound(), s.lastSound) << s.status;
    }
    EXPECT_EQ(Played(recorder), (std::vector<UINT>{3, 2, 2}));
    for (const SoundCall& c : recorder.Calls()) EXPECT_EQ(c.module, shared);

    // The sound switch off: the pop-up alone makes no sound.
    SoundSwitches quiet(0, {{L"012", 1}});
    const std::unique_ptr<CPrinterStatus> jam = ForcedStatus(34);
    sound.SetSoundStatus(jam.get(), true, kTargetKey);
    EXPECT_EQ(Played(recorder).size(), 3u);

    // The window's end stops the last sound; the shared module is not the player's to free.
    sound.Shutdown();
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_TRUE(recorder.Calls().back().stop);
    EXPECT_FALSE(sound.HasPlayer());
}

// A model whose language section names a sound module: the module is loaded from the install
// folder and its sounds play from it; it is stopped before it is freed. A name with a folder or a
// missing file gives no player; without a profile there is none either.
TEST(SoundStatus, SoundModuleOfTheProfile) {
    const SampleInstall& installed = InstallSamplePrinters();
    ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
    const std::string sounds = ReadAll(installed.packageDir + L"\\ZVRESENU.DLL");
    ASSERT_FALSE(sounds.empty());
    const auto setupData = [](const std::string& model) {
        return "[Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZV sound test " + model +
               "\"\nREGENTER=DRV,\"InstallPath\",DRIVERDIR\nREGENTER=DRV,\"ModelID\",\"" + model +
               "\"\nREGENTER=DRV,\"Profile\",DRIVERDIR+\"\\" + model + ".PRF\"\n";
    };
    const auto profile = [](const std::string& model, const std::string& wavres) {
        return "[" + model + "]\nOVWVER=1.0\n[Language]\nENU=9,1\n[ENU]\nResDll=ZVRESENU.DLL\nWAVRES=" + wavres + "\n";
    };
    struct Case {
        const char* what;
        std::string model;
        std::string wavres;
        bool usable;
        bool own;
    };
    const Case cases[] = {
        {"own module", "ZVSNDA", "ZVSNDA.DLL", true, true},
        {"a folder in the name", "ZVSNDB", "..\\ZVSNDB.DLL", false, false},
        {"missing module", "ZVSNDC", "ZVSNDNO.DLL", false, false},
        {"no name: the shared module", "ZVSNDD", "", true, false},
    };
    const HMODULE shared = LoadSampleModules().english;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring model(c.model.begin(), c.model.end());
        const std::wstring driverName = L"ZV sound test " + model;
        TestDriver driver(installed.packageDir, driverName, model, setupData(c.model),
                          {{model + L".PRF", profile(c.model, c.wavres)}, {model + L".DLL", sounds}});
        ASSERT_TRUE(driver.Installed());
        const std::wstring printer = driverName + L" printer";
        ASSERT_TRUE(driver.AddTestPrinter(printer, L"LPT3:"));

        RecordingSoundPlayer recorder;
        ScopedSeam<SoundPlayer> use(recorder);
        {
            CWaveSoundPlayer player(driverName.c_str(), model.c_str(), printer.c_str(), shared);
            EXPECT_EQ(player.IsUsable(), c.usable);
            EXPECT_EQ(player.HasOwnModule(), c.own);
            player.Play(2);
            if (c.usable) {
                ASSERT_EQ(recorder.Calls().size(), 1u);
                EXPECT_EQ(recorder.Calls()[0].module == shared, !c.own);
            } else {
                EXPECT_TRUE(recorder.Calls().empty());
            }
        }
        const std::vector<SoundCall> calls = recorder.Calls();
        // Freeing an own module stops its sound first; the shared module is left alone.
        EXPECT_EQ(calls.size(), c.own ? 2u : (c.usable ? 1u : 0u));
        if (c.own) EXPECT_TRUE(calls.back().stop);
    }
    CWaveSoundPlayer none(L"ZV no such driver", L"ZVNONE", L"", shared);
    EXPECT_FALSE(none.IsUsable());
}

}  // namespace
}  // namespace zev::test
