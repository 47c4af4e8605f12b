#include "VorleQuib.Platform/Camera/Camera.h"

#include "support/Support.h"

#include <QSettings>

using namespace VorleQuib;

namespace {

const QString ConsentKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\webcam";

} // namespace

// Each of the system's three switches for the camera can refuse it; the test's own prefix holds the registry.
TEST(Camera, AccessIsRefusedByAnyOfThePrivacyChoices)
{
    const QString places[] = {"HKEY_LOCAL_MACHINE" + ConsentKey, "HKEY_CURRENT_USER" + ConsentKey,
                              "HKEY_CURRENT_USER" + ConsentKey + "\\NonPackaged"};
    const std::shared_ptr<Camera::Cameras> cameras = Camera::SystemCameras();
    EXPECT_TRUE(cameras->AccessGranted());
    for (const QString& place : places) {
        QSettings(place, QSettings::NativeFormat).setValue("Value", "Deny");
        EXPECT_FALSE(cameras->AccessGranted()) << place;
        QSettings(place, QSettings::NativeFormat).setValue("Value", "Allow");
        EXPECT_TRUE(cameras->AccessGranted()) << place;
    }
}
