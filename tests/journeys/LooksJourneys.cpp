// What a user sees of the whole program, photographed at display scales 1 and 1.5 so that a person can look
// over every view: the closed pill, the panel with the widgets' default row, every workspace that registered a
// shortcut, every widget in each of its styles, and every page of the settings window from top to bottom. The
// pictures land in build/PRESET/screenshots/Scales/Looks.TEST/ (tools/looks runs this on both systems and says
// where). While it goes, no element may be named with a bare catalogue key, which is what a text missing from
// the catalogue shows.
// By hand: tools/looks

#include "support/Journey.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <set>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

const QString WindowTitle = "VorleQuib Settings";

/// The settings sections as "--settings:" names them, in the sidebar's order of values.
const QStringList Sections{
    "General",  "Appearance", "Displays",          "Behavior", "Permissions",    "Quib",     "Music",
    "Tray",     "Clipboard",  "Calendar",          "Agents",   "LiveActivities", "WhatsApp", "Downloads",
    "Terminal", "DropArea",   "KeyboardShortcuts", "About"};

/// Every English text of the catalogue that the program ships, by key; the first file that has a key wins, as
/// in the program.
QHash<QString, QString> Catalogue()
{
    const QDir folder(QFileInfo(Journey::AppProgram()).path() + "/Strings");
    QStringList files = folder.entryList({"*.json"}, QDir::Files, QDir::Name);
    if (files.removeOne("Localizable.json"))
        files.prepend("Localizable.json");
    QHash<QString, QString> texts;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject strings = QJsonDocument::fromJson(file.readAll()).object()["strings"].toObject();
        for (auto entry = strings.begin(); entry != strings.end(); ++entry)
            if (!texts.contains(entry.key()))
                texts.insert(entry.key(),
                             entry.value().toObject()["localizations"].toObject()["en"].toString());
    }
    return texts;
}

/// The names on the screen that are a catalogue key rather than its text: a key with no text shows itself.
QStringList BareKeys(Journey& journey, const QHash<QString, QString>& catalogue)
{
    // Keys are words run together, each capitalised; a name of the program or of a brand has at most two.
    static const QRegularExpression keyLike(QStringLiteral("^(?:[A-Z][a-z0-9]+){3,}$"));
    QStringList bare;
    for (const AccessibleElement& element : journey.Elements()) {
        if (!keyLike.match(element.Name).hasMatch() || bare.contains(element.Name))
            continue;
        const auto text = catalogue.constFind(element.Name);
        if (text == catalogue.constEnd() || *text != element.Name)
            bare << element.Name;
    }
    return bare;
}

/// The workspaces that registered a shortcut, in the order of the log's line.
QStringList Workspaces(const Journey& journey)
{
    static const QRegularExpression entry(QStringLiteral("(?:registered |, )(\\w+)="));
    QStringList names;
    for (const QString& line : journey.Log().filter("hotkeys: registered")) {
        const QString registered = line.section(u';', 0, 0);
        for (const QRegularExpressionMatch& match : entry.globalMatch(registered))
            names << match.captured(1);
        break;
    }
    return names;
}

/// A picture's name with the scale: "panel@1.5".
QString AtScale(const QString& name, double scale)
{
    return name + "@" + QString::number(scale);
}

/// Lets a view settle (its opening motion and the first frames of what it loads) before its picture.
void Settle(Journey& journey, Seconds time = 1s)
{
    journey.WaitFor([] { return false; }, time);
}

class Looks : public testing::TestWithParam<double> {
protected:
    const QHash<QString, QString> catalogue_ = Catalogue();

    void ExpectNoBareKeys(Journey& journey, const QString& view)
    {
        const QStringList bare = BareKeys(journey, catalogue_);
        EXPECT_TRUE(bare.isEmpty()) << view.toStdString() << " shows " << bare.join(", ").toStdString();
    }
};

TEST_P(Looks, PillPanelAndEveryWorkspace)
{
    const double scale = GetParam();
    Journey journey({.Scale = scale});
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    Settle(journey, 2s);
    journey.Screenshot(AtScale("pill", scale));

    OpenPanelUntil(journey, "Add a to-do");
    Settle(journey);
    journey.Screenshot(AtScale("panel", scale));
    ExpectNoBareKeys(journey, "the panel");

    // A day's content: a few to-dos, one with a long title, and a focus timer running, which the closed pill
    // then shows as its live activity.
    AddToDos(journey, {"Send the quarterly report to Ana", "Book the dentist",
                       "Review the pull request about the new settings search before Friday's meeting"});
    if (testing::Test::HasFatalFailure())
        return;
    journey.Click("Start");
    ASSERT_TRUE(journey.Find("Stop")) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("panel-with-content", scale));
    ExpectNoBareKeys(journey, "the panel with content");
    journey.MoveTo({200, 700});
    ASSERT_TRUE(journey.Find("Open the timer widget", 10s)) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("pill-with-timer", scale));
    OpenPanelUntil(journey, "Stop");

    QStringList workspaces = Workspaces(journey);
    ASSERT_FALSE(workspaces.isEmpty()) << LogOf(journey);
    // The panel shows the widgets, whose shortcut would close it: they come last, after another workspace.
    if (workspaces.removeOne("Quib"))
        workspaces.append("Quib");
    for (const QString& workspace : workspaces) {
        journey.Keys(journey.WorkspaceChord(workspace));
        Settle(journey, 2s);
        journey.Screenshot(AtScale("workspace-" + workspace, scale));
        ExpectNoBareKeys(journey, "the workspace " + workspace);
    }
}

