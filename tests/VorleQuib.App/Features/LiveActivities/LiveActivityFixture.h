/*
 * Provides the stage for the live-activity tests: a presenter and an indicator view that answer
 * from plain fields, and a base fixture with a hub, windows and a live tree. Present hands a
 * presenter to the hub and returns a reference through which the test alters its answers. Layer
 * then builds a layer for a window and lays it out. A changed answer reaches a layer's layout only
 * when the presenter is asked again, for instance after Invalidate.
 */
#pragma once

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityLayer.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/SignalCount.h"
#include "support/StageOverlays.h"

#include <list>
#include <stdexcept>

namespace VorleQuib::Testing {

/// A presenter whose answers the test sets; its views are plain borders, counted as they are made.
class StagePresenter final : public ILiveActivityPresenter {
public:
    // Wing width first, then card height: {50, 40} asks for 50 on each side of the shape and 40
    // below it.
    ActivityFootprint Size{40, 0};
    bool Compact = false;
    bool Alone = false;
    bool Keyboard = false;
    bool Hover = false;
    // When empty, ClaimHover gives the same answer as OwnsHover; a value lets the two differ.
    std::optional<bool> Claim;
    /// Footprint throws.
    bool Throws = false;
    bool ViewsThrow = false;
    std::function<LiveActivityContext(LiveActivityContext)> Describes;
    // Runs last in CreateViews, so it can add handlers or take away the borders made there.
    std::function<void(LiveActivityViews&)> Fill;
    int Made = 0;
    int CompactMade = 0;
    std::vector<ClosedPill> Updates;
    // Not owned. It points at views the caller holds and is valid only until those are dropped.
    LiveActivityViews* Last = nullptr;

    ActivityFootprint Footprint(const ClosedPill&) override
    {
        if (Throws)
            throw std::runtime_error("no room");
        return Size;
    }
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill&) override
    {
        // Counted before the throw, so a failed attempt shows in Made too.
        ++Made;
        if (ViewsThrow)
            throw std::runtime_error("no views");
        auto views = std::make_unique<LiveActivityViews>();
        views->LeftWing = new Border;
        views->RightWing = new Border;
        views->Card = new Border;
        // The function captures this presenter, which therefore has to outlive the last update of
        // its views.
        views->Update = [this](const ClosedPill& pill) { Updates.push_back(pill); };
        if (Fill)
            Fill(*views);
        Last = views.get();
        return views;
    }
    LiveActivityContext Describe(const LiveActivityContext& context) override
    {
        return Describes ? Describes(context) : context;
    }
    bool CardStandsAlone() const override { return Alone; }
    bool WantsKeyboard() const override { return Keyboard; }
    bool OwnsHover() const override { return Hover; }
    bool ClaimHover() override { return Claim ? *Claim : OwnsHover(); }
    bool HasCompactView() const override { return Compact; }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override
    {
        ++CompactMade;
        auto view = std::make_unique<LiveActivityCompactView>();
        view->View = new Border;
        view->View->SetWidth(size);
        CompactSize = size;
        return view;
    }
    // The size last asked for, which shows how the layer's style scales the compact view.
    double CompactSize = 0;
};

/// A stand-in for the indicator's view: it reports a fixed footprint and counts its updates.
class StageHudView final : public IHudView {
public:
    explicit StageHudView(HudIndicatorStyle style) : Style(style) {}
    ActivityFootprint Footprint(HudKind, const ClosedPill& pill) override
    {
        // In the classic style the row and the card together are 95 high: a row of 32 leaves a
        // card of 63.
        return Style == HudIndicatorStyle::Classic ? ActivityFootprint{69.5, 95 - pill.RowHeight}
                                                   : ActivityFootprint{84, 0};
    }
    void Update(const HudIndicator& indicator, const ClosedPill&, bool, bool pulse) override
    {
        Shown = indicator;
        // A call counts either as a pulse or as an update, never as both.
        ++(pulse ? Pulses : Updates);
    }
    HudIndicatorStyle Style;
    std::optional<HudIndicator> Shown;
    int Updates = 0;
    int Pulses = 0;
};

/// A hub of the test's own with layers in a live tree.
class LiveActivityTest : public ::testing::Test {
protected:
    /// Registers a stage presenter and returns it.
    StagePresenter& Present(LiveActivity activity)
    {
        // The reference is taken before the move and stays good because the object itself does not
        // move; it lasts as long as the hub keeps the presenter.
        auto presenter = std::make_unique<StagePresenter>();
        StagePresenter& own = *presenter;
        center_.Register(activity, std::move(presenter));
        return own;
    }

    // The layer joins the tree before it is arranged, and the room's layout pass comes last so
    // that positions can be read at once.
    LiveActivityLayer& Layer(IVorleHost& host, double width = 185, double height = 32)
    {
        LiveActivityLayer* layer = center_.CreateLayer(host);
        room_.Root->Insert(*layer);
        layer->Arrange(width, height);
        room_.Layout();
        return *layer;
    }

    /// A window on a display of those bounds that outlives the layers of the test.
    IVorleHost& Window(PixelRect bounds = {0, 0, 1920, 1080})
    {
        return hosts_.emplace_back(Desktop::Monitor{.DeviceName = "Display", .Bounds = bounds});
    }

    void UseStageHud()
    {
        center_.SetHudViewFactory([](HudIndicatorStyle style) { return new StageHudView(style); });
    }

    // Members are destroyed in reverse order: the room first, then the windows, then the hub.
    // Whatever the room takes down can still reach its window and the hub.
    LiveActivityCenter center_;
    // A list keeps its elements in place, so references from earlier Window calls survive later
    // ones.
    std::list<StageWindow> hosts_;
    Room room_{{1200, 400}};
};

} // namespace VorleQuib::Testing
