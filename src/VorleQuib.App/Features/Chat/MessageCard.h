#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

class Border;
class Element;
class Ellipse;
class FontIcon;
class Grid;
class MessagesStore;
class ReplyKeyboard;
class SendButton;
class StackPanel;
class TextBlock;
class TextBox;
class Waveform;

/// The message activity's views: the folded wings (the chat tile and the message glyph) and the card under the
/// pill row with a row for each conversation and the reply area. The card changes only what it shows, never its
/// structure, and rebuilds its rows only when what they show changed. It lives as long as its card element.
/// UI thread only.
class MessageCard : public QObject {
public:
    struct Setup {
        MessagesStore& Store;
        ClosedPill Pill;
        /// The window the views are for; without one the card never takes the keyboard.
        IVorleHost* Host = nullptr;
        /// The window took the keyboard and must give it back when the reply field goes.
        std::function<void(IVorleHost&)> TookKeyboard;
        /// Whether the card shows, rather than its wings: messages are there and not folded.
        std::function<bool()> Expanded;
    };

    /// Builds the views, which the caller hands on to the layer; the card belongs to its card element.
    static std::unique_ptr<LiveActivityViews> Create(Setup setup);

    /// The paddings of the wings: on the island each 22 px content sits 7.18 px from the outer edge.
    static Thickness Leading(const ClosedPill& pill);
    static Thickness Trailing(const ClosedPill& pill);

    void Update();

    Grid& Root() const { return *root_; }
    Element& LeftWing() const { return *leftWing_; }
    Element& RightWing() const { return *rightWing_; }
    StackPanel& Rows() const { return *rows_; }
    Element& ReplyRow() const { return *replyRow_; }
    Element& RecordingRow() const { return *recordingRow_; }
    Element& ReactionRow() const { return *reactionRow_; }
    Element& BlockedRow() const { return *blockedRow_; }
    TextBox& Box() const { return *box_; }
    SendButton& Send() const { return *send_; }
    SendButton& SendVoice() const { return *sendVoice_; }
    FontIcon& PauseIcon() const { return *pauseIcon_; }
    Ellipse& RecordingDot() const { return *recordingDot_; }
    TextBlock& RecordingTime() const { return *recordingTime_; }
    ReplyKeyboard& Keyboard() const { return *keyboard_; }
    const QString& RowsKey() const { return rowsKey_; }

    bool HasText() const;
    bool OffersVoice() const;

    /// The reply area in line with the store: which row shows, the placeholder, the draft and the buttons.
    void UpdateReply();
    /// Everything that moves with time: ages, voice-note progress, the recording's time, meter and dot.
    void Tick();

    ~MessageCard() override;

private:
    explicit MessageCard(Setup setup);

    void BuildWings(const ClosedPill& pill);
    Element* BuildReplyRow();
    Element* BuildRecordingRow();
    Element* BuildBlockedRow();
    void WireBox();
    void WireRoot();
    void RebuildRowsIfNeeded();
    Element* Row(const MessageEntry& entry);
    Element* Header(const MessageEntry& entry);
    TextBlock* Line(const QString& text, Brush brush);
    void Loaded();
    void Unloaded();

    MessagesStore& store_;
    Setup setup_;
    Grid* leftWing_ = nullptr;
    Grid* rightWing_ = nullptr;
    Grid* root_ = nullptr;
    StackPanel* rows_ = nullptr;
    Grid* replyArea_ = nullptr;
    Element* replyRow_ = nullptr;
    Element* recordingRow_ = nullptr;
    Element* reactionRow_ = nullptr;
    Element* blockedRow_ = nullptr;
    Border* boxFrame_ = nullptr;
    TextBox* box_ = nullptr;
    std::unique_ptr<SendButton> send_;
    std::unique_ptr<SendButton> sendVoice_;
    FontIcon* pauseIcon_ = nullptr;
    Ellipse* recordingDot_ = nullptr;
    TextBlock* recordingTime_ = nullptr;
    Waveform* recordingWave_ = nullptr;
    ReplyKeyboard* keyboard_ = nullptr;
    std::vector<std::function<void()>> tickActions_;
    QTimer ticker_;
    QString rowsKey_;
    bool settingText_ = false;
    std::vector<QMetaObject::Connection> media_;
};

} // namespace VorleQuib
