#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.App/Settings/Window/SettingsPanes.h"
#include "VorleQuib.App/Settings/Window/SettingsWindow.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Popups/ContentDialog.h"

#include "support/Support.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

namespace VorleQuib {
namespace {

/// A feature made of a registration function.
class TestFeature : public IFeatureModule {
public:
    explicit TestFeature(std::function<void(FeatureHost&)> registration)
        : registration_(std::move(registration))
    {
    }
    void Register(FeatureHost& host) override { registration_(host); }

private:
    std::function<void(FeatureHost&)> registration_;
};

/// A card that says who made it.
SettingsPaneBuilder Cards(QString name, int count = 1)
{
    return [name, count](const SettingsContext&) {
        std::vector<Element*> cards;
        for (int i = 0; i < count; ++i)
            cards.push_back(SettingsUI::Text(name, 13));
        return cards;
    };
}

SettingsPaneBuilder Failing()
{
    return [](const SettingsContext&) -> std::vector<Element*> { throw std::runtime_error("no such file"); };
}

QStringList Texts(const std::vector<Element*>& cards)
{
    QStringList texts;
    for (Element* card : cards) {
        if (auto* text = dynamic_cast<TextBlock*>(card))
            texts << text->Text();
        else
            texts << "card";
        delete card;
    }
    return texts;
}

/// Every element of a tree, depth first.
void Walk(Element& element, const std::function<void(Element&)>& visit)
{
    visit(element);
    for (Element* child : element.Children())
        Walk(*child, visit);
}

template <class T>
T* FindNamed(Element& root, const QString& name)
{
    T* found = nullptr;
    Walk(root, [&](Element& element) {
        if (!found && element.AccessibleText() == name)
            found = dynamic_cast<T*>(&element);
    });
    return found;
}

class SettingsPanesTest : public testing::Test {
protected:
    void Register(std::function<void(FeatureHost&)> registration)
    {
        const FeatureModule modules[] = {
            {"TestFeature", [registration] { return std::make_unique<TestFeature>(registration); }}};
        FeatureRegistry::Initialize(*store_, modules);
    }

    TempFolder folder_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::Load(folder_.Path("settings.json"));
    SettingsContext context_{.Store = *store_};
};

TEST_F(SettingsPanesTest, AFailingPaneOrCardIsLoggedAndTheRestOfThePageShows)
{
    Register([](FeatureHost& host) {
        host.Panes[SettingsSection::Music] = Failing();
        host.ExtraCards.emplace_back(SettingsSection::Music, Failing());
        host.ExtraCards.emplace_back(SettingsSection::Tray, Cards("tray"));
        host.ExtraCards.emplace_back(SettingsSection::Music, Cards("second", 2));
        host.ExtraCards.emplace_back(SettingsSection::Music, Cards("third"));
    });
    LogCapture log;
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::Music, context_)),
              QStringList({"second", "second", "third"}));
    EXPECT_EQ(log.Count("settings cards failed: no such file"), 2) << "the pane and the first extra card";
}

TEST_F(SettingsPanesTest, OwnPanesStayAndARegisteredAboutPaneReplacesTheFallback)
{
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::General, context_)).size(), 4u)
        << "before any feature";
    Register([](FeatureHost& host) {
        host.Panes[SettingsSection::General] = Cards("feature general");
        host.Panes[SettingsSection::Behavior] = Cards("feature behaviour");
        host.Panes[SettingsSection::About] = Cards("updates");
    });
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::General, context_)).size(), 4u);
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::Behavior, context_)), QStringList({"card"}));
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::About, context_)), QStringList({"updates"}));

    Register([](FeatureHost&) {});
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::About, context_)), QStringList({"card"}));
    EXPECT_EQ(Texts(SettingsPanes::Build(SettingsSection::Agents, context_)), QStringList({"card"}))
        << "the coming-soon card keeps Build total";
}

TEST_F(SettingsPanesTest, TheToolsCardOffersTheTourOnlyWithTheOnboardingCommand)
{
    for (const bool withTour : {false, true}) {
        Register([withTour](FeatureHost& host) {
            if (withTour)
                host.Commands["onboarding.show"] = [] {};
        });
        std::vector<Element*> cards = SettingsPanes::General(context_);
        ASSERT_EQ(cards.size(), 4u);
        auto* tools = static_cast<StackPanel*>(cards[2]);
        EXPECT_EQ(FindNamed<Element>(*tools, Strings::Get("OnboardingTourRow")) != nullptr, withTour);
        EXPECT_TRUE(FindNamed<MacSwitch>(*tools, Strings::Get("DemoMode")));
        for (Element* card : cards)
            delete card;
    }
}

/// Launch at login as a system that holds `Enabled` and takes a change only while `Accepts`.
class HeldStartup : public StartupRegistration {
public:
    Reading Read() const override { return {.Enabled = Enabled}; }
    bool SetEnabled(bool enabled) override
    {
        ++Writes;
        if (Accepts)
            Enabled = enabled;
        return Accepts;
    }
    QString LastError() const override { return Accepts ? QString() : QStringLiteral("access is denied"); }
    void Refresh() override {}

