// The capsule style of the media activity: a compact strip that grows into a card and, under the pointer, into
// a small player.

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Media/Controls/IslandButton.h"
#include "VorleQuib.App/Features/Media/Controls/IslandMeterView.h"
#include "VorleQuib.App/Features/Media/MediaActivityParts.h"
#include "VorleQuib.App/Features/Media/MediaActivityPresenter.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/MediaProgress.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QTimer>

namespace VorleQuib {
namespace {

constexpr double Expanded = 374.34;
constexpr double SmallArtSide = 22;
constexpr double MeterWidth = 23.9;
constexpr double Inset = 7.18;
constexpr double LargeArtSide = 59.5;
constexpr double TextLeft = 97.8;
constexpr double RightInset = 26;
constexpr double TrackLeft = 55.4;
// What remains between the track's left edge and 60 at the right: 374.34 - 55.4 - 60 = 258.94, so
// the track ends at x = 314.34.
constexpr double TrackWidth = Expanded - TrackLeft - 60;
constexpr double ButtonY = 123;
constexpr double ButtonGap = 73.5;
constexpr double ButtonHalf = 18;
const QColor Grey(137, 137, 137, 255);

// Makes both the dim trough and the bright fill. They share position, height and corner radius, so
// the fill covers the trough exactly; the fill has to be added second to lie on top.
Rectangle& ProgressRectangle(Canvas& parent, double width, const Brush& fill)
{
    auto& bar = parent.Add<Rectangle>().Fill(fill).CornerRadius(3);
    bar.Size(width, 6).At(TrackLeft, 98.7);
    bar.SetHitTestVisible(false);
    return bar;
}

// The label's middle is at 94.7 + 14 / 2 = 101.7, the same as the track's at 98.7 + 6 / 2, so a
// change to one height or top needs a change to the other.
TextBlock& TimeLabel(Canvas& parent, double x, TextAlignment alignment)
{
    TextBlock& label = parent.Insert(*ActivityVisuals::Text({}, 11, QFont::Normal, Brush(Grey), true));
    label.Size(44, 14).At(x, 94.7);
    label.SetLineHeight(14);
    label.SetTextAlignment(alignment);
    return label;
}

/// Fades an element in (taking the pointer) or out (letting it through).
void Reveal(Element& element, bool shown, double in, double out)
{
    // Hit testing switches at once, not when the fade ends, so a layer that is fading out no
    // longer takes taps meant for the one below.
    element.SetHitTestVisible(shown);
    Visuals::FadeTo(element, shown ? 1 : 0, shown ? in : out);
}

} // namespace

// Builds three layers on one root: strip, card and player. The build sets only what is fixed;
// everything that depends on the pill, the track or the pointer is set by the Update callback,
// which has to run once before the views are complete. Card and player start transparent and deaf
// to the pointer, and Update reveals them as IslandCard and IslandFull turn true.
std::unique_ptr<LiveActivityViews> MediaActivityPresenter::BuildIslandViews(const ClosedPill& pill)
{
    auto views = std::make_unique<LiveActivityViews>();
    // Asked at each tap instead of once during the build, so a changed setting also holds for
    // views that already exist.
    const auto interactive = [] {
        return LiveActivityCenter::Instance().Settings().LiveActivities().Interactive;
    };
    auto* root = new Canvas();
    root->Background(Visuals::Clear);

    // The compact strip: small art at the left, a small meter at the right.
    auto& strip = root->Add<Canvas>().HitTestVisible(false);
    auto& smallArt = strip.Add<AlbumArtView>(SmallArtSide, 6);
    smallArt.SetHitTestVisible(false);
    smallArt.At(Inset, 6.425);
    auto& smallMeter = strip.Add<IslandMeterView>(6, 17);

    // The card: large art, title and artist, a large meter.
    auto& card = root->Add<Canvas>().HitTestVisible(false);
    card.SetOpacity(0);
    // The art lets the pointer through, so taps land on this host, which carries the handler.
    auto& largeHost = card.Add<Grid>().Size(LargeArtSide, LargeArtSide).Background(Visuals::Clear);
    largeHost.At(21.7, 20.9);
    auto& largeArt = largeHost.Add<AlbumArtView>(LargeArtSide, 14);
    largeArt.SetHitTestVisible(false);
    largeHost.Tapped.Add([this, interactive](TapArgs& tap) {
        // The tap is left unhandled here, so the island does not claim it while interaction is
        // off.
        if (!interactive())
            return;
        tap.Handled = true;
        service_.OpenApp();
    });
    // The text stops 10 short of the large meter: 374.34 - 97.8 - 26 - 23.9 - 10 = 216.64, which
    // ends at 314.44, while the meter starts at 324.44.
    const double lineWidth = Expanded - TextLeft - RightInset - MeterWidth - 10;
    TextBlock& title = card.Insert(*ActivityVisuals::Text({}, 16, QFont::DemiBold, Visuals::White(1)));
    title.Size(lineWidth, 20).At(TextLeft, 30.8);
    title.SetLineHeight(20);
    TextBlock& artist = card.Insert(*ActivityVisuals::Text({}, 16, QFont::Normal, Brush(Grey)));
    artist.Size(lineWidth, 20).At(TextLeft, 47.9);
    artist.SetLineHeight(20);
    auto& largeMeter = card.Add<IslandMeterView>(6, 20, std::vector{0.5, 1.0, 0.7, 0.4, 0.6, 0.35});
    largeMeter.At(Expanded - RightInset - MeterWidth, 25.3);

    // The player: the times round a progress track, and the transport buttons.
    auto& player = root->Add<Canvas>().HitTestVisible(false);
    player.SetOpacity(0);
    TextBlock& elapsed = TimeLabel(player, 22.4, TextAlignment::Left);
    TextBlock& remaining = TimeLabel(player, Expanded - 24 - 44, TextAlignment::Right);
    ProgressRectangle(player, TrackWidth, Visuals::White(0.2));
    Rectangle& fill = ProgressRectangle(player, 0, Visuals::White(1));
    // Captures by reference, which is fine only because it is called within this method. The tap
    // handler it installs outlives the method and therefore takes its own copies of the check and
    // the command.
    const auto button = [&](const IslandGlyph& glyph, double x, const char* name,
                            std::function<void()> command) {
        auto& made = player.Add<IslandButton>(glyph);
        made.At(x, ButtonY);
        made.SetAccessibleName(Strings::Get(name));
        made.Tapped.Add([interactive, command = std::move(command)](TapArgs& tap) {
            if (!interactive())
                return;
            tap.Handled = true;
            command();
        });
        return &made;
    };
    // The buttons sit symmetrically about the middle, 187.17: their left edges are at 95.67,
    // 169.17 and 242.67, each 73.5 from the next.
    const double middle = Expanded / 2;
    IslandButton* previous = button(IslandGlyphs::Previous(), middle - ButtonGap - ButtonHalf, "MediaPrevious",
                                    [this] { service_.SkipPrevious(); });
    IslandButton* playPause =
        button(IslandGlyphs::Pause(), middle - ButtonHalf, "Pause", [this] { service_.TogglePlayPause(); });
    IslandButton* next = button(IslandGlyphs::Next(), middle + ButtonGap - ButtonHalf, "MediaNext",
                                [this] { service_.SkipNext(); });

    // Counted on the root and not on a layer, because the strip never takes the pointer and the
    // card and player do so only while shown.
    MediaActivityParts::CountPointer(*root, [this](int change) { AddHover(change); });

    // The root is the timer's parent, so the timer cannot outlive the labels that its tick writes
    // to.
    auto* progressTimer = new QTimer(root);
    progressTimer->setInterval(250);
    const auto tick = [this, &elapsed, &remaining, &fill] {
        const PlaybackPosition position = service_.Position();
        const double at = position.At(service_.Clock());
        const bool seekable = position.CanSeek();
        elapsed.SetText(seekable ? MediaProgress::Format(at) : QStringLiteral("--:--"));
        // Without a seekable position the duration is withheld, so the remaining time is formatted
        // from no duration at all.
        remaining.SetText(MediaProgress::Remaining(at, seekable ? position.Duration : std::nullopt));
        const double width = position.ProgressAt(service_.Clock()) * TrackWidth;
        // A seekable track keeps at least 6, the bar's height, so that its rounded ends stay
        // whole: a progress of 0.01 would give 2.59 and is raised to 6, while 0.5 gives 129.47.
        fill.SetWidth(seekable ? std::max(width, 6.0) : width);
    };
    QObject::connect(progressTimer, &QTimer::timeout, root, tick);
    root->Unloaded.Add([progressTimer] { progressTimer->stop(); });

    views->Full = root;
    views->Controls = {root};
    views->Open = [](IVorleHost& host) {
        host.Controller().Open(host.Controller().Source().OpeningMode(), false);
    };
    auto smallFollower = std::make_shared<MediaActivityParts::ArtFollower>();
    auto largeFollower = std::make_shared<MediaActivityParts::ArtFollower>();
    // These values have to last from one update to the next. The callback is not mutable, so it
    // changes them through shared pointers, and copies of it see the same state.
    auto failed = std::make_shared<bool>(false);
    auto cardShown = std::make_shared<std::optional<bool>>();
    auto playerShown = std::make_shared<std::optional<bool>>();
    views->Update = [=, this, &strip, &smallArt, &smallMeter, &card, &largeArt, &title, &artist, &largeMeter,
                     &player](const ClosedPill& current) {
        try {
            // The strip is the pill plus a compact wing on each side. The small meter ends Inset
            // before its right edge, mirroring the art at the left: at a width of 300 it starts at
            // 268.92.
            const double compact =
                current.Width + 2 * IslandActivityLayout::CompactWing(SmallArtSide, MeterWidth);
            smallMeter.At(compact - Inset - MeterWidth, 8.925);
            smallFollower->Show(smallArt, service_);
            largeFollower->Show(largeArt, service_);
            const MediaTrack& track = service_.Track();
            title.SetText(track.Title);
            artist.SetText(track.Artist);
            const QColor tint = BarColor();
            smallMeter.SetTint(tint);
            largeMeter.SetTint(tint);

            const bool showCard = IslandCard();
            const bool full = IslandFull();
            // Each layer stays centred in the width of the current form, so that the one fading out does not
            // move.
            const double width = showCard ? Expanded : compact;
            // The current width cancels out. With 400 in all and a strip of 300, the strip is at
            // 50 and the card at 12.83 in either form.
            const double left = (current.Width + 2 * Footprint(current).Wing - width) / 2;
            strip.SetCanvasPosition({left + (width - compact) / 2, 0});
            card.SetCanvasPosition({left + (width - Expanded) / 2, 0});
            player.SetCanvasPosition({left + (width - Expanded) / 2, 0});

            const bool playing = service_.IsPlaying();
            // At most one meter is wanted at a time, the one in the visible layer, and neither
            // while playback is paused.
            smallMeter.SetWanted(playing && !showCard);
            smallMeter.Sync();
            largeMeter.SetWanted(playing && showCard);
            largeMeter.Sync();
            playPause->SetGlyph(playing ? IslandGlyphs::Pause() : IslandGlyphs::Play());
            playPause->SetAccessibleName(Strings::Get(playing ? "Pause" : "Play"));
            root->SetAccessibleName(MediaActivityLayout::QuickPeekText(track));
            // Only the look changes here; the tap handlers do not check whether skipping is
            // possible.
            previous->SetOpacity(service_.CanGoPrevious() ? 1 : 0.35);
            next->SetOpacity(service_.CanGoNext() ? 1 : 0.35);

            // An empty optional differs from both values, so the first update always gets in here.
            // If it finds the card hidden, nothing fades, because the layers were built in that
            // state.
            if (*cardShown != showCard) {
                const bool first = !cardShown->has_value();
                *cardShown = showCard;
                if (!first || showCard) {
                    Visuals::FadeTo(strip, showCard ? 0 : 1, showCard ? 0.1 : 0.25);
                    Reveal(card, showCard, 0.3, 0.1);
                }
            }
            if (*playerShown != full) {
                const bool first = !playerShown->has_value();
                *playerShown = full;
                if (!first || full)
                    Reveal(player, full, 0.3, 0.1);
                if (full) {
                    // Ticks once immediately, as the first timeout comes only after 250 ms and the
                    // labels would be empty or stale until then. The timer runs only while the
                    // player is shown.
                    tick();
                    progressTimer->start();
                } else {
                    progressTimer->stop();
                }
            }
        } catch (const std::exception& error) {
            // The exchange returns the old flag, so only the first failure of these views is
            // logged. A failed update skips its remaining steps, and the next one starts again
            // from the top.
            if (!std::exchange(*failed, true))
                Log::Info("media activity: island update failed: {0}", error.what());
        }
    };
    (void)pill;
    return views;
}

} // namespace VorleQuib
