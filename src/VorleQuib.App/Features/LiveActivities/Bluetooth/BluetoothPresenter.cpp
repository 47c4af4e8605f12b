/*
 * Draws the Bluetooth device that the service holds now, as one element tree for both the expanded
 * card and the closed pill's wings, with a separate icon for the compact view. The create methods
 * build the elements once and hand back closures, which read the device, phase and settings afresh
 * on each run. The static helpers turn a device snapshot into a glyph, a ring colour and a ring
 * fraction. Without a current device the closures leave the elements as they were.
 */
#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothPresenter.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/LiveActivities/ActivityWingLayout.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>

namespace VorleQuib {
namespace {

/// The ring's height in the card and the card's middle line below the row.
constexpr double RingSize = 32;
constexpr double CardMiddle = 34.98;

/// The opacity of the rings' tracks under their arcs.
constexpr double TrackOpacity = 0.25;

/// The glyph that the icons start with, before the layout gives them the current device's.
char16_t FirstGlyph(const BluetoothService& service)
{
    const auto& current = service.Current();
    // The service may have no device yet; Generic then gives the plain Bluetooth glyph rather than
    // the headphone of the default case.
    return BluetoothPresenter::GlyphOf(current ? current->Kind : BluetoothDeviceKind::Generic);
}

QString StateText(const BluetoothDeviceSnapshot& snapshot)
{
    return Strings::Get(snapshot.IsConnected() ? "BluetoothConnected" : "BluetoothDisconnected");
}

} // namespace

// Kinds without a case of their own fall to the headphone glyph, so a newly added kind shows as
// headphones until it gets a case here. Generic needs its own case, or an unrecognised device
// would look like headphones.
char16_t BluetoothPresenter::GlyphOf(BluetoothDeviceKind kind)
{
    switch (kind) {
    case BluetoothDeviceKind::Speaker: return Glyphs::Speakers;
    case BluetoothDeviceKind::Generic: return Glyphs::Bluetooth;
    case BluetoothDeviceKind::Keyboard: return Glyphs::KeyboardClassic;
    case BluetoothDeviceKind::Mouse:
    case BluetoothDeviceKind::Trackpad: return Glyphs::Mouse;
    case BluetoothDeviceKind::Gamepad: return Glyphs::Game;
    default: return Glyphs::Headphone;
    }
}

QColor BluetoothPresenter::RingColor(const BluetoothDeviceSnapshot& snapshot, bool colorCoded)
{
    if (!snapshot.IsConnected())
        return ActivityVisuals::WithAlpha(Visuals::WhiteColor, 0.45);
    // Band 2 is red, band 1 yellow and any other band green. With colour coding off or no level
    // known, a connected device is green as well.
    if (colorCoded && snapshot.BatteryLevel) {
        switch (BluetoothDeviceClassifier::BatteryBand(*snapshot.BatteryLevel)) {
        case 2: return ActivityVisuals::Red;
        case 1: return ActivityVisuals::Yellow;
        default: return ActivityVisuals::Green;
        }
    }
    return ActivityVisuals::Green;
}

// A connected device without a battery reading gets a full ring, not an empty one: a level of 45
// gives 0.45, no level gives 1, and a disconnected device gives 0 whatever its level.
double BluetoothPresenter::RingFraction(const BluetoothDeviceSnapshot& snapshot)
{
    if (!snapshot.IsConnected())
        return 0;
    return snapshot.BatteryLevel ? *snapshot.BatteryLevel / 100.0 : 1;
}

ActivityFootprint BluetoothPresenter::Footprint(const ClosedPill& pill)
{
    return ActivityWingLayout::Bluetooth(service_.Phase(), pill.RowHeight, RingSize);
}

std::unique_ptr<LiveActivityCompactView> BluetoothPresenter::CreateCompactView(double)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    FontIcon* icon = ActivityVisuals::Icon(FirstGlyph(service_), 13, Visuals::White(0.9));
    view->View = icon;
    view->Refresh = [this, icon] {
        if (const auto& current = service_.Current())
            icon->SetGlyph(GlyphOf(current->Kind));
    };
    return view;
}

