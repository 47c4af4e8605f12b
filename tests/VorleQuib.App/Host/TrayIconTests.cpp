/*
 * Drives the tray menu the way a user would, but without showing it. The fixture sends the menu's
 * opening signal by hand, reads or triggers its actions, and checks what reached the callbacks,
 * the pause flag and the startup registration. Quitting is expected to reach its callback only
 * once pending events run, so those tests look both before and after turning the event loop. Other
 * tests route update commands through the feature registry, render the menu to a picture and check
 * the length of the balloon text.
 */
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/TrayIcon.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

class TrayIconTest : public testing::Test {
protected:
    // Members are built before this body runs, so startup_ already exists here. The config home is
    // pointed at the temporary folder before the first SetEnabled call, and launch at login starts
    // switched off for every test.
    TrayIconTest()
    {
        qputenv("XDG_CONFIG_HOME", folder_.Path("config").toUtf8());
        startup_->SetEnabled(false);
    }

    QStringList Texts()
    {
        // Labels and check marks are expected to be those of the moment the menu opens, so the
        // signal goes out before the actions are read.
        emit tray_.Menu().aboutToShow();
        QStringList texts;
        // One string stands for each entry: "-" for a separator and a trailing " [x]" for a
        // checked action, so a whole menu can be compared as one list.
        for (const QAction* action : tray_.Menu().actions())
            texts << (action->isSeparator() ? "-" : action->text() + (action->isChecked() ? " [x]" : ""));
        return texts;
    }

    void Choose(const QString& text)
    {
        emit tray_.Menu().aboutToShow();
        for (QAction* action : tray_.Menu().actions()) {
            // The label must match exactly, so a toggled item has to be asked for by its present
            // name, "Resume VorleQuib" rather than "Pause VorleQuib".
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        // Records a failure without ending the test, so the steps after a missing item still run.
        ADD_FAILURE() << "no item " << text;
    }

    TempFolder folder_;
    // Must stay above tray_, which receives *startup_ while it is being built; destruction runs in
    // reverse, so the registration also outlives the icon.
    std::unique_ptr<StartupRegistration> startup_ = StartupRegistration::Create("/opt/VorleQuib/VorleQuib");
    bool paused_ = false;
    QStringList ran_;
    // The callbacks write to paused_ and ran_ through this. Both are declared earlier and so are
    // alive for as long as the icon is.
    TrayIcon tray_{{.OpenSettings = [this] { ran_ << "settings"; },
                    .TogglePause = [this] { paused_ = !paused_; },
                    .IsPaused = [this] { return paused_; },
                    .Quit = [this] { ran_ << "quit"; }},
                   *startup_};
};

} // namespace

TEST_F(TrayIconTest, TheMenuShowsTheStatesOfTheMomentItOpens)
{
    EXPECT_EQ(tray_.Icon().toolTip(), "VorleQuib Pro");
    EXPECT_FALSE(tray_.Icon().icon().isNull());
    EXPECT_EQ(Texts(), (QStringList{"Settings…", "Check for Updates…", "-", "Pause VorleQuib",
                                    "Launch at Login", "-", "Quit VorleQuib"}));

    Choose("Pause VorleQuib");
    EXPECT_TRUE(paused_);
    Choose("Launch at Login");
    EXPECT_TRUE(startup_->IsEnabled());
    // Indexes count separators too: 0 and 1 are the settings and update items, 2 is a separator, 3
    // is the pause item and 4 the login item.
    EXPECT_EQ(Texts()[3], "Resume VorleQuib");
    EXPECT_EQ(Texts()[4], "Launch at Login [x]");

    Choose("Resume VorleQuib");
    Choose("Launch at Login");
    EXPECT_FALSE(paused_);
    EXPECT_FALSE(startup_->IsEnabled());
    Choose("Settings…");
    Choose("Quit VorleQuib");
    EXPECT_EQ(ran_, (QStringList{"settings"})) << "quitting waits until the menu is done with the click";
    RunPendingEvents();
    EXPECT_EQ(ran_, (QStringList{"settings", "quit"}));
}

