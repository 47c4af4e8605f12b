#pragma once

#include "VorleQuib.App/Features/Chat/MessageVoiceRecorder.h"
#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Core/Chat/WhatsAppStore.h"
#include "VorleQuib.Core/Timers/Scheduler.h"

#include <QObject>

#include <map>
#include <memory>
#include <variant>

class QWidget;

namespace VorleQuib {

class MessageAudioPlayer;

enum class ReplyState { Idle, Sending, Sent, Failed };

/// What the card sends: a text (typed, or a reaction), a file, or a recorded voice note.
namespace Outgoing {
struct Text {
    QString Value;
    bool operator==(const Text&) const = default;
};
struct File {
    QString Path;
    bool operator==(const File&) const = default;
};
struct Voice {
    VoiceRecording Recording;
    bool operator==(const Voice&) const = default;
};
} // namespace Outgoing

using OutgoingItem = std::variant<Outgoing::Text, Outgoing::File, Outgoing::Voice>;

/// The state behind the message card: its rows, how long and in which form it shows, the row a reply goes to,
/// and the replies, files and voice notes sent from it. UI thread only.
class MessagesStore : public QObject, public IMessagesInbox {
    Q_OBJECT
public:
    static constexpr Seconds InFrontWait = 2s;
    static constexpr Seconds FoldedTime = 8s;
    static constexpr Seconds AfterSendTime = 1.6s;
    static constexpr Seconds ReadLinger = 4s;
    static constexpr Seconds BusyRetry = 2s;

    struct Services {
        WhatsAppStore& Connection;
        MessageVoiceRecorder& Recorder;
        MessageAudioPlayer& Player;
        IScheduler& Scheduler;
        Clock Now = VorleQuib::Now;
        /// Shows or hides the card's live activity, and lays the live activities out again.
        std::function<void(bool shown)> ShowActivity;
        std::function<void()> Relayout;
        /// Lets the user pick one file, and hands over its path or nothing, once; throws when the picker fails.
        std::function<void(QWidget* owner, std::function<void(std::optional<QString>)> done)> PickFile;
    };

    explicit MessagesStore(Services services);
    ~MessagesStore() override;

    const MessageStack& Stack() const { return stack_; }
    MessageStack& Stack() { return stack_; }
    const QString& Draft() const { return draft_; }
    void SetDraft(const QString& draft);
    bool Folded() const { return folded_; }
    ReplyState State() const { return replyState_; }
    const QString& ErrorText() const { return errorText_; }
    bool ShowsReactions() const { return showsReactions_; }
    bool IsPickingFile() const { return isPickingFile_; }
    bool IsHovered() const { return isHovered_; }
    void SetHovered(bool hovered) { isHovered_ = hovered; }
    bool HasKeyboard() const { return hasKeyboard_; }
    void SetHasKeyboard(bool has) { hasKeyboard_ = has; }

    bool IsBusy() const;
    bool ShowsReplyField() const;
    const WhatsAppStore& Connection() const { return services_.Connection; }
    MessageVoiceRecorder& Recorder() const { return services_.Recorder; }
    MessageAudioPlayer& Player() const { return services_.Player; }
    Instant Now() const { return services_.Now(); }

    void Present(const MessageArrival& arrival, bool force) override;
    void Dismiss() override;
    void ConversationWasRead(const QString& conversationKey) override;
    void MessageWasRead(std::int64_t cardId) override;

    void Expand();
    void Remove(const QString& entryId);
    void Open(const MessageEntry& entry);
    void SendReply();
    void ToggleReactions();
    void ToggleVoiceRecording();
    void SendVoiceRecording();
    void ToggleVoicePause();
    void CancelVoiceRecording();
    void AttachFile(QWidget* owner);
    /// A given target that is gone drops the item; without one the reply target takes it.
    void Send(OutgoingItem item, const QString& summary, std::optional<QString> targetId);
    void ShowSample();

    void Notify();

    /// "voice message, 1:05" for 65 s.
    static QString VoiceSummary(Seconds duration);
    /// The sample card's voice note, written to the temporary folder; nothing when that fails.
    static std::optional<MessageAudio> SampleVoice();

signals:
    void Changed();

private:
    void Show(const MessageArrival& arrival);
    void After(Seconds delay, std::function<void()> action);
    void SchedulePhaseTimer();
    void PhaseStep();
    void RetryPhaseTimer();
    void UpdateTargetLock();
    void RemoveRead(const MessageEntry& entry);
    void Delivered(const QString& targetId, const QString& summary, WhatsAppSendResult result);
    void MediaChanged();
    std::shared_ptr<ScheduledCall> Wait(Seconds delay, std::function<void()> action);

    Services services_;
    MessageStack stack_;
    QString draft_;
    bool folded_ = false;
    ReplyState replyState_ = ReplyState::Idle;
    QString errorText_;
    bool showsReactions_ = false;
    bool isPickingFile_ = false;
    bool isHovered_ = false;
    bool hasKeyboard_ = false;
    std::map<QString, Instant> shownTimes_;
    std::shared_ptr<ScheduledCall> phase_;
    /// Of its own, so that an arrival in the meantime does not leave the card waiting in Sent for good.
    std::shared_ptr<ScheduledCall> afterSend_;
    /// Bumped by Dismiss and by a new sample: the waits of an older sample end quietly.
    std::uint64_t sampleRun_ = 0;
    struct {
        bool Recording = false;
        bool Paused = false;
        bool Playing = false;
        std::optional<QString> Path;
    } media_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace VorleQuib