std::unique_ptr<LiveActivityViews> BluetoothPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();
    auto* root = new Canvas;

    auto& glow = root->Add<Rectangle>().Fill(
        LinearGradient{{0, 0}, {0, 1}, {{0, QColor(255, 255, 255, 0)}, {1, QColor(255, 255, 255, 18)}}});
    glow.SetHitTestVisible(false);

    auto& texts = root->Add<StackPanel>().Spacing(2);
    auto& state = texts.Insert(*ActivityVisuals::Text({}, 13, QFont::Medium, Visuals::White(0.6)));
    auto& name = texts.Insert(*ActivityVisuals::Text({}, 16.5, QFont::DemiBold, Visuals::White(1)));

    auto& icon = root->Insert(*ActivityVisuals::Icon(FirstGlyph(service_), 30, Visuals::White(1)));

    const Brush green = ActivityVisuals::Brush(ActivityVisuals::Green, 1);
    auto& ringGrid = root->Add<Grid>().Size(40, 40).HitTestVisible(false);
    auto& ring = ringGrid.Add<ActivityVisuals::ProgressRing>(40, 3.4, ActivityVisuals::Green, TrackOpacity);
    auto& percent = ringGrid.Insert(*ActivityVisuals::Text({}, 16, QFont::Bold, green, true));
    percent.SetHorizontalAlignment(HorizontalAlignment::Center);
    percent.SetTextAlignment(TextAlignment::Center);
    auto& smallIcon = ringGrid.Insert(*ActivityVisuals::Icon(Glyphs::CheckMark, 14, green));

    auto& smallRing = root->Add<ActivityVisuals::ProgressRing>(18, 2.2, ActivityVisuals::Green, TrackOpacity);

    views->Full = root;
    // Both layouts live in this one tree, so a phase change only needs another run, not new views.
    // The captured elements are plain references and must still exist whenever this runs.
    views->Update = [this, root, &glow, &texts, &state, &name, &icon, &ringGrid, &ring, &percent, &smallIcon,
                     &smallRing](const ClosedPill& pill) {
        const auto& current = service_.Current();
        if (!current)
            return;
        const BluetoothDeviceSnapshot& device = *current;
        const bool expanded = service_.Phase() == ActivityPhase::Expanded;
        const ActivityFootprint footprint = Footprint(pill);
        const double rowHeight = pill.RowHeight;
        // The wings stick out on both sides of the pill: a pill of 200 with wings of 50 gives 300,
        // the span that the x positions below are counted in.
        const double width = pill.Width + 2 * footprint.Wing;
        const double middle = rowHeight + CardMiddle;
        const double compactMiddle = (rowHeight + footprint.Below) / 2;

        glow.SetCollapsed(!expanded);
        texts.SetCollapsed(!expanded);
        ringGrid.SetCollapsed(!expanded);
        smallRing.SetCollapsed(expanded);

        glow.Size(width, 66).At(0, rowHeight);
        icon.SetGlyph(GlyphOf(device.Kind));
        if (expanded) {
            icon.SetFontSize(30);
            icon.Size(60, 60).At(14, middle - 30);
        } else {
            icon.SetFontSize(17);
            icon.Size(32, 32).At(1.5, compactMiddle - 16);
        }
        state.SetText(StateText(device));
        name.SetText(device.DisplayName());
        // 84 is kept free at each side, for the icon and for the ring, which starts at width - 68.
        // A width of 300 leaves 132 for the texts; one under 168 would turn negative, hence the
        // floor at 0.
        texts.Width(std::max(0.0, width - 84 - 84)).At(84, middle - 20.5);

        const QColor tint = RingColor(device, settings_.Bluetooth().UseColorCodedBatteryDisplay);
        const double fraction = RingFraction(device);
        for (ActivityVisuals::ProgressRing* each : {&ring, &smallRing}) {
            each->SetTint(tint);
            each->SetFraction(fraction);
        }
        // A disconnected device has no battery to show, whatever was read before.
        const bool known = device.IsConnected() && device.BatteryLevel.has_value();
        const int level = known ? *device.BatteryLevel : 0;
        percent.SetCollapsed(!known);
        // Percentage and symbol share the ring's centre, so exactly one of them is visible: the
        // number when the level is known, else a check mark for connected or a cross for
        // disconnected.
        smallIcon.SetCollapsed(known);
        if (known) {
            percent.SetText(QString::number(level));
            // The three digits of 100 need a smaller font to fit inside the ring.
            percent.SetFontSize(level == 100 ? 13 : 16);
        } else {
            smallIcon.SetGlyph(device.IsConnected() ? Glyphs::CheckMark : Glyphs::Cancel);
        }
        const Brush brush = ActivityVisuals::Brush(tint, 1);
        percent.SetForeground(brush);
        smallIcon.SetForeground(brush);

        // Half of each ring's size is taken off to centre it: 20 of 40 and 9 of 18. That leaves 28
        // free to the right of the large ring and 8.5 beside the small one.
        ringGrid.At(width - 68, middle - 20);
        smallRing.At(width - 26.5, compactMiddle - 9);

        QString accessible = device.DisplayName() + QStringLiteral(", ");
        if (!device.IsConnected())
            accessible += Strings::Get("BluetoothDisconnected");
        else if (known)
            accessible += Format(Strings::Get("BluetoothConnectedBattery"), level);
        else
            accessible += Strings::Get("BluetoothConnected");
        root->SetAccessibleName(accessible);
    };
    return views;
}

} // namespace VorleQuib
