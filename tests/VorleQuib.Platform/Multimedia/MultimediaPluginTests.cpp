/*
 * Loads the multimedia plug-in and checks both what it offers and how it fails. PluginLibrary is
 * tried with bad paths and with the real file beside the test program, and then cameras are made
 * through the plug-in's entry. The camera tests expect a machine with no camera attached.
 */
#include "VorleQuib.Platform/Camera/Camera.h"
#include "VorleQuib.Platform/Multimedia/MultimediaPlugin.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

QString Beside(const QString& name)
{
    return QCoreApplication::applicationDirPath() + '/' + name;
}

} // namespace

TEST(MultimediaPlugin, ReportsUnavailableForWhatCannotBeLoaded)
{
    QTemporaryDir folder;
    QFile notLibrary(folder.filePath(Multimedia::PluginFileName()));
    ASSERT_TRUE(notLibrary.open(QIODevice::WriteOnly));
    notLibrary.write("not a library\n");
    // Closing writes the buffered text out, so the loader meets a file with content that is no
    // library.
    notLibrary.close();

    // One path has no file at all, the other has one of the wrong kind; both have to end in the
    // same exception type and message prefix.
    for (const QString& path :
         {folder.filePath("missing/" + Multimedia::PluginFileName()), notLibrary.fileName()}) {
        try {
            Multimedia::PluginLibrary library(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const Multimedia::Unavailable& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("multimedia is unavailable: "))
                << error.what();
        }
    }
}

TEST(MultimediaPlugin, ReportsUnavailableForAnEntryItLacks)
{
    const Multimedia::PluginLibrary library(Beside(Multimedia::PluginFileName()));
    // The library itself loads here, so the exception comes from the lookup of the name alone.
    EXPECT_THROW(library.Entry("NoSuchService"), Multimedia::Unavailable);
    EXPECT_NE(library.Entry("VorleQuibCameras"), nullptr);
}

// No camera is attached here: the plug-in lists none, and a device that is not there fails to open as an
// ordinary failure, not as refused access.
TEST(MultimediaPlugin, CamerasListNoneAndOpenNothingWithoutACamera)
{
    const std::unique_ptr<Camera::Cameras> cameras =
        Multimedia::Plugin().Make<Camera::Cameras>("VorleQuibCameras");
    EXPECT_TRUE(cameras->Devices().empty());
    EXPECT_TRUE(cameras->AccessGranted());
    try {
        cameras->Open("/dev/video63", Camera::Sharing::SharedReadOnly);
        ADD_FAILURE() << "opened a camera that is not there";
    } catch (const Camera::AccessDenied& error) {
        ADD_FAILURE() << "refused: " << error.what();
    } catch (const std::exception&) {
    }
}

TEST(MultimediaPlugin, SystemCamerasComeFromThePlugin)
{
    EXPECT_TRUE(Camera::SystemCameras()->Devices().empty());
}