    bool Enabled = false;
    bool Accepts = true;
    int Writes = 0;
};

TEST_F(SettingsPanesTest, TheLaunchAtLoginSwitchWritesTheGivenRegistrationAndShowsWhatItHolds)
{
    const auto startup = std::make_shared<HeldStartup>();
    context_.Startup = startup;
    const struct {
        bool Held;
        bool Accepts;
        bool Shown;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, true}};
    for (const auto& item : cases) {
        startup->Enabled = item.Held;
        startup->Accepts = item.Accepts;
        startup->Writes = 0;
        std::vector<Element*> cards = SettingsPanes::General(context_);
        auto* toggle = FindNamed<MacSwitch>(*cards[0], Strings::Get("LaunchAtLogin"));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->IsOn(), item.Held) << "the switch starts from what the system holds";
        TapArgs tap;
        toggle->Tapped.Raise(tap);
        EXPECT_EQ(startup->Writes, 1) << "the card writes through the registration it was given";
        EXPECT_EQ(toggle->IsOn(), item.Shown) << "held " << item.Held << ", accepted " << item.Accepts;
        EXPECT_EQ(startup->Enabled, item.Shown);
        for (Element* card : cards)
            delete card;
    }
}

TEST(SettingsWindowRules, PadsThePageToCentreAtMost984AndFitsTheWorkArea)
{
    const struct {
        double Width, Side;
    } cases[] = {{900, 28}, {1040, 28}, {1240, 128}, {1100, 58}};
    for (const auto& [width, side] : cases)
        EXPECT_DOUBLE_EQ(SettingsWindow::SidePadding(width), side) << width;
    EXPECT_EQ(SettingsWindow::Placement({0, 0, 1920, 1040}), QRect(370, 120, 1180, 800));
    EXPECT_EQ(SettingsWindow::Placement({100, 0, 1024, 700}), QRect(100, 0, 1024, 700));
}

class SettingsWindowTest : public SettingsPanesTest {
protected:
    void SetUp() override
    {
        Register([this](FeatureHost& host) {
            host.Panes[SettingsSection::Music] = Cards("music");
            host.Panes[SettingsSection::KeyboardShortcuts] = Cards("shortcuts");
            host.Started.push_back([this] { store_->KeepOnReset({"onboardingCompleted"}); });
        });
    }

    SettingsWindow& Open(SettingsSection section)
    {
        window_ = new SettingsWindow(context_, section);
        window_->show();
        EXPECT_TRUE(WaitUntil([&] { return window_->windowHandle()->isExposed() && window_->Page(); }));
        window_->Tree().UpdateLayout();
        return *window_;
    }

