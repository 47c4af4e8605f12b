/*
 * Checks how FeatureRegistry registers modules, runs their commands, switches routes and survives
 * their errors. Initialize creates each module through its factory, lets it fill the shared
 * FeatureHost and then runs the Started actions; Shutdown runs the Stopped ones. The modules here
 * are plain functions that note in `ran_` what was called, so order and omissions can be compared
 * as one list. The registry is reached through static functions, so each test that uses it calls
 * Initialize first.
 */
#include "VorleQuib.App/Host/ClosedFootprint.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/IVorleMaterial.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

using namespace VorleQuib;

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

// The factory keeps its own copy of the function and makes a new TestFeature from it on each call.
FeatureModule Feature(const char* name, std::function<void(FeatureHost&)> registration)
{
    return {name, [registration] { return std::make_unique<TestFeature>(registration); }};
}

class FeatureRegistryTest : public testing::Test {
protected:
    TempFolder folder_;
    // Loads from a path in `folder_`, which has to be built first.
    std::unique_ptr<SettingsStore> settings_ = SettingsStore::Load(folder_.Path("settings.json"));
    QStringList ran_;
};

} // namespace

TEST_F(FeatureRegistryTest, AFailingModuleKeepsWhatItStoredAndTheOthersStillRegister)
{
    // Both start as true, so finding them false also proves that the second module ran.
    bool hostDuringRegistration = true;
    bool commandDuringRegistration = true;
    const FeatureModule modules[] = {
        Feature("FirstFeature",
                [&](FeatureHost& host) {
                    host.Commands["shared"] = [&] { ran_ << "first"; };
                    host.Commands["first.only"] = [&] { ran_ << "first only"; };
                    host.Started.push_back([&] { ran_ << "start 1"; });
                    // Thrown after two commands and a start action were stored; the checks below
                    // expect all of them to work.
                    throw std::runtime_error("half-way");
                }),
        {"BrokenFactory", []() -> std::unique_ptr<IFeatureModule> { throw std::runtime_error("no"); }},
        Feature("SecondFeature",
                [&](FeatureHost& host) {
                    // The registry does not count as initialized while modules register, so even a
                    // command that is already stored cannot be run yet.
                    hostDuringRegistration = FeatureRegistry::IsInitialized();
                    commandDuringRegistration = FeatureRegistry::RunCommand("first.only");
                    EXPECT_THROW(
                        {
                            try {
                                FeatureRegistry::Host();
                            } catch (const std::logic_error& error) {
                                EXPECT_STREQ(error.what(), "Features are not initialized yet.");
                                // Passed on after the text is compared, so that EXPECT_THROW still
                                // sees the exception.
                                throw;
                            }
                        },
                        std::logic_error);
                    // The same name as in the first module: the later registration replaces the
                    // earlier one.
                    host.Commands["shared"] = [&] { ran_ << "second"; };
                    // Stands before a working action, to show that one failed start does not stop
                    // the rest.
                    host.Started.push_back([&] { throw std::runtime_error("cannot start"); });
                    host.Started.push_back([&] { ran_ << "start 2"; });
                    host.Stopped.push_back([&] { ran_ << "stop"; });
                }),
    };
    const LogCapture log;
    FeatureRegistry::Initialize(*settings_, modules);

    EXPECT_FALSE(hostDuringRegistration);
    EXPECT_FALSE(commandDuringRegistration);
    EXPECT_EQ(log.Count("failed to register"), 2);
    EXPECT_TRUE(log.Contains("feature FirstFeature failed to register: runtime_error: half-way"));
    EXPECT_TRUE(log.Contains("feature BrokenFactory failed to register: runtime_error: no"));
    // The first module counts as failed although its entries stay in use, which leaves only the
    // second.
    EXPECT_TRUE(log.Contains("features: 1 of 3 registered"));
    EXPECT_TRUE(log.Contains("feature start failed: runtime_error: cannot start"));
    EXPECT_EQ(ran_, (QStringList{"start 1", "start 2"}));
    // Compares addresses: the host refers to the caller's settings and holds no copy.
    EXPECT_EQ(&FeatureRegistry::Host().Settings, settings_.get());

    // Drops the start entries, so the list below holds only commands and the stop action.
    ran_.clear();
    EXPECT_TRUE(FeatureRegistry::RunCommand("shared"));
    EXPECT_TRUE(FeatureRegistry::RunCommand("first.only"));
    FeatureRegistry::Shutdown();
    EXPECT_EQ(ran_, (QStringList{"second", "first only", "stop"}));
}