TEST_F(TrayIconTest, QuittingFromTheMenuMayDisposeOfTheIcon)
{
    // Declared apart from its assignment because the Quit callback captures it by reference and
    // destroys the icon through it.
    std::unique_ptr<TrayIcon> tray;
    tray = std::make_unique<TrayIcon>(TrayActions{.OpenSettings = [] {},
                                                  .TogglePause = [] {},
                                                  .IsPaused = [] { return false; },
                                                  .Quit = [&] { tray.reset(); }},
                                      *startup_);
    emit tray->Menu().aboutToShow();
    // Quit is the last action of the menu. Were its callback to run inside trigger(), the menu
    // would be deleted while its own signal is still being delivered.
    tray->Menu().actions().back()->trigger();
    EXPECT_NE(tray, nullptr) << "the menu is still handling the click";
    RunPendingEvents();
    EXPECT_EQ(tray, nullptr);
}

TEST_F(TrayIconTest, UpdateItemsRunTheirCommands)
{
    TempFolder folder;
    const auto settings = SettingsStore::Load(folder.Path("settings.json"));
    const FeatureModule modules[] = {{"UpdatesStandIn", [this] {
                                          struct Module : IFeatureModule {
                                              // A local struct cannot reach the variables of the
                                              // lambda around it, so the list is handed over as a
                                              // pointer, set before the module is returned and so
                                              // before Register can run.
                                              QStringList* Ran;
                                              void Register(FeatureHost& host) override
                                              {
                                                  host.Commands["updates.check"] = [this] { *Ran << "check"; };
                                                  host.Commands["updates.show"] = [this] { *Ran << "show"; };
                                              }
                                          };
                                          auto module = std::make_unique<Module>();
                                          module->Ran = &ran_;
                                          return std::unique_ptr<IFeatureModule>(std::move(module));
                                      }}};
    FeatureRegistry::Initialize(*settings, modules);

    // The menu item has to run "updates.check" and a click on the balloon "updates.show"; the
    // order in ran_ tells the two apart.
    Choose("Check for Updates…");
    emit tray_.Icon().messageClicked();
    EXPECT_EQ(ran_, (QStringList{"check", "show"}));
}

TEST_F(TrayIconTest, TheMenuIsDrawnInTheDarkLook)
{
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    // Paused and launching at login, so the picture includes the resume label and a check mark.
    paused_ = true;
    startup_->SetEnabled(true);
    // Drawn off the screen: a pop-up that does not belong to the foreground program may close at once.
    emit tray_.Menu().aboutToShow();
    // Style and size are settled first, because a menu that was never shown has not been through
    // either step.
    tray_.Menu().ensurePolished();
    tray_.Menu().adjustSize();
    const QImage picture = tray_.Menu().grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Looked at by people, beside the other pictures of the build.
    const QString folder = AppPaths::Program("../screenshots");
    QDir().mkpath(folder);
    picture.save(folder + "/tray-menu.png");
    // Samples a point at mid width, eight pixels above the bottom edge. Lightness runs from 0 to
    // 255, so a value below 80 means a dark background.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() - 8);
    EXPECT_LT(middle.lightness(), 80) << middle.name().toStdString();
}

TEST(TrayIconBalloon, CutsALongVersionFromTheFeedToFitTheBalloon)
{
    const auto [title, text] = TrayIcon::NewVersionBalloon("1.0.3");
    EXPECT_EQ(title, Strings::Get("NewVersionAvailable"));
    EXPECT_EQ(text, Format(Strings::Get("UpdateAvailable"), "1.0.3"));
    const auto [longTitle, longText] = TrayIcon::NewVersionBalloon(QString(400, u'9'));
    // The 400 digits cannot fit, so the text is cut to exactly 255 characters, and at least 200
    // digits in a row must survive the cut.
    EXPECT_EQ(longText.size(), 255);
    EXPECT_TRUE(longText.contains(QString(200, u'9')));
}
