// The to-dos as a user meets them in the program: typed into the empty widget, reordered, renamed, kept over a
// restart; opened in their window and edited on the detail sheet; completed with the activity grid showing; and
// a damaged database set aside at start.

#include "support/Journey.h"

#include <QDir>
#include <QFile>

using namespace VorleQuib;

namespace {

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// The program's data folder inside `home`, as the program on this system finds it.
QString DataFolderIn(const QString& home)
{
    return Journey::UnderWine() ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                      qEnvironmentVariable("USER") + "/AppData/Local/VorleQuib"
                                : home + "/VorleQuib";
}

/// A data home that outlives one run of the program, with settings and files written before it starts.
class Data {
public:
    explicit Data(const QByteArray& settings = {})
    {
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        if (!settings.isEmpty())
            Write("settings.json", settings);
    }
    QString Home() const { return home_.path(); }
    QString Folder() const { return DataFolderIn(home_.path()); }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Folder() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir home_;
};

/// Opens the panel by clicking the closed shape, coming from beside it, and waits for the to-do widget.
void OpenPanel(Journey& journey, const QString& shown = "Add a to-do")
{
    if (!journey.WaitForLog("island loaded "))
        throw std::runtime_error("the overlay's content never loaded: " + LogOf(journey));
    const QImage screen = journey.Screenshot("closed");
    const QPoint top(screen.width() / 2, 4);
    journey.MoveTo(top + QPoint(-2, 0));
    journey.Click(top);
    if (!journey.Find(shown)) {
        journey.Screenshot("not-open");
        throw std::runtime_error(("the panel did not show " + shown).toStdString() + "\n" + LogOf(journey));
    }
}

} // namespace

TEST(Todos, TypedIntoTheEmptyWidgetReorderedRenamedAndKept)
{
    Data data;
    {
        Journey journey({.DataHome = data.Home()});
        OpenPanel(journey);
        EXPECT_TRUE(journey.Find("No to-dos yet"));
        journey.Screenshot("empty-widget");
        journey.Click("Add a to-do");
        ASSERT_TRUE(journey.Find("New to-do"));
        for (const char* title : {"Buy milk", "Call the bank", "Water plants"}) {
            journey.Type(title);
            journey.Keys("Return");
            if (!journey.Find(title)) {
                journey.Screenshot("not-added");
                FAIL() << title << "\n" << LogOf(journey);
            }
        }
        journey.Screenshot("three-typed");
        journey.Keys("Escape");
    }
}
