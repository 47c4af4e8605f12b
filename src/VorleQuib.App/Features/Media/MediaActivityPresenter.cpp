/*
 * Decides when the playing media shows as a live activity and builds its views for a cut-out or an
 * island. Service changes, the media setting and the hide timer lead to Sync, as does the peek
 * timer once the peek may end; Sync updates the lifetime, decides on a quick peek and tells
 * LiveActivityCenter whether the activity is shown. The views read this state in their Update
 * callbacks and report the pointer back through counters, which invalidate the centre without a
 * Sync.
 */
#include "VorleQuib.App/Features/Media/MediaActivityPresenter.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Media/Controls/AlbumArtView.h"
#include "VorleQuib.App/Features/Media/MediaActivityParts.h"
#include "VorleQuib.App/Features/Media/MiniSpectrographView.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/AlbumFlip.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

const QString SettingsKey = QStringLiteral("mediaLiveActivitySettings");
constexpr int PeekMs = 2500;
constexpr double CutOutWing = 35;
constexpr double PeekCard = 26;
constexpr double SmallArt = 22;
constexpr double SmallMeterWidth = 23.9;
constexpr double IslandPlayerHeight = 180;
constexpr double IslandCardHeight = 99.75;
/// Of the card's height, what the capsule's own row covers.
constexpr double IslandRowShare = 17;
/// The art grows a little while the quick peek shows.
constexpr double PeekArtScale = 1.2;

QString Bool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void MediaActivityPresenter::Start(MediaService& service, SettingsStore& store)
{
    auto presenter = std::make_unique<MediaActivityPresenter>(service, store);
    // The presenter is handed to the centre below. The handlers may keep the raw pointer because
    // it is also the context object of their connections, so Qt cuts them when the presenter is
    // destroyed.
    MediaActivityPresenter* raw = presenter.get();
    LiveActivityCenter::Instance().Register(LiveActivity::Media, std::move(presenter));
    LiveActivityCenter::Instance().Invalidate();
    connect(&service, &MediaService::Changed, raw, [raw] { raw->Sync(); });
    connect(&store, &SettingsStore::KeyChanged, raw, [raw](const QString& key) {
        if (key == SettingsKey)
            raw->Sync();
    });
    // Comes after the registration, because it already reports the activity's state to the centre.
    raw->Sync();
}

MediaActivityPresenter::MediaActivityPresenter(MediaService& service, SettingsStore& store)
    : service_(service), store_(store)
{
    for (QTimer* timer : {&hideTimer_, &peekTimer_}) {
        timer->setSingleShot(true);
        // Qt's default coarse timers may be off by 5%, which is 125 ms on the peek, and a hide
        // timer that fires early would find its deadline not yet reached.
        timer->setTimerType(Qt::PreciseTimer);
    }
    peekTimer_.setInterval(PeekMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] { Sync(); });
    connect(&peekTimer_, &QTimer::timeout, this, [this] { OnPeekTick(); });
}

MediaLiveActivitySettings MediaActivityPresenter::Settings() const
{
    return store_.Get<MediaLiveActivitySettings>(SettingsKey);
}

// A hover needs EnableQuickPeek here, while a timed peek was already checked against
// QuickPeekEvent in Sync. Neither shows without a text.
bool MediaActivityPresenter::PeekVisible() const
{
    const bool hovered =
        hoverCount_ > 0 && LiveActivityCenter::Instance().Settings().LiveActivities().EnableQuickPeek;
    return (peeking_ || hovered) && !MediaActivityLayout::QuickPeekText(service_.Track()).isEmpty();
}

// Only a hover opens the full height; a timed peek satisfies IslandCard alone and gets the lower
// card.
bool MediaActivityPresenter::IslandFull() const
{
    return hoverCount_ > 0 && LiveActivityCenter::Instance().Settings().LiveActivities().EnableQuickPeek &&
           !service_.Track().Title.trimmed().isEmpty();
}

bool MediaActivityPresenter::IslandCard() const
{
    return IslandFull() || (peeking_ && !service_.Track().Title.trimmed().isEmpty());
}

bool MediaActivityPresenter::CardStandsAlone() const
{
    // isIsland_ comes from the last Footprint call, so the answer holds for the pill given there.
    return isIsland_ && IslandCard();
}

