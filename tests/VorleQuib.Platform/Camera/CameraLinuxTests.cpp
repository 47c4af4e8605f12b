#include "VorleQuib.Platform/Camera/Camera.h"

#include "support/Support.h"

#include <QFile>

using namespace VorleQuib;

// The mirror asks on the UI thread each time it is shown; the answer must not cost the multimedia plug-in.
TEST(Camera, AccessIsAnsweredWithoutLoadingTheMultimediaPlugin)
{
    EXPECT_TRUE(Camera::SystemCameras()->AccessGranted());
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("Multimedia"));
}
