/*
 * Fills the host's tables with the media and volume widgets, the music workspace and their
 * settings panes, mostly as factories that run later and read the settings at that moment.
 * Register also queues a start callback, which migrates the settings, hands them to the media
 * service, starts the live activity and then follows changes to one key. A stop callback halts the
 * spectrum. The factories and callbacks share state through the settings store and the single
 * service instances, not through members of the feature.
 */
#include "VorleQuib.App/Features/Media/MediaFeature.h"

#include "VorleQuib.App/Features/Media/LyricsService.h"
#include "VorleQuib.App/Features/Media/MediaActivityPresenter.h"
#include "VorleQuib.App/Features/Media/MediaPlayerWidget.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumeWidgetView.h"
#include "VorleQuib.App/Features/Media/MusicPane.h"
#include "VorleQuib.App/Features/Media/MusicWorkspaceView.h"
#include "VorleQuib.App/Features/Media/NoMediaAppsView.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/SoloPlayerModel.h"
#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.App/Features/Media/StandaloneMediaPlayerView.h"
#include "VorleQuib.App/Features/Media/TrackLinkService.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Media/MediaDefaults.h"
#include "VorleQuib.Core/Media/VolumeWidgetSettings.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {
namespace {

// The standalone size, the start callback and the KeyChanged filter all depend on this one key, so
// they have to go on sharing the constant.
const QString WidgetSettingsKey = QStringLiteral("mediaWidgetSettings");
const QString VolumeSettingsKey = QStringLiteral("volumeWidgetSettings");
const QString MusicEnabledKey = QStringLiteral("musicWorkspaceEnabled");

WorkspaceDefinition MusicWorkspace()
{
    WorkspaceDefinition workspace;
    workspace.TitleKey = QStringLiteral("SectionMusic");
    workspace.Glyph = QString(QChar(Glyphs::MusicNote));
    // A store without this key yields true, so the workspace is on until it is switched off.
    // SettingsKeys below names the same key and has to change with it.
    workspace.IsEnabled = [](SettingsStore& settings) { return settings.GetValue(MusicEnabledKey, true); };
    // The workspace always shows the position, so only the lyrics and the drawer change its size.
    workspace.Size = [](const WorkspaceContext&) {
        return VorleLayout::PanelContent(SoloPlayerModel::Shared().Footprint(true), 8);
    };
    workspace.Create = [](const WorkspaceContext&) -> Element* { return new MusicWorkspaceView; };
    workspace.SettingsKeys = {MusicEnabledKey};
    return workspace;
}

} // namespace

double MediaFeature::PillWidth(const WidgetContext& context)
{
    // A widget 200 wide gives pills of 188. At 102 the two limits meet, and a widget 80 wide still
    // gets 90 rather than 68.
    return std::max(90.0, context.OwnSize().Width - 12);
}

void MediaFeature::Register(FeatureHost& host)
{
    // The callbacks below keep this reference, so the store has to outlive them and the KeyChanged
    // connection.
    SettingsStore& store = host.Settings;
    ServiceAddresses().AddDefault(LyricsService::ServiceName, QUrl(QStringLiteral("https://lrclib.net")));
    TrackLinkService::AddDefaults();
    ServiceAddresses().AddDefault(NoMediaAppsView::VideoHomePage,
                                  QUrl(QStringLiteral("https://www.youtube.com/")));
    // Assigning replaces an earlier entry for the same id, whereas the start and stop callbacks
    // are appended; a second Register call would therefore run those twice.
    host.Widgets.insert_or_assign(
        QuibWidgetId::Media,
        WidgetDefinition{
            .Create = [](const WidgetContext&) -> Element* {
                return new MediaPlayerWidget(MediaService::Instance());
            },
            .StandaloneView = [](const WorkspaceContext&) -> Element* {
                return new StandaloneMediaPlayerView(MediaService::Instance(), false);
            },
            .StandaloneSize =
                [](const WorkspaceContext& context) {
                    const auto settings = context.Settings.Get<MediaWidgetSettings>(WidgetSettingsKey);
                    return SoloPlayerModel::Shared().Footprint(settings.ShowPlaybackProgress);
                },
        });
    host.Workspaces.insert_or_assign(VorleMode::Music, MusicWorkspace());
    host.Widgets.insert_or_assign(
        QuibWidgetId::Volume,
        WidgetDefinition{.Create = [](const WidgetContext& context) -> Element* {
                             // Width and ShowsOutput are worked out once, when the view is
                             // created.
                             return new VolumeWidgetView(
                                 PillWidth(context),
                                 context.Settings.Get<VolumeWidgetSettings>(VolumeSettingsKey).ShowsOutput);
                         },
                         .SettingsKeys = {VolumeSettingsKey}});
    host.Panes.insert_or_assign(SettingsSection::Music, &MusicPane::Build);
    host.WidgetPanes.insert_or_assign(QuibWidgetId::Media, &MusicPane::PlayerRows);
    host.WidgetPanes.insert_or_assign(QuibWidgetId::Volume, &MusicPane::VolumeRows);
    host.Started.push_back([&store] {
        // The order matters: migration comes before the first read, so that the service gets the
        // migrated values, and the service has its settings before the presenter starts to follow
        // it.
        MediaDefaults::Migrate(store);
        MediaService& media = MediaService::Instance();
        media.ApplySettings(store.Get<MediaWidgetSettings>(WidgetSettingsKey));
        MediaActivityPresenter::Start(media, store);
        // Passing the service as context ends the connection when the service is destroyed.
        QObject::connect(&store, &SettingsStore::KeyChanged, &media, [&store, &media](const QString& key) {
            if (key != WidgetSettingsKey)
                return;
            media.ApplySettings(store.Get<MediaWidgetSettings>(WidgetSettingsKey));
            // The standalone size depends on ShowPlaybackProgress, so the layout is refreshed,
            // after the service has taken the new settings.
            FeatureRegistry::RefreshLayout();
        });
    });
    // A spectrum that a view let go of just before quitting would otherwise still be capturing as the process
    // ends.
    host.Stopped.push_back([] { SpectrumService::Instance().Stop(); });
}

} // namespace VorleQuib