TEST_F(FeatureRegistryTest, CommandsRunByTheirExactNameAndAFailureStillCounts)
{
    const FeatureModule modules[] = {Feature("CommandFeature", [&](FeatureHost& host) {
        host.Commands["updates.check"] = [&] { ran_ << "check"; };
        host.Commands["updates.show"] = [] { throw std::runtime_error("no window"); };
    })};
    FeatureRegistry::Initialize(*settings_, modules);
    const LogCapture log;

    EXPECT_FALSE(FeatureRegistry::RunCommand("Updates.check"));
    EXPECT_FALSE(FeatureRegistry::RunCommand("updates.check "));
    // An unknown name is reported by the return value alone and leaves no line in the log.
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_TRUE(FeatureRegistry::RunCommand("updates.check"));
    // True says that the command was found, not that it succeeded; the exception ends in the log.
    EXPECT_TRUE(FeatureRegistry::RunCommand("updates.show"));
    EXPECT_EQ(ran_, QStringList{"check"});
    EXPECT_EQ(log.Lines().filter("feature ").size(), 1);
    EXPECT_TRUE(log.Contains("feature updates.show failed: runtime_error: no window"));
    // The line tells where the failure was thrown: this program's frames follow the message.
    const QString line = log.Lines().filter("feature updates.show failed: ").join("\n");
    EXPECT_TRUE(line.contains("no window\n   at App.Host.Tests")) << line;
}

TEST_F(FeatureRegistryTest, RoutesAnnounceOnlyRealChanges)
{
    const FeatureModule modules[] = {Feature("RouteFeature", [](FeatureHost& host) {
        host.QuibRoute(
            "calendar.day", [](const WorkspaceContext&) { return nullptr; },
            [](const WorkspaceContext&) {
                return Size2{400, 200};
            });
    })};
    FeatureRegistry::Initialize(*settings_, modules);
    int changes = 0;
    // The registry's events outlive this test. As the connection's context, this object ends it on
    // destruction, so no later signal can write to the counter that is gone.
    const QObject receiver;
    QObject::connect(&FeatureRegistry::Events(), &FeatureRegistryEvents::QuibRouteChanged, &receiver,
                     [&] { ++changes; });

    // Neither closing with no route open nor asking for an unknown route changes anything, so the
    // count stays 0.
    FeatureRegistry::CloseQuibRoute();
    EXPECT_FALSE(FeatureRegistry::ShowQuibRoute("calendar.week"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(FeatureRegistry::ShowQuibRoute("calendar.day"));
    // Showing the open route again succeeds but sends no signal.
    EXPECT_TRUE(FeatureRegistry::ShowQuibRoute("calendar.day"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(FeatureRegistry::ActiveQuibRoute(), "calendar.day");
    FeatureRegistry::CloseQuibRoute();
    FeatureRegistry::CloseQuibRoute();
    // One signal for opening and one for the first close make 2; the second close finds nothing
    // open.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(FeatureRegistry::ActiveQuibRoute(), std::nullopt);
}

TEST(RegistrationRecords, DefaultsAndFootprintEquality)
{
    const WorkspaceDefinition workspace;
    TempFolder folder;
    const auto settings = SettingsStore::Load(folder.Path("settings.json"));
    // A definition without any condition of its own counts as enabled.
    EXPECT_TRUE(workspace.IsEnabled(*settings));
    EXPECT_FALSE(workspace.Count);
    EXPECT_TRUE(WidgetDefinition{}.SettingsKeys.isEmpty());

    const ClosedFootprint bubbleOnly{.Bubble = {36.85, 36.85, 7.82, 0}};
    // A bubble alone leaves the footprint empty, yet equality does take it into account, as the
    // last check shows.
    EXPECT_TRUE(bubbleOnly.IsEmpty());
    EXPECT_FALSE((ClosedFootprint{.Card = 40}).IsEmpty());
    const double nan = std::nan("");
    // NaN never equals itself, so a plain comparison of the fields would call these two different.
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((ClosedFootprint{.Wing = 20, .Row = nan}), (ClosedFootprint{.Wing = 20, .Row = nan}));
    EXPECT_NE((ClosedFootprint{.Wing = 20}), (ClosedFootprint{.Wing = 20, .IsHud = true}));
    EXPECT_NE(bubbleOnly, ClosedFootprint{});
}
