#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace VorleQuib {

class MessagesStore;

/// The message activity in the closed overlay: folded wings, or the card with its reply field. It keeps no
/// message state of its own: every answer comes from the messages store, and every view it hands out is a new
/// card. UI thread only.
class MessagePresenter : public ILiveActivityPresenter {
public:
    /// Stops keyboard capture; the chat feature's is the system's.
    using StopCapture = std::function<void()>;

    MessagePresenter(MessagesStore& store, StopCapture stopCapture);
    ~MessagePresenter() override;

    /// The folded wing: 35 on the pill row, the island's wing for 22 px content there.
    static double CompactWing(const ClosedPill& pill);
    /// Messages are there and not folded: only then does the card show and take typing.
    bool Expanded() const;

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill, IVorleHost& host) override;
    bool CardStandsAlone() const override { return Expanded(); }
    bool WantsKeyboard() const override { return Expanded(); }
    bool OwnsHover() const override;
    bool ClaimHover() override;
    bool HasCompactView() const override { return OwnsHover(); }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// A card gave its window the keyboard; the window gets it back when the reply field goes.
    void HoldsKeyboard(IVorleHost& host);
    std::size_t KeyboardHostCount() const { return keyboardHosts_.size(); }

private:
    std::unique_ptr<LiveActivityViews> Views(const ClosedPill& pill, IVorleHost* host);
    void StoreChanged();

    struct Held {
        IVorleHost* Host;
        /// The window as an object, where it is one, so that a window that went is not called.
        QPointer<QObject> Object;
        bool Guarded;
    };

    MessagesStore& store_;
    StopCapture stopCapture_;
    std::vector<Held> keyboardHosts_;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
