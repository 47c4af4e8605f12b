#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/LiveActivities/LiveActivity.h"
#include "VorleQuib.Ui/Core/Geometry.h"

#include <QColor>

#include <optional>

namespace VorleQuib {

class AgentSessionStore;
class IVorleHost;

/// What the agents' two live activities share: when they show, the room of their wings, the look of an alert
/// kind, the bubble view and opening the workspace.
namespace AgentActivityLayout {

/// Shows the working activity while some session works and the alert while one is presented.
void Sync(AgentSessionStore& store);

double CompactWing(const ClosedPill& pill);
/// The room inside the left and right wing around a 22-wide mark.
Thickness Leading(const ClosedPill& pill);
Thickness Trailing(const ClosedPill& pill);

char32_t Symbol(AgentAlertKind kind);
QColor Tint(AgentAlertKind kind);

std::unique_ptr<LiveActivityCompactView> CompactView(LiveActivity activity);

/// Opens the Agents workspace on the window, asking it to show the session.
void Open(IVorleHost& host, const std::optional<QString>& sessionId);

} // namespace AgentActivityLayout

/// Marks and a spinner in the wings while agents think or work.
class AgentWorkingPresenter final : public ILiveActivityPresenter {
public:
    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool HasCompactView() const override;
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// At most the first three kinds, overlapping, the first on top.
    static Element* StackedMarks(const std::vector<AgentKind>& kinds);
};

/// A fresh alert as a card under the closed shape with Deny, Allow and Open; afterwards its agent and symbol in
/// the wings.
class AgentAlertPresenter final : public ILiveActivityPresenter {
public:
    /// A tap on Allow sooner than this after an alert first showed is dropped.
    static constexpr double AllowGuardMilliseconds = 500;

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill, IVorleHost& host) override;
    LiveActivityContext Describe(const LiveActivityContext& context) override;
    bool CardStandsAlone() const override;
    bool HasCompactView() const override;
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

private:
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill, IVorleHost* host);
};

} // namespace VorleQuib