    void Tap(Element& element)
    {
        QWidget* viewport = window_->View().viewport();
        const QPoint at = window_->View().mapFromScene(element.RootBounds().center());
        for (const QEvent::Type type :
             {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QCoreApplication::sendEvent(viewport, &event);
        }
        window_->Tree().UpdateLayout();
    }

    void Search(const QString& text)
    {
        window_->SearchBox().SetText(text);
        window_->Tree().UpdateLayout();
    }

    void TearDown() override { delete window_.data(); }

    QPointer<SettingsWindow> window_;
};

TEST_F(SettingsWindowTest, SearchFiltersTheSidebarByTitleOrSummaryAndLeavesThePage)
{
    SettingsWindow& window = Open(SettingsSection::Behavior);
    using enum SettingsSection;
    const std::vector<SettingsSection> all{General, Appearance,        Displays, Behavior,
                                           Music,   KeyboardShortcuts, About};
    EXPECT_EQ(window.ListedSections(), all);
    EXPECT_FALSE(window.SearchBox().HasKeyboardFocus()) << "the window opens with the search unfocused";
    StackPanel* page = window.Page();

    const QString summaryWord = Strings::Get("SectionDisplaysSummary").split(' ').last().remove('.');
    const struct {
        QString Query;
        std::vector<SettingsSection> Listed;
    } cases[] = {
        {"   ", all},
        {Strings::Get("SectionMusic").toLower(), {Music}},
        {summaryWord.toUpper(), {Displays}},
        {"zzzz", {}},
        {"", all},
    };
    for (const auto& [query, listed] : cases) {
        Search(query);
        EXPECT_EQ(window.ListedSections(), listed) << query.toStdString();
        EXPECT_EQ(window.Page(), page) << "searching never rebuilds the page";
        EXPECT_EQ(window.Current(), Behavior);
    }

    Search("zzzz");
    ASSERT_EQ(window.SectionList().Count(), 1);
    EXPECT_EQ(static_cast<TextBlock*>(window.SectionList().ChildAt(0))->Text(),
              Strings::Format("NoResultsFor", QString("zzzz")));

    // Headings only above groups that list something, and no spacer before the first.
    Search(Strings::Get("SectionKeyboardShortcuts"));
    ASSERT_EQ(window.SectionList().Count(), 2);
    EXPECT_EQ(static_cast<TextBlock*>(window.SectionList().ChildAt(0))->Text(), Strings::Get("GroupFeatures"));
    Search(Strings::Get("SectionAbout"));
    EXPECT_EQ(window.SectionList().Count(), 1) << "a nameless group first has no spacer";
}

TEST_F(SettingsWindowTest, RowsRecordHistoryAndBackAndForwardRetraceIt)
{
    SettingsWindow& window = Open(SettingsSection::General);
    using enum SettingsSection;
    EXPECT_DOUBLE_EQ(window.BackButton().Opacity(), 0.35);
    window.Back();
    EXPECT_EQ(window.Current(), General) << "an empty history does nothing";

    StackPanel* page = window.Page();
    Tap(*window.SidebarRowOf(General));
    EXPECT_NE(window.Page(), page) << "the selected row refreshes its page";
    EXPECT_TRUE(window.BackHistory().empty());

    Tap(*window.SidebarRowOf(Music));
    Tap(*window.SidebarRowOf(Displays));
    EXPECT_EQ(window.Current(), Displays);
    EXPECT_EQ(window.BackHistory(), (std::vector<SettingsSection>{General, Music}));
    EXPECT_EQ(window.PageTitle().Text(), Strings::Get("SectionDisplays"));
    EXPECT_EQ(*window.SidebarRowOf(Displays)->Background().Color(), SettingsTheme::AccentDeep);

    Tap(window.BackButton());
    EXPECT_EQ(window.Current(), Music);
    Tap(window.BackButton());
    EXPECT_EQ(window.Current(), General);
    EXPECT_DOUBLE_EQ(window.BackButton().Opacity(), 0.35);
    EXPECT_DOUBLE_EQ(window.ForwardButton().Opacity(), 1);
    Tap(window.ForwardButton());
    EXPECT_EQ(window.Current(), Music);
    EXPECT_EQ(window.ForwardHistory(), std::vector<SettingsSection>{Displays});

    Tap(*window.SidebarRowOf(About));
    EXPECT_TRUE(window.ForwardHistory().empty()) << "a new visit drops the way forward";
}

TEST_F(SettingsWindowTest, AnUnofferedSectionOpensGeneralWithoutHistory)
{
    SettingsWindow& window = Open(SettingsSection::Tray);
    EXPECT_EQ(window.Current(), SettingsSection::General);
    EXPECT_TRUE(window.BackHistory().empty());
    window.Show(SettingsSection::WhatsApp, true);
    EXPECT_EQ(window.Current(), SettingsSection::General);
    EXPECT_TRUE(window.BackHistory().empty());
}

TEST_F(SettingsWindowTest, ResetAllAsksFirstAndThenShowsTheDefaultsInForce)
{
    store_->SetValue("onboardingCompleted", true);
    SettingsPanes::Update(context_, [](GeneralSettings settings) {
        settings.DemoMode = true;
        return settings;
    });
    SettingsWindow& window = Open(SettingsSection::General);
    const auto demoSwitch = [&] { return FindNamed<MacSwitch>(*window.Page(), Strings::Get("DemoMode")); };
    ASSERT_TRUE(demoSwitch() && demoSwitch()->IsOn());

    for (const ContentDialogResult answer : {ContentDialogResult::None, ContentDialogResult::Primary}) {
        Tap(*FindNamed<Border>(*window.Page(), Strings::Get("ResetAllSettings")));
        auto* dialog = window.findChild<ContentDialog*>();
        ASSERT_TRUE(dialog && dialog->IsOpen());
        QPointer<ContentDialog> guard(dialog);
        dialog->Hide(answer);
        ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
        RunPendingEvents();
        window.Tree().UpdateLayout();
        const bool reset = answer == ContentDialogResult::Primary;
        EXPECT_EQ(store_->Get<GeneralSettings>("generalSettings").DemoMode, !reset);
        EXPECT_EQ(demoSwitch()->IsOn(), !reset) << "the page shows the values in force";
        EXPECT_TRUE(store_->GetValue("onboardingCompleted", false));
    }
}

TEST_F(SettingsWindowTest, SwitchesWriteTheGeneralRecordAtOnce)
{
    SettingsWindow& window = Open(SettingsSection::Behavior);
    int changes = 0;
    QObject::connect(store_.get(), &SettingsStore::Changed, [&] { ++changes; });
    auto* hover = FindNamed<MacSwitch>(*window.Page(), Strings::Get("AlwaysOpenOnHover"));
    ASSERT_TRUE(hover);
    Tap(*hover);
    EXPECT_TRUE(store_->Get<GeneralSettings>("generalSettings").AlwaysOpenVorleOnHover);
    Tap(*hover);
    EXPECT_FALSE(store_->Get<GeneralSettings>("generalSettings").AlwaysOpenVorleOnHover);
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace VorleQuib
