// The service checks of the shared-printer section against Wine's service manager.
#include <gtest/gtest.h>

#include "settings/service_setup.h"
#include "settings_fixture.h"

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