void MediaActivityPresenter::Sync()
{
    LiveActivityCenter& hub = LiveActivityCenter::Instance();
    const LiveActivitiesSettings activities = hub.Settings().LiveActivities();
    const MediaTrack& track = service_.Track();
    const bool whilePlaying = Settings().ShowWhilePlaying;
    // Read before Update, because the peek decision below needs the visibility from before this
    // call.
    const bool wasVisible = lifetime_.Visible();
    const bool hasTitle = !track.IsEmpty();
    const bool playing = service_.IsPlaying();
    const double now = hub.Clock();

    lifetime_.Update(hasTitle, playing, now, activities.InactivityTimeoutInSecs);
    // The old deadline is dropped first, as the lifetime may no longer be waiting.
    hideTimer_.stop();
    if (lifetime_.Waiting()) {
        // With 2.5 s left this gives about 2501 ms: the extra millisecond makes sure that the
        // deadline has passed when Sync runs again. A deadline already past still gives 1 ms and
        // no negative interval.
        hideTimer_.setInterval(std::max(1, int(std::ceil((lifetime_.HideAt() - now + 0.001) * 1000))));
        hideTimer_.start();
    }

    // The line break keeps pairs apart that would otherwise join to the same text, such as "ab"
    // with "c" and "a" with "bc".
    const QString trackId = track.Title + '\n' + track.Artist;
    if (trackId != lastTrackId_) {
        lastTrackId_ = trackId;
        // A track already there at the first look never peeks.
        peekPending_ = synced_ && hasTitle;
    }
    if (peekPending_) {
        // With ShowWhilePlaying a peek needs an activity that was up before this call; if it only
        // now appears, the peek is dropped below. Without the setting the peek stays pending until
        // the track plays, and then brings the activity up.
        if (lifetime_.Visible() && (whilePlaying ? wasVisible : playing)) {
            // Used up even if the setting or a resting pointer keeps the peek from showing, so it
            // doesn't come late.
            peekPending_ = false;
            if (activities.QuickPeekEvent && hoverCount_ == 0) {
                peeking_ = true;
                peekTimer_.start();
            }
        } else if (whilePlaying) {
            peekPending_ = false;
        }
    }
    if (!lifetime_.Visible()) {
        // A hidden activity must not come back with the rest of an old peek.
        peeking_ = false;
        peekTimer_.stop();
    }
    synced_ = true;
    // Without ShowWhilePlaying the activity is up only as long as its peek.
    shown_ = lifetime_.Visible() && (peeking_ || whilePlaying);
    hub.Active().Set(LiveActivity::Media, shown_);
    hub.Invalidate();

    // Sync runs on every service change, so a line is logged only when one of these three differs.
    const auto state = std::tuple{hasTitle, playing, shown_};
    if (logged_ != state) {
        logged_ = state;
        LogState(shown_ ? "up" : "down");
    }
}

void MediaActivityPresenter::OnPeekTick()
{
    // Without ShowWhilePlaying the end of the peek would take the whole activity away from under
    // the pointer; with it only the peek ends. The timer is single-shot, so it has to be started
    // again for another 2.5 s.
    if (!Settings().ShowWhilePlaying && hoverCount_ + pointCount_ > 0) {
        peekTimer_.start(); // the peek lasts while the pointer rests on it
        return;
    }
    peeking_ = false;
    Sync();
}

void MediaActivityPresenter::LogState(const char* stage)
{
    LiveActivityCenter& hub = LiveActivityCenter::Instance();
    const LiveActivitiesSettings activities = hub.Settings().LiveActivities();
    const LiveActivitySet visible = hub.Active().Visible();
    const LiveActivitySet& raw = hub.Active().Active();
    const std::vector<LiveActivity> visibleList(visible.begin(), visible.end());
    const std::vector<LiveActivity> rawList(raw.begin(), raw.end());
    const auto primary = hub.Stage(false).Primary;
    const bool mediaSwitch =
        std::find(activities.EnabledLiveActivities.begin(), activities.EnabledLiveActivities.end(),
                  LiveActivity::Media) != activities.EnabledLiveActivities.end();
    // All values go in with one arg call, so a percent sign and digit inside a value isn't
    // replaced in turn.
    Log::Info(
        QStringLiteral("media activity: %1 (track=%2, playing=%3, while playing=%4, live activities on=%5, "
                       "media switch=%6, visible=[%7], raw=[%8], primary=%9)")
            .arg(QString::fromLatin1(stage), Bool(!service_.Track().IsEmpty()), Bool(service_.IsPlaying()),
                 Bool(Settings().ShowWhilePlaying), Bool(activities.Enabled), Bool(mediaSwitch),
                 JoinNames(visibleList), JoinNames(rawList),
                 primary ? JoinNames(std::vector{*primary}) : QStringLiteral("none")));
}

