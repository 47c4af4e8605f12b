// A browser download as a person sees it: the activity while the file grows, then the card of the finished
// file, whose click shows the file in the file manager.

#include "ActivityJourney.h"
#include "support/Journey.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QUrl>

using namespace VorleQuib;
using Testing::Append;
using Testing::GrowUntilShown;
using Testing::SettledScreenshot;
using Testing::SwitchedOn;

namespace {

/// The desktop's file manager as python3-dbusmock plays it on the session bus; it records what it is asked.
class FileManagerStandIn {
public:
    FileManagerStandIn()
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("/usr/bin/python3", {"-m", "dbusmock", "org.freedesktop.FileManager1",
                                            "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1"});
        EXPECT_TRUE(WaitUntil([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                "org.freedesktop.FileManager1");
        }));
        Call("AddMethod", {"", "ShowItems", "ass", "", ""});
    }
    ~FileManagerStandIn()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }

    /// The items of every ShowItems call so far.
    QStringList Shown()
    {
        QStringList items;
        const QList<QVariant> reply = Call("GetMethodCalls", {"ShowItems"});
        if (reply.isEmpty())
            return items;
        const QDBusArgument calls = reply.first().value<QDBusArgument>();
        calls.beginArray();
        while (!calls.atEnd()) {
            quint64 time = 0;
            QVariantList arguments;
            calls.beginStructure();
            calls >> time >> arguments;
            calls.endStructure();
            if (!arguments.isEmpty())
                items << qdbus_cast<QStringList>(arguments.first());
        }
        calls.endArray();
        return items;
    }

private:
    QList<QVariant> Call(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                           "org.freedesktop.DBus.Mock", method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call).arguments();
    }

    QProcess process_;
};

} // namespace

TEST(Downloads, ShowsAGrowingDownloadAndACardThatRevealsTheFile)
{
    const QString folder = Testing::UserFolder("Downloads");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::unique_ptr<FileManagerStandIn> fileManager;
    if (!Journey::UnderWine())
        fileManager = std::make_unique<FileManagerStandIn>();

    // Half done before the program starts: nothing to show until it grows.
    const QString partial = folder + "/Quarterly report.pdf.crdownload";
    Append(partial, 200 * 1024);
    QTemporaryDir home;
    Journey journey({.DataHome = SwitchedOn(home, {"fileDownloadResult"})});
    ASSERT_TRUE(journey.WaitForLog("live activities: started")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("island loaded")) << journey.Log().join('\n').toStdString();
    EXPECT_FALSE(Testing::NamedFrom(journey, "Downloading, "));
    Append(partial, 100 * 1024);

    // A spinning ring with the bytes so far, growing with the file.
    const std::optional<AccessibleElement> wing = GrowUntilShown(journey, partial);
    ASSERT_TRUE(wing) << journey.Log().join('\n').toStdString();
    EXPECT_TRUE(wing->Name.endsWith(" KB")) << wing->Name.toStdString();
    SettledScreenshot(journey, "downloading");
    Append(partial, 2 * 1024 * 1024);
    const bool grown = journey.WaitFor([&] {
        const auto now = Testing::NamedFrom(journey, "Downloading, ");
        return now && now->Name.endsWith(" MB");
    });
    if (!grown)
        journey.Screenshot("not-grown");
    ASSERT_TRUE(grown) << journey.Log().join('\n').toStdString();
    SettledScreenshot(journey, "downloading-grown");

    // The browser gives the file its name: the card names it for three seconds.
    ASSERT_TRUE(QFile::rename(partial, folder + "/Quarterly report.pdf"));
    const AccessibleElement card = journey.Get("Download complete, Quarterly report.pdf");
    SettledScreenshot(journey, "card");
    EXPECT_FALSE(Testing::NamedFrom(journey, "Downloading, "));
    journey.Click(card.Centre());
    ASSERT_TRUE(journey.WaitUntilGone("Download complete, Quarterly report.pdf", 5s));
    if (fileManager) {
        ASSERT_TRUE(journey.WaitFor([&] { return !fileManager->Shown().isEmpty(); }));
        EXPECT_EQ(
            fileManager->Shown(),
            QStringList{QUrl::fromLocalFile(folder + "/Quarterly report.pdf").toString(QUrl::FullyEncoded)});
    }
    EXPECT_FALSE(journey.Log().filter("downloads: reveal failed").size())
        << journey.Log().join('\n').toStdString();

    // Left alone, the next card goes by itself.
    Append(folder + "/notes.txt.part", 10);
    ASSERT_TRUE(journey.WaitFor([&] { return Testing::NamedFrom(journey, "Downloading, ").has_value(); }));
    ASSERT_TRUE(QFile::rename(folder + "/notes.txt.part", folder + "/notes.txt"));
    journey.Get("Download complete, notes.txt");
    ASSERT_TRUE(journey.WaitUntilGone("Download complete, notes.txt", 6s));
}
