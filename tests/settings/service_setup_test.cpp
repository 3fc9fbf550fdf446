// The service checks of the shared-printer section against Wine's service manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/driver_files.h"
#include "foundation/scoped_handle.h"

#include "settings/service_setup.h"
#include "settings_fixture.h"
#include "support/scoped_env.h"

namespace zev {
namespace {

// "The platform's sharing support" is read as: the service manager knows the platform's server
// service. Both sides, with a service every Wine prefix has and one that no system has.
TEST(ServiceSetup, ServicesAreFoundByNameInTheServiceManager) {
    EXPECT_TRUE(ServiceExists(L"RpcSs"));
    EXPECT_FALSE(ServiceExists(L"ZV settings no such service"));
    EXPECT_EQ(PlatformSharingSupported(), ServiceExists(kPlatformSharingService));
}

TEST(ServiceSetup, PrintingSideServiceOfTheSampleDriverIsNotInstalled) {
    const test::SamplePrinter& four = test::SampleFourInk();
    const CServiceSetup service(four.driverName, four.modelId, four.printerName);
    EXPECT_EQ(service.ServiceName(), kDefaultServiceName);
    EXPECT_EQ(service.ChkSRP(), kServiceNotInstalled);
}

}  // namespace
}  // namespace zev

namespace zev {
namespace {

// The printing-side service program of the ZV-6200 (the service program stand-in, which names its
// service after ZEV_SRVPROG_NAME) installed, updated and removed through the settings code; the
// service manager's view is read after each step. The driver names the service, so the copy goes
// to the common application data folder, whose path has a blank in it.
class ServiceProgramTest : public ::testing::Test {
protected:
    ServiceProgramTest()
        : m_printer(test::SampleSixInk()),
          m_setup(m_printer.driverName, m_printer.modelId, m_printer.printerName),
          m_name(L"ZEV_SRVPROG_NAME", L"ORVIK_ZV6200_SRP") {}

    void SetUp() override {
        ASSERT_TRUE(test::InstallSamplePrinters().ok);
        ASSERT_EQ(m_setup.ServiceName(), L"ORVIK_ZV6200_SRP");
        ASSERT_TRUE(FileExists(m_setup.SourcePath().c_str())) << ToUtf8(m_setup.SourcePath());
    }
    void TearDown() override {
        if (m_setup.ChkSRP() != kServiceNotInstalled) m_setup.SetSRP(false);
        ::DeleteFileW(m_setup.TargetPath().c_str());
    }

    // The service manager's state of the service once it is state, or the last one read.
    int WaitState(int state) {
        int now = m_setup.ChkSRP();
        test::WaitFor([&] { return (now = m_setup.ChkSRP()) == state; }, 15000);
        return now;
    }

    // The program path the service manager starts.
    std::wstring BinaryPath() const {
        ScopedService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        ScopedService service(
            manager ? ::OpenServiceW(manager.Get(), m_setup.ServiceName().c_str(), SERVICE_QUERY_CONFIG) : nullptr);
        if (!service) return {};
        DWORD needed = 0;
        ::QueryServiceConfigW(service.Get(), nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        if (needed == 0 || !::QueryServiceConfigW(service.Get(), config, needed, &needed)) return {};
        return config->lpBinaryPathName ? config->lpBinaryPathName : L"";
    }

    struct ServiceTraits {
        static SC_HANDLE Invalid() noexcept { return nullptr; }
        static bool IsValid(SC_HANDLE h) noexcept { return h != nullptr; }
        static void Close(SC_HANDLE h) noexcept { ::CloseServiceHandle(h); }
    };
    using ScopedService = ScopedResource<SC_HANDLE, ServiceTraits>;

    const test::SamplePrinter& m_printer;
    const CServiceSetup m_setup;
    test::ScopedEnv m_name;
};

TEST_F(ServiceProgramTest, InstallsUpdatesAndRemovesTheServiceProgram) {
    const std::wstring target = m_setup.TargetPath();
    ASSERT_NE(target.find(L"\\ORVIK\\OVW!3 SSRP\\ZVSRV.EXE"), std::wstring::npos) << ToUtf8(target);
    ASSERT_EQ(m_setup.ChkSRP(), kServiceNotInstalled);

    // Install: the folder is made, the program copied there and run from its quoted path.
    ASSERT_EQ(m_setup.SetSRP(true), 1);
    EXPECT_TRUE(FileExists(target.c_str()));
    EXPECT_EQ(WaitState(kServiceRunning), kServiceRunning);
    EXPECT_EQ(BinaryPath().rfind(L"\"" + target + L"\" ", 0), 0u) << ToUtf8(BinaryPath());

    // The installed copy is as new as the driver's: nothing to do.
    EXPECT_EQ(m_setup.UpdateSRP(), 0);
    // An older copy is replaced: removed, copied again and started.
    FILETIME old{};
    old.dwHighDateTime = 0x01000000;
    {
        ScopedHandle file(::CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                        FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file.Valid());
        ASSERT_TRUE(::SetFileTime(file.Get(), nullptr, nullptr, &old));
    }
    EXPECT_EQ(m_setup.UpdateSRP(), 1);
    EXPECT_EQ(WaitState(kServiceRunning), kServiceRunning);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data));
    EXPECT_NE(::CompareFileTime(&data.ftLastWriteTime, &old), 0);

    // Remove: the service stops and leaves the service manager.
    EXPECT_EQ(m_setup.SetSRP(false), 1);
    EXPECT_EQ(WaitState(kServiceNotInstalled), kServiceNotInstalled);
}

}  // namespace
}  // namespace zev