void MediaActivityPresenter::AddHover(int change)
{
    // A count and not a flag, because more than one view can report the pointer, and one that
    // loses it must not cancel another. The floor at zero keeps a stray -1 from swallowing the
    // next entry.
    hoverCount_ = std::max(0, hoverCount_ + change);
    LiveActivityCenter::Instance().Invalidate();
}

void MediaActivityPresenter::AddPoint(int change)
{
    // Kept apart from hoverCount_: PeekVisible and IslandFull don't read it, but it does hold a
    // running peek in OnPeekTick.
    pointCount_ = std::max(0, pointCount_ + change);
    LiveActivityCenter::Instance().Invalidate();
}

QColor MediaActivityPresenter::BarColor() const
{
    const auto tint = service_.ArtworkTint();
    if (!Settings().IsAutomaticallyColored || !tint)
        return QColor(254, 254, 254, 255);
    // Lighter gets channels from 0 to 1, so a red of 51 goes in as 0.2, and its results are scaled
    // back to 255.
    const auto lighter =
        MediaTint::Lighter(tint->red() / 255.0, tint->green() / 255.0, tint->blue() / 255.0, 0.25);
    return QColor(RoundEvenToInt(lighter[0] * 255), RoundEvenToInt(lighter[1] * 255),
                  RoundEvenToInt(lighter[2] * 255), 255);
}

// Below is the height under the pill's own row: 180 - 17 = 163 for the full island, 99.75 - 17 =
// 82.75 for the card, and 26 for a peek under the cut-out.
ActivityFootprint MediaActivityPresenter::Footprint(const ClosedPill& pill)
{
    isIsland_ = pill.Island;
    if (pill.Island) {
        if (IslandCard())
            return {.Wing = IslandActivityLayout::ExpandedWing(pill.Width),
                    .Below = (IslandFull() ? IslandPlayerHeight : IslandCardHeight) - IslandRowShare};
        return {.Wing = IslandActivityLayout::CompactWing(SmallArt, SmallMeterWidth), .Below = 0};
    }
    return {.Wing = CutOutWing, .Below = PeekVisible() ? PeekCard : 0};
}

// A std::exception while building is logged and gives an empty set of views, so the caller gets an
// object and not null.
std::unique_ptr<LiveActivityViews> MediaActivityPresenter::CreateViews(const ClosedPill& pill)
{
    try {
        auto views = pill.Island ? BuildIslandViews(pill) : BuildViews(pill);
        Log::Info("media activity: views for a {0}x{1} pill", pill.Width, pill.RowHeight);
        return views;
    } catch (const std::exception& error) {
        Log::Info("media activity: views failed: {0}", error.what());
        return std::make_unique<LiveActivityViews>();
    }
}

