/*
 * Answers the overlay's questions about size, hover and keyboard from the store's present state,
 * and builds a card on request. Each card gets callbacks into the presenter, which must therefore
 * outlive it. Through one of them a card reports a window that took the keyboard; the window is
 * remembered until a store change finds the reply field gone, and then it is released.
 */
#include "VorleQuib.App/Features/Chat/MessagePresenter.h"

#include "VorleQuib.App/Features/Chat/MessageCard.h"
#include "VorleQuib.App/Features/Chat/MessageRows.h"
#include "VorleQuib.App/Features/Chat/MessageVisuals.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"

namespace VorleQuib {

namespace {

constexpr double PillRowWing = 35;
constexpr double IslandContent = 22;

} // namespace

MessagePresenter::MessagePresenter(MessagesStore& store, StopCapture stopCapture)
    : store_(store), stopCapture_(std::move(stopCapture))
{
    changed_ = QObject::connect(&store_, &MessagesStore::Changed, &store_, [this] { StoreChanged(); });
}

MessagePresenter::~MessagePresenter()
{
    // The connection's context is the store, so Qt would not cut it when the presenter goes, and
    // its lambda would be left with a dangling `this`.
    QObject::disconnect(changed_);
}

double MessagePresenter::CompactWing(const ClosedPill& pill)
{
    return pill.Island ? IslandActivityLayout::CompactWing(IslandContent, IslandContent) : PillRowWing;
}

bool MessagePresenter::Expanded() const
{
    return !store_.Stack().Entries().empty() && !store_.Folded();
}

ActivityFootprint MessagePresenter::Footprint(const ClosedPill& pill)
{
    const double wing = CompactWing(pill);
    if (!Expanded())
        return {wing, 0};
    return {MessageActivityLayout::ExpandedWingWidth(pill.Width, wing), MessageRows::ExtraHeight(store_)};
}

std::unique_ptr<LiveActivityViews> MessagePresenter::Views(const ClosedPill& pill, IVorleHost* host)
{
    return MessageCard::Create({store_, pill, host, [this](IVorleHost& window) { HoldsKeyboard(window); },
                                [this] { return Expanded(); }});
}

std::unique_ptr<LiveActivityViews> MessagePresenter::CreateViews(const ClosedPill& pill)
{
    return Views(pill, nullptr);
}

std::unique_ptr<LiveActivityViews> MessagePresenter::CreateViews(const ClosedPill& pill, IVorleHost& host)
{
    return Views(pill, &host);
}

bool MessagePresenter::OwnsHover() const
{
    return !store_.Stack().Entries().empty();
}

bool MessagePresenter::ClaimHover()
{
    if (store_.Stack().Entries().empty())
        return false;
    store_.Expand();
    return true;
}

std::unique_ptr<LiveActivityCompactView> MessagePresenter::CreateCompactView(double size)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    view->View = MessageVisuals::AppTile(size);
    view->Refresh = [] {};
    return view;
}

void MessagePresenter::HoldsKeyboard(IVorleHost& host)
{
    for (const Held& held : keyboardHosts_)
        if (held.Host == &host)
            return;
    // For a host that is no QObject the pointer is null from the start. `Guarded` tells that from
    // a QPointer that Qt cleared because the window was destroyed: the first is still released,
    // the second skipped.
    auto* object = dynamic_cast<QObject*>(&host);
    keyboardHosts_.push_back({&host, object, object != nullptr});
}

void MessagePresenter::StoreChanged()
{
    if (store_.ShowsReplyField())
        return;
    // Comes before the windows are released and runs even when none is held, so it must stand
    // being called again and again.
    if (stopCapture_)
        stopCapture_();
    // Released from a copy: giving a window the keyboard back may change the store again.
    const std::vector<Held> held = std::exchange(keyboardHosts_, {});
    for (const Held& window : held)
        if (!window.Guarded || window.Object)
            window.Host->ReleaseKeyboard();
}

} // namespace VorleQuib
