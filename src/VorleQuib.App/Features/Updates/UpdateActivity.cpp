#include "VorleQuib.App/Features/Updates/UpdateActivity.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Updates/UpdateService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QImageReader>

#include <cmath>

namespace VorleQuib {

namespace {

constexpr Seconds AnnouncementLength = 8s;
constexpr double IconInset = 7.18;
constexpr double CardHeight = 66;

const QString InstallCommand = QStringLiteral("updates.install");

QImage IconPicture(int pixels)
{
    static std::map<int, QImage> decoded;
    auto found = decoded.find(pixels);
    if (found == decoded.end()) {
        QImageReader reader(AppPaths::Asset(QStringLiteral("AppIcon.png")));
        reader.setScaledSize(QSize(pixels, pixels));
        found = decoded.emplace(pixels, reader.read()).first;
    }
    return found->second;
}

} // namespace

UpdateActivity& UpdateActivity::Start(UpdateService& service)
{
    auto& hub = LiveActivityCenter::Instance();
    auto presenter = std::make_unique<UpdateActivity>(service);
    UpdateActivity& activity = *presenter;
    hub.Register(LiveActivity::UpdateAvailable, std::move(presenter));
    hub.Invalidate();
    QObject::connect(&service, &UpdateService::Changed, &hub, [&activity, &hub] {
        activity.OnUpdatesChanged();
        hub.Active().Set(LiveActivity::UpdateAvailable, activity.OnOffer());
        hub.Invalidate();
    });
    QObject::connect(&service, &UpdateService::UpdateAnnounced, &hub, [&activity] { activity.Announce(); });
    hub.Active().Set(LiveActivity::UpdateAvailable, activity.OnOffer());
    return activity;
}

UpdateActivity::UpdateActivity(UpdateService& service) : service_(service) {}

bool UpdateActivity::OnOffer() const
{
    const UpdatePhase phase = service_.Phase();
    return service_.AvailableVersion() && (phase == UpdatePhase::Available ||
                                           phase == UpdatePhase::Downloading || phase == UpdatePhase::Ready);
}

QString UpdateActivity::Detail() const
{
    return Format(Strings::Get("WhatsNewVersion"), service_.AvailableVersion().value_or(QString()));
}

QString UpdateActivity::DownloadingText(int percent)
{
    return Format(Strings::Get("UpdateDownloading"), QString::number(percent) + QStringLiteral(" %"));
}

QString UpdateActivity::ActionText() const
{
    switch (service_.Phase()) {
    case UpdatePhase::Downloading: return DownloadingText(service_.Progress());
    case UpdatePhase::Ready: return Strings::Get("UpdateInstallAndRelaunch");
    default: return Strings::Get("UpdateInstall");
    }
}

double UpdateActivity::ButtonWidth()
{
    const auto width = [](const QString& text) {
        return ActivityVisuals::TextWidth(text, 12.5, QFont::DemiBold);
    };
    return std::max({width(Strings::Get("UpdateInstall")), width(Strings::Get("UpdateInstallAndRelaunch")),
                     width(DownloadingText(100))}) +
           28;
}

double UpdateActivity::CompactWing(const ClosedPill& pill)
{
    return pill.Island ? IslandActivityLayout::CompactWing(22, 22) : 35;
}

double UpdateActivity::CardWing(const ClosedPill& pill) const
{
    const double text =
        std::max(ActivityVisuals::TextWidth(Strings::Get("LaNameUpdate"), 14.5, QFont::DemiBold),
                 ActivityVisuals::TextWidth(Detail(), 12, QFont::Medium));
    return std::max(128.0, std::ceil((text + 86 + 12 + ButtonWidth() - pill.Width) / 2));
}

ActivityFootprint UpdateActivity::Footprint(const ClosedPill& pill)
{
    if (LiveActivityCenter::Instance().IsHovered(LiveActivity::UpdateAvailable))
        return {std::max(CompactWing(pill), CardWing(pill)), CardHeight};
    return {CompactWing(pill), 0};
}

bool UpdateActivity::CardStandsAlone() const
{
    return LiveActivityCenter::Instance().IsHovered(LiveActivity::UpdateAvailable);
}

LiveActivityContext UpdateActivity::Describe(const LiveActivityContext& context)
{
    LiveActivityContext described = context;
    described.UpdateAnnouncing = announcedUntil_ > LiveActivityCenter::Instance().Clock();
    return described;
}

Image* UpdateActivity::AppIcon(double size)
{
    auto* icon = new Image(IconPicture(int(std::ceil(2 * size))));
    icon->Stretch(Stretch::Uniform).Size(size, size).Centered().HitTestVisible(false);
    return icon;
}

std::unique_ptr<LiveActivityCompactView> UpdateActivity::CreateCompactView(double size)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    view->View = AppIcon(size);
    return view;
}