// The callbacks hold plain pointers to the presenter and to elements made here, so they must not
// run once either is gone.
std::unique_ptr<LiveActivityViews> MediaActivityPresenter::BuildViews(const ClosedPill& pill)
{
    auto views = std::make_unique<LiveActivityViews>();
    const double side = MediaActivityLayout::CoverSide(pill.RowHeight);
    // Half the side is the largest useful radius: a cover of 24 is a full circle at 12.
    const double radius = std::min(Settings().AlbumCornerRadius, side / 2);
    auto* artHost = new Grid();
    artHost->Size(side, side).Margin({6, 0, 0, 0}).Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    // Lets the art grow from its middle during a peek, instead of from its corner.
    artHost->SetCenterPoint(QPointF(side / 2, side / 2));
    auto& art = artHost->Add<AlbumArtView>(side, radius);
    art.SetHitTestVisible(false);

    auto* left = new Grid();
    left->Background(Visuals::Clear);
    left->Insert(*artHost);
    MediaActivityParts::CountPointer(*left, [this](int change) { AddHover(change); });
    left->Tapped.Add([this](TapArgs& tap) {
        // With Interactive off the tap is left unhandled.
        if (!LiveActivityCenter::Instance().Settings().LiveActivities().Interactive)
            return;
        tap.Handled = true;
        service_.OpenApp();
    });

    auto* right = new Grid();
    right->Background(Visuals::Clear);
    auto& bars = right->Add<MiniSpectrographView>(pill.RowHeight);
    bars.Centered();
    FontIcon* glyph = ActivityVisuals::Icon(Glyphs::Play, 12, Visuals::White(0.9));
    glyph->SetOpacity(0);
    right->Insert(*glyph);
    Visuals::ShrinkOnPress(*right, QSizeF(CutOutWing, pill.RowHeight), 0.85);
    MediaActivityParts::CountPointer(*right, [this, &bars, glyph](int change) {
        AddPoint(change);
        // The change is 1 on entry and -1 on exit, so its sign tells whether the pointer is over
        // the wing.
        const bool over = change > 0;
        Visuals::FadeTo(bars, over ? 0.3 : 1, 0.25);
        Visuals::FadeTo(*glyph, over ? 1 : 0, 0.25);
    });
    right->Tapped.Add([this](TapArgs& tap) {
        if (!LiveActivityCenter::Instance().Settings().LiveActivities().Interactive)
            return;
        tap.Handled = true;
        service_.TogglePlayPause();
    });

    auto* card = new Grid();
    card->HitTestVisible(false);
    TextBlock* line = ActivityVisuals::Text({}, 12, QFont::Medium, Visuals::White(0.5));
    line->SetHorizontalAlignment(HorizontalAlignment::Center);
    line->SetVerticalAlignment(VerticalAlignment::Top);
    line->SetHeight(16);
    line->SetMargin({10, 7, 10, 3});
    line->SetOpacity(0);
    card->Insert(*line);

    views->LeftWing = left;
    views->RightWing = right;
    views->Card = card;
    views->Controls = {left, right};
    // Held by shared pointers, so that this state lasts from one Update to the next and copies of
    // the callback share it.
    auto failed = std::make_shared<bool>(false);
    auto peekShown = std::make_shared<std::optional<bool>>();
    auto follower = std::make_shared<MediaActivityParts::ArtFollower>();
    views->Update = [this, &art, artHost, follower, left, right, &bars, glyph, line, failed,
                     peekShown](const ClosedPill&) {
        try {
            follower->Show(art, service_);
            const bool playing = service_.IsPlaying();
            bars.SetTint(BarColor());
            bars.SetPlaying(playing);
            glyph->Glyph(playing ? Glyphs::Pause : Glyphs::Play);
            right->SetAccessibleName(Strings::Get(playing ? "Pause" : "Play"));
            const QString peek = MediaActivityLayout::QuickPeekText(service_.Track());
            left->SetAccessibleName(peek);
            const bool visible = PeekVisible();
            // The text isn't cleared when the peek ends, so it stays readable while the line fades
            // out.
            if (visible)
                line->SetText(peek);
            // Unset differs from both true and false, so the first Update sets the state in any
            // case; later ones start the fade and the spring only on a change, not on each call.
            if (*peekShown != visible) {
                *peekShown = visible;
                Visuals::FadeTo(*line, visible ? 1 : 0, visible ? 0.25 : 0.12);
                Animator::Spring(*artHost, Animator::Property::Scale, visible ? PeekArtScale : 1,
                                 SpringMotion::SmoothExtraBounce(0.15));
            }
        } catch (const std::exception& error) {
            // Only the first failure of these views is logged, as each later Update could fail in
            // the same way.
            if (!std::exchange(*failed, true))
                Log::Info("media activity: update failed: {0}", error.what());
        }
    };
    return views;
}

bool MediaActivityPresenter::HasCompactView() const
{
    // shown_ dates from the last Sync, while the track is read now, so a track that has gone
    // counts at once.
    return shown_ && !service_.Track().IsEmpty();
}

std::unique_ptr<LiveActivityCompactView> MediaActivityPresenter::CreateCompactView(double size)
{
    auto compact = std::make_unique<LiveActivityCompactView>();
    auto* art = new AlbumArtView(size, size * 0.24);
    art->SetHitTestVisible(false);
    compact->View = art;
    auto follower = std::make_shared<MediaActivityParts::ArtFollower>();
    // The follower lives as long as the callback and so remembers the album of the last refresh.
    // The art is a plain pointer, valid only while the view exists.
    compact->Refresh = [this, art, follower] { follower->Show(*art, service_); };
    compact->Refresh();
    return compact;
}

} // namespace VorleQuib