TEST_P(Looks, EverySettingsPageFromTopToBottom)
{
    const double scale = GetParam();
    Journey journey({.Arguments = {"--settings:General"}, .Scale = scale});
    journey.Get(WindowTitle);
    // The window stands centred on the screen, its page right of the middle.
    const QImage screen = journey.Screenshot("opened");
    const QPoint page(screen.width() * 5 / 8, screen.height() / 2);
    for (const QString& section : Sections) {
        const QString title = catalogue_.value("Section" + section);
        ASSERT_FALSE(title.isEmpty()) << section.toStdString();
        // The sidebar's entry is the leftmost element of that name; a page repeats its title in its header.
        std::optional<AccessibleElement> entry;
        journey.WaitFor(
            [&] {
                for (const AccessibleElement& element : journey.Elements())
                    if (element.Name == title && !element.Bounds.isEmpty() &&
                        (!entry || element.Bounds.x() < entry->Bounds.x()))
                        entry = element;
                return entry.has_value();
            },
            3s);
        if (!entry)
            continue; // The feature behind it is not in this build.
        journey.Click(entry->Centre());
        Settle(journey);
        ExpectNoBareKeys(journey, "the settings page " + section);
        // Down the page until the picture no longer changes.
        QImage last;
        for (int part = 1; part <= 8; ++part) {
            const QString name = AtScale(section + "-" + QString::number(part), scale);
            const QImage picture = journey.Screenshot(name);
            if (picture == last) {
                QFile::remove(journey.ScreenshotPath(name));
                break;
            }
            last = picture;
            // A point of its own each time: the input tool waits for a move to a point where the pointer is.
            journey.Scroll(page + QPoint(part, 0), 5);
            Settle(journey, 500ms);
        }
    }
}

TEST_P(Looks, EveryWidgetInEachStyle)
{
    const double scale = GetParam();
    // Rows of four or fewer, so that each fits the panel; the system widgets once in each of their styles.
    const std::vector<std::pair<QString, QString>> rows{
        {"calendar-shortcuts-mirror-notes",
         R"("enabledWidgets": ["calendar", "shortcuts", "mirror", "notes"])"},
        {"quickapps-activity-aiusage-clipboard",
         R"("enabledWidgets": ["quickApps", "activity", "aiUsage", "clipboard"])"},
        {"weather-tray-volume-screenshot", R"("enabledWidgets": ["weather", "tray", "volume", "screenshot"])"},
        {"pulse-cards-network-full-power-list", R"("enabledWidgets": ["pulse", "network", "power"]},
            "pulseWidgetSettings": {"style": "cards"}, "networkWidgetSettings": {"style": "full"},
            "powerWidgetSettings": {"style": "list")"},
        {"pulse-rings-network-compact-power-rings", R"("enabledWidgets": ["pulse", "network", "power"]},
            "pulseWidgetSettings": {"style": "rings"}, "networkWidgetSettings": {"style": "compact"},
            "powerWidgetSettings": {"style": "rings")"},
        {"pulse-list-screenshot-compact", R"("enabledWidgets": ["pulse", "screenshot"]},
            "pulseWidgetSettings": {"style": "list"}, "screenshotWidgetSettings": {"style": "compact")"},
        {"pulse-detailed", R"("enabledWidgets": ["pulse"]}, "pulseWidgetSettings": {"style": "detailed")"},
    };
    for (const auto& [name, settings] : rows) {
        const SeededData data(R"("quibSettings": {)" + settings + "}");
        Journey journey({.Scale = scale, .DataHome = data.Home()});
        ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
        OpenPanel(journey);
        ASSERT_TRUE(journey.WaitFor([&] { return LastMotionEndedOpen(journey); })) << name.toStdString();
        Settle(journey, 2s);
        journey.Screenshot(AtScale(name, scale));
        ExpectNoBareKeys(journey, "the widgets " + name);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Looks, testing::Values(1.0, 1.5),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("Scale1") : std::string("Scale1_5");
                         });

} // namespace