std::unique_ptr<LiveActivityViews> UpdateActivity::CreateViews(const ClosedPill& pill)
{
    const double iconSize = pill.Island ? 22 : 20;
    const double glyphSize = pill.Island ? 15 : 14;
    const double wing = CompactWing(pill);
    const Thickness leading = pill.Island ? Thickness{IconInset, 0, wing - IconInset - 22, 0} : Thickness{};
    const Thickness trailing = pill.Island ? Thickness{wing - IconInset - 22, 0, IconInset, 0} : Thickness{};

    auto* left = new Border;
    left->Padding(leading).Set<Grid>().Insert(*AppIcon(iconSize));

    auto* right = new Border;
    auto& status = right->Padding(trailing).Set<Grid>();
    auto& arrow = status.Insert(
        *ActivityVisuals::Icon(Glyphs::Download, glyphSize, ActivityVisuals::Brush(ActivityVisuals::Blue, 1)));
    auto& ring = status.Add<ActivityVisuals::ProgressRing>(glyphSize + 3, 2.2, ActivityVisuals::Blue, 0.25);
    ring.Centered();
    auto& check = status.Insert(*ActivityVisuals::Icon(Glyphs::CheckMark, glyphSize,
                                                       ActivityVisuals::Brush(ActivityVisuals::Green, 1)));

    auto* card = new Border;
    auto& columns = card->Background(Visuals::Clear)
                        .Padding({18, 0, 18, 0})
                        .Set<Grid>()
                        .Columns({Auto, Star, Auto})
                        .ColumnSpacing(12);
    columns.Insert(*AppIcon(38)).VAlign(VerticalAlignment::Center);
    auto& texts = columns.Add<StackPanel>().Spacing(2).Column(1).VAlign(VerticalAlignment::Center);
    auto& title = texts.Insert(*ActivityVisuals::Text({}, 14.5, QFont::DemiBold, Visuals::White(1)));
    auto& detail = texts.Insert(*ActivityVisuals::Text({}, 12, QFont::Medium, Visuals::White(0.6), true));
    auto& button = columns.Add<Border>()
                       .Column(2)
                       .Height(30)
                       .Width(std::ceil(ButtonWidth()))
                       .CornerRadius(15)
                       .VAlign(VerticalAlignment::Center);
    auto& action = button.Set<TextBlock>().Size(12.5).SemiBold().TabularDigits().Centered();
    button.OnTap([this] { Install(); });

    auto views = std::make_unique<LiveActivityViews>();
    views->LeftWing = left;
    views->RightWing = right;
    views->Card = card;
    views->Controls = {&button};
    views->HoverIsControl = true;
    views->Update = [this, left, right, card, &arrow, &ring, &check, &title, &detail, &button,
                     &action](const ClosedPill&) {
        const bool hovered = LiveActivityCenter::Instance().IsHovered(LiveActivity::UpdateAvailable);
        card->SetCollapsed(!hovered);
        left->SetCollapsed(hovered);
        right->SetCollapsed(hovered);
        const UpdatePhase phase = service_.Phase();
        arrow.SetCollapsed(phase != UpdatePhase::Available);
        ring.SetCollapsed(phase != UpdatePhase::Downloading);
        check.SetCollapsed(phase != UpdatePhase::Ready);
        ring.SetFraction(service_.Progress() / 100.0);

        title.SetText(Strings::Get("LaNameUpdate"));
        detail.SetText(Detail());
        action.SetText(ActionText());
        const bool downloading = phase == UpdatePhase::Downloading;
        button.Background(downloading ? Visuals::White(0.14) : Visuals::White(1));
        action.Foreground(downloading ? Visuals::White(1) : Brush(QColor(Qt::black)));
        const QString name = title.Text() + QStringLiteral(", ") + Detail();
        card->SetAccessibleName(name);
        left->SetAccessibleName(name);
        button.SetAccessibleName(action.Text());
    };
    return views;
}

void UpdateActivity::Install()
{
    switch (service_.Phase()) {
    case UpdatePhase::Available:
        installWhenReady_ = true;
        service_.DownloadAsync();
        break;
    case UpdatePhase::Ready: FeatureRegistry::RunCommand(InstallCommand); break;
    default: break;
    }
}

void UpdateActivity::OnUpdatesChanged()
{
    const UpdatePhase phase = service_.Phase();
    // A failed or withdrawn update cancels the install that was to follow.
    if (phase == UpdatePhase::Idle || phase == UpdatePhase::UpToDate || phase == UpdatePhase::Failed)
        installWhenReady_ = false;
    if (installWhenReady_ && phase == UpdatePhase::Ready) {
        installWhenReady_ = false;
        FeatureRegistry::RunCommand(InstallCommand);
    }
}

void UpdateActivity::Announce()
{
    auto& hub = LiveActivityCenter::Instance();
    announcedUntil_ = hub.Clock() + AnnouncementLength.count();
    if (!announcementTimer_)
        announcementTimer_ = std::make_unique<Timer>();
    announcementTimer_->Start(AnnouncementLength, [&hub] { hub.Invalidate(); });
    hub.Invalidate();
}

} // namespace VorleQuib
