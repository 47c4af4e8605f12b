/*
 * Holds the message card's state and moves it through time: arrivals enter through Present and
 * Show, a phase timer folds and then dismisses the card, and replies go out through Send and come
 * back in Delivered. A lock on one row keeps a reply, file or voice note tied to the conversation
 * it was begun for. IsBusy holds back the timer and the removal of the reply target while the user
 * is occupied. Delayed work goes through Wait, which skips it once the store is gone, and state
 * changes are announced through Notify.
 */
#include "VorleQuib.App/Features/Chat/MessagesStore.h"

#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace VorleQuib {

namespace {

// Sending from a sample row is only acted out; this is how long it appears to take.
constexpr Seconds SampleSendDelay = 0.4s;

} // namespace

MessagesStore::MessagesStore(Services services) : services_(std::move(services))
{
    // Both sources report far more often than the card needs, so they share a handler that passes
    // on real changes only.
    connect(&services_.Recorder, &MessageVoiceRecorder::Changed, this, &MessagesStore::MediaChanged);
    connect(&services_.Player, &MessageAudioPlayer::Changed, this, &MessagesStore::MediaChanged);
}

MessagesStore::~MessagesStore()
{
    *alive_ = false;
    // Only these two calls are kept and can be cancelled; other waits rely on the weak pointer in
    // Wait, which expires along with alive_.
    for (const auto& call : {phase_, afterSend_})
        if (call)
            call->Cancel();
}

// The action is dropped if the store no longer exists when the delay ends. Callers that need to
// cancel must keep the returned handle.
std::shared_ptr<ScheduledCall> MessagesStore::Wait(Seconds delay, std::function<void()> action)
{
    return services_.Scheduler.Schedule(delay,
                                        [alive = std::weak_ptr<bool>(alive_), action = std::move(action)] {
                                            if (!alive.expired())
                                                action();
                                        });
}

// The first character locks the current reply target, and emptying the draft releases it if
// nothing else is being composed and the state is Idle.
void MessagesStore::SetDraft(const QString& draft)
{
    if (draft == draft_)
        return;
    draft_ = draft;
    UpdateTargetLock();
    Notify();
}

// While this is true, the phase timer neither folds nor dismisses the card, and a message read
// elsewhere does not take the reply target away. Failed does not count, so a card showing an error
// still times out.
bool MessagesStore::IsBusy() const
{
    return isHovered_ || hasKeyboard_ || !draft_.isEmpty() || replyState_ == ReplyState::Sending ||
           isPickingFile_ || showsReactions_ || services_.Recorder.IsRecording() ||
           services_.Player.IsPlaying();
}

// Unlike IsBusy, this counts a failed send, so the error and the draft stay in view, and leaves
// out playback, which needs no reply field.
bool MessagesStore::ShowsReplyField() const
{
    if (folded_ || !stack_.ReplyTarget() || replyState_ == ReplyState::Sent)
        return false;
    return isHovered_ || hasKeyboard_ || !draft_.isEmpty() || replyState_ == ReplyState::Sending ||
           replyState_ == ReplyState::Failed || showsReactions_ || isPickingFile_ ||
           services_.Recorder.IsRecording();
}

void MessagesStore::Notify()
{
    emit Changed();
    if (services_.Relayout)
        services_.Relayout();
}

// The recorder emits Changed with every 100 ms tick. Comparing with the last known values keeps
// those ticks from laying everything out again ten times a second.
void MessagesStore::MediaChanged()
{
    const bool recording = services_.Recorder.IsRecording();
    const bool paused = services_.Recorder.IsPaused();
    const bool playing = services_.Player.IsPlaying();
    const std::optional<QString> path = services_.Player.CurrentPath();
    if (recording == media_.Recording && paused == media_.Paused && playing == media_.Playing &&
        path == media_.Path)
        return;
    media_ = {recording, paused, playing, path};
    Notify();
}

// With force, the settings and the wait are skipped, which the sample relies on. Otherwise a
// message arriving while WhatsApp is in front is held for 2 s and dropped if it was read there in
// the meantime.
void MessagesStore::Present(const MessageArrival& arrival, bool force)
{
    if (!force) {
        const WhatsAppSettings settings = services_.Connection.Settings();
        if (!settings.Enabled)
            return;
        if (settings.QuietWhileWhatsAppActive && services_.Connection.IsInFront()) {
            Wait(InFrontWait, [this, arrival] {
                if (services_.Connection.WasRead(arrival.Message.Id)) {
                    Log::Info("messages: not shown, read in WhatsApp");
                    return;
                }
                Show(arrival);
            });
            return;
        }
    }
    Show(arrival);
}

void MessagesStore::Show(const MessageArrival& arrival)
{
    // Has to be read before Insert, since afterwards the stack is no longer empty.
    const bool wasEmpty = stack_.Entries().empty();
    if (!stack_.Insert(arrival))
        return;
    // Keyed by conversation, which is also the row's id in later lookups, so a further message in
    // the same conversation starts the ReadLinger period anew.
    shownTimes_[arrival.Message.ConversationKey()] = services_.Now();
    Log::Info("messages: shown ({0} rows)", int(stack_.Entries().size()));
    const MessagePresentation presentation = services_.Connection.CardSettings().Presentation;
    // The first row decides the form: folded for Compact, open for anything else. Later rows open
    // a folded card only in the Card presentation; in Compact it stays as the user left it.
    if (wasEmpty)
        folded_ = presentation == MessagePresentation::Compact;
    else if (presentation == MessagePresentation::Card)
        folded_ = false;
    if (replyState_ == ReplyState::Failed)
        replyState_ = ReplyState::Idle;
    if (services_.ShowActivity)
        services_.ShowActivity(true);
    SchedulePhaseTimer();
    Notify();
}

// There is a single phase timer, so scheduling a new step replaces the pending one.
void MessagesStore::After(Seconds delay, std::function<void()> action)
{
    if (phase_)
        phase_->Cancel();
    phase_ = Wait(delay, std::move(action));
}

void MessagesStore::SchedulePhaseTimer()
{
    const MessagesSettings settings = services_.Connection.CardSettings();
    // FoldedTime applies only to a card that was open before it folded. In Compact the folded form
    // is the main one and gets the full card duration.
    const Seconds delay =
        folded_ && settings.Presentation == MessagePresentation::Card ? FoldedTime : settings.CardDuration();
    After(delay, [this] { PhaseStep(); });
}

// An open card folds first and is dismissed at the next step. In the Card presentation that means
// the card duration open, then 8 s folded, then gone, provided nobody is busy with it.
void MessagesStore::PhaseStep()
{
    if (stack_.Entries().empty())
        return;
    if (IsBusy()) {
        RetryPhaseTimer();
        return;
    }
    if (folded_) {
        Log::Info("messages: folded form timed out");
        Dismiss();
        return;
    }
    folded_ = true;
    showsReactions_ = false;
    SchedulePhaseTimer();
    Notify();
}

// Checks every 2 s until the user is done, then starts a full period instead of taking the step at
// once, so the card does not vanish right after the pointer leaves.
void MessagesStore::RetryPhaseTimer()
{
    After(BusyRetry, [this] {
        if (stack_.Entries().empty())
            return;
        if (IsBusy())
            RetryPhaseTimer();
        else
            SchedulePhaseTimer();
    });
}

void MessagesStore::Expand()
{
    if (stack_.Entries().empty() || !folded_)
        return;
    folded_ = false;
    SchedulePhaseTimer();
    Notify();
}

// Composing locks the reply target once and keeps that row until it ends. The lock is released
// here only in Idle: after a failure it stays for another attempt, and after a success the
// afterSend_ call releases it.
void MessagesStore::UpdateTargetLock()
{
    const bool composing = !draft_.isEmpty() || showsReactions_ || isPickingFile_ ||
                           replyState_ == ReplyState::Sending || services_.Recorder.IsRecording();
    if (composing) {
        if (!stack_.LockedId())
            if (const MessageEntry* target = stack_.ReplyTarget())
                stack_.SetLockedId(target->Id);
    } else if (replyState_ == ReplyState::Idle) {
        stack_.SetLockedId(std::nullopt);
    }
}

// Resets the card completely. isPickingFile_ is left alone because the picker is still open and
// its callback clears the flag. A reply still under way is settled by Delivered, which finds its
// row gone.
void MessagesStore::Dismiss()
{
    services_.Recorder.Cancel();
    services_.Player.Stop();
    // A leftover afterSend_ would otherwise clear the draft and the lock of the next card.
    for (auto* call : {&phase_, &afterSend_})
        if (*call) {
            (*call)->Cancel();
            call->reset();
        }
    ++sampleRun_;
    const bool hadRows = !stack_.Entries().empty();
    stack_.Clear();
    shownTimes_.clear();
    draft_.clear();
    replyState_ = ReplyState::Idle;
    showsReactions_ = false;
    isHovered_ = false;
    hasKeyboard_ = false;
    if (services_.ShowActivity)
        services_.ShowActivity(false);
    // Without rows nothing visible has changed, as when ShowSample clears an already empty card.
    if (hadRows)
        Notify();
}

void MessagesStore::Remove(const QString& entryId)
{
    const MessageEntry* entry = stack_.Find(entryId);
    if (!entry)
        return;
    // The last row takes the whole card with it, so timers, draft and live activity are reset as
    // well.
    if (stack_.Entries().size() == 1) {
        Dismiss();
        return;
    }
    // A recording belongs to the locked row and has no recipient once that row goes.
    if (stack_.LockedId() == entryId)
        services_.Recorder.Cancel();
    if (entry->Message.Audio && services_.Player.CurrentPath() == entry->Message.Audio->Path)
        services_.Player.Stop();
    stack_.Remove(entryId);
    shownTimes_.erase(entryId);
    Notify();
}

// The row being replied to stays while the user is busy; any other row leaves even then.
void MessagesStore::ConversationWasRead(const QString& conversationKey)
{
    const MessageEntry* entry = stack_.Find(conversationKey);
    const MessageEntry* target = stack_.ReplyTarget();
    if (entry && !(entry == target && IsBusy()))
        RemoveRead(*entry);
}

void MessagesStore::MessageWasRead(std::int64_t cardId)
{
    const MessageEntry* entry = stack_.EntryWithNewest(cardId);
    const MessageEntry* target = stack_.ReplyTarget();
    if (entry && !(entry == target && IsBusy()))
        RemoveRead(*entry);
}

void MessagesStore::RemoveRead(const MessageEntry& entry)
{
    // A row leaves no sooner than 4 s after it was shown: read 1.5 s after appearing, it stays
    // another 2.5 s. Without a recorded time, remaining is zero and the row goes at once.
    Seconds remaining{};
    if (const auto shown = shownTimes_.find(entry.Id); shown != shownTimes_.end())
        remaining = std::chrono::duration_cast<Seconds>(shown->second + ToTicks(ReadLinger) - services_.Now());
    Log::Info("messages: read elsewhere, leaving in {0} s",
              QString::number(std::max(0.0, remaining.count()), 'f', 1));
    if (remaining <= 0s) {
        Remove(entry.Id);
        return;
    }
    // The row is looked up again by id because the stack may have changed during the wait. It
    // stays if it now holds a newer message, or if the user has begun a reply to it.
    Wait(remaining, [this, id = entry.Id, messageId = entry.Message.WhatsApp.MessageId] {
        const MessageEntry* found = stack_.Find(id);
        if (!found || found->Message.WhatsApp.MessageId != messageId)
            return;
        if (found == stack_.ReplyTarget() && IsBusy())
            return;
        Remove(id);
    });
}

void MessagesStore::Open(const MessageEntry& entry)
{
    if (entry.Message.IsSample())
        return;
    // Open comes before Dismiss, which clears the stack that entry may refer into.
    services_.Connection.Open(entry.Message);
    Dismiss();
}

// The draft is kept while sending, so a failed reply can be sent again; it is cleared once the
// sent state has been shown.
void MessagesStore::SendReply()
{
    const QString text = draft_.trimmed();
    if (text.isEmpty())
        return;
    Send(Outgoing::Text{text}, text, std::nullopt);
}

void MessagesStore::ToggleReactions()
{
    showsReactions_ = !showsReactions_;
    UpdateTargetLock();
    Notify();
}

// One item is sent at a time. The store is responsible for the file of a voice note, so it deletes
// it both when the note is dropped here and when the send is over, whatever the result.
void MessagesStore::Send(OutgoingItem item, const QString& summary, std::optional<QString> targetId)
{
    const MessageEntry* target = targetId ? stack_.Find(*targetId) : stack_.ReplyTarget();
    if (!target || replyState_ == ReplyState::Sending) {
        if (const auto* voice = std::get_if<Outgoing::Voice>(&item))
            MessageVoiceRecorder::Delete(voice->Recording);
        return;
    }
    // Copies, since the row behind target may change or go while the send is under way.
    const QString id = target->Id;
    const IncomingMessage message = target->Message;
    stack_.SetLockedId(id);
    replyState_ = ReplyState::Sending;
    Notify();

    const std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive, id, summary, item](WhatsAppSendResult result) {
        if (alive.expired())
            return;
        if (const auto* voice = std::get_if<Outgoing::Voice>(&item))
            MessageVoiceRecorder::Delete(voice->Recording);
        Delivered(id, summary, result);
    };
    if (message.IsSample()) {
        Wait(SampleSendDelay, [done] { done(WhatsAppSendResult::Sent); });
        return;
    }
    if (const auto* text = std::get_if<Outgoing::Text>(&item)) {
        services_.Connection.Send(text->Value, message, done);
    } else if (const auto* file = std::get_if<Outgoing::File>(&item)) {
        services_.Connection.SendFile(file->Path, message, done);
    } else if (const auto* voice = std::get_if<Outgoing::Voice>(&item)) {
        // Whole seconds, at least one: 0.5 s becomes 1 and 65.4 s becomes 65.
        const int seconds = std::max(1, int(std::lround(voice->Recording.Duration.count())));
        services_.Connection.SendVoice(voice->Recording.Path, voice->Recording.Levels, seconds, message, done);
    }
}

void MessagesStore::Delivered(const QString& targetId, const QString& summary, WhatsAppSendResult result)
{
    // The row was removed during the send, so there is nowhere to show a result and the card just
    // returns to Idle.
    if (!stack_.Find(targetId)) {
        replyState_ = ReplyState::Idle;
        stack_.SetLockedId(std::nullopt);
    } else if (result != WhatsAppSendResult::Sent) {
        errorText_ = Strings::Get(result == WhatsAppSendResult::Offline ? "MessagesWhatsAppOffline"
                                                                        : "MessagesCouldNotSend");
        replyState_ = ReplyState::Failed;
        // Gives the error a full period on screen instead of what was left of the old one.
        SchedulePhaseTimer();
    } else {
        stack_.Update(targetId, [&](MessageEntry entry) {
            entry.SentReply = summary;
            return entry;
        });
        hasKeyboard_ = false;
        showsReactions_ = false;
        replyState_ = ReplyState::Sent;
        if (afterSend_)
            afterSend_->Cancel();
        // Shows the sent reply for 1.6 s before the row goes.
        afterSend_ = Wait(AfterSendTime, [this, targetId] {
            // Released first because Remove may end in Dismiss, which would otherwise cancel the
            // very call that is running.
            afterSend_.reset();
            draft_.clear();
            replyState_ = ReplyState::Idle;
            stack_.SetLockedId(std::nullopt);
            // Remove only a row that still carries the sent reply; one without it has something
            // else to show and stays.
            if (const MessageEntry* entry = stack_.Find(targetId); entry && entry->SentReply)
                Remove(targetId);
            if (!stack_.Entries().empty())
                SchedulePhaseTimer();
            Notify();
        });
    }
    Notify();
}

// The first press starts a recording and the second sends it.
void MessagesStore::ToggleVoiceRecording()
{
    MessageVoiceRecorder& recorder = services_.Recorder;
    if (recorder.IsRecording()) {
        SendVoiceRecording();
        return;
    }
    const MessageEntry* target = stack_.ReplyTarget();
    if (replyState_ == ReplyState::Sending || !target)
        return;
    // Locked before Start, because a successful Start emits Changed and so notifies listeners
    // before it returns.
    stack_.SetLockedId(target->Id);
    if (replyState_ == ReplyState::Failed)
        replyState_ = ReplyState::Idle;
    recorder.LimitReached = [this] { SendVoiceRecording(); };
    const RecordingStart started = recorder.Start();
    if (started == RecordingStart::Started) {
        showsReactions_ = false;
    } else {
        stack_.SetLockedId(std::nullopt);
        errorText_ = Strings::Get(started == RecordingStart::Denied ? "MessagesMicrophoneDenied"
                                                                    : "MessagesCouldNotRecord");
        replyState_ = ReplyState::Failed;
    }
    Notify();
}

// Also run by the recorder when the length limit is reached. The recipient is settled before
// Finish, so encoding time cannot change it; if that row is gone afterwards, Send deletes the
// note.
void MessagesStore::SendVoiceRecording()
{
    std::optional<QString> id = stack_.LockedId();
    if (!id)
        if (const MessageEntry* target = stack_.ReplyTarget())
            id = target->Id;
    if (!id)
        return;
    services_.Recorder.Finish(
        [this, alive = std::weak_ptr<bool>(alive_), id](std::optional<VoiceRecording> recording) {
            if (alive.expired())
                return;
            if (recording) {
                const QString summary = VoiceSummary(recording->Duration);
                Send(Outgoing::Voice{*recording}, summary, id);
            } else {
                // Too short or not encoded: nothing is sent, and the row is free again.
                stack_.SetLockedId(std::nullopt);
                Notify();
            }
        });
}

void MessagesStore::ToggleVoicePause()
{
    services_.Recorder.TogglePause();
}

void MessagesStore::CancelVoiceRecording()
{
    services_.Recorder.Cancel();
    // In any other state the lock belongs to a reply being sent, just sent or failed, and has to
    // stay.
    if (replyState_ == ReplyState::Idle)
        stack_.SetLockedId(std::nullopt);
    Notify();
}

void MessagesStore::AttachFile(QWidget* owner)
{
    const MessageEntry* target = stack_.ReplyTarget();
    if (!target || isPickingFile_)
        return;
    // The id is kept from the moment the picker opens, so the file goes to that conversation
    // however long the choice takes, or nowhere if its row has left.
    const QString id = target->Id;
    isPickingFile_ = true;
    UpdateTargetLock();
    Notify();
    const auto picked = [this, id, alive = std::weak_ptr<bool>(alive_)](std::optional<QString> path) {
        if (alive.expired())
            return;
        isPickingFile_ = false;
        UpdateTargetLock();
        Notify();
        if (path)
            Send(Outgoing::File{*path}, QFileInfo(*path).fileName(), id);
    };
    try {
        services_.PickFile(owner, picked);
    } catch (const std::exception& error) {
        Log::Info("messages: file picker failed: " + TypeName(typeid(error)));
        // Takes the same path as a cancelled choice; otherwise isPickingFile_ would stay set, keep
        // the card busy and block the next picker.
        picked(std::nullopt);
    }
}

QString MessagesStore::VoiceSummary(Seconds duration)
{
    return Strings::Format("MessagesVoiceMessageLength", MessageActivityLayout::Clock(duration));
}

std::optional<MessageAudio> MessagesStore::SampleVoice()
{
    constexpr int Rate = 22'050;
    constexpr double Pi = std::numbers::pi;
    // Rises over the first 0.15 s and falls over the last 0.3 s, with two slow waves between that
    // imitate the rhythm of speech. The floor of 0.08 keeps the pauses faintly audible.
    const auto loudness = [](double t) {
        return std::min(1.0, (4 - t) / 0.3) * std::min(1.0, t / 0.15) *
               std::max(0.08, 0.5 + 0.5 * std::sin(2 * Pi * 2.6 * t) * std::sin(2 * Pi * 0.45 * t + 0.6));
    };
    // Four seconds at 22,050 samples a second.
    std::vector<float> samples(88'200);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / Rate;
        samples[i] =
            float(0.22 * loudness(t) * (std::sin(2 * Pi * 196 * t) + 0.4 * std::sin(2 * Pi * 392 * t)));
    }
    try {
        const QString path = QDir::tempPath() + "/VorleQuib-sample-voice.wav";
        MessageAudioPlayer::WriteWav(path, samples, Rate);
        std::vector<int> levels(64);
        // Sixteen levels a second, 64 over the 4 s, from the same curve as the sound, so the drawn
        // bars match what is heard.
        for (int i = 0; i < 64; ++i)
            levels[std::size_t(i)] = int(loudness(i / 16.0) * 100);
        return MessageAudio{path, 4s, levels};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void MessagesStore::ShowSample()
{
    Dismiss();
    // Neither wait is kept for cancelling. Each compares its run with sampleRun_ instead, so
    // dismissing the card or starting another sample ends this one.
    const std::uint64_t run = ++sampleRun_;
    const MessageSender ysolde{"Ysolde", std::nullopt};
    const MessageSender teodor{"Teodor", std::nullopt};
    const auto message = [this](std::int64_t id, const QString& chat, const QString& text) {
        IncomingMessage m;
        m.Id = id;
        m.Text = text;
        m.Date = services_.Now();
        m.WhatsApp = {chat, chat, QString::number(id)};
        return m;
    };
    IncomingMessage photo = message(-1, "sample-ysolde", QString());
    photo.ImagePath = QStringLiteral("sample:photo");
    Present({photo, ysolde, 1}, true);
    // The text follows the photo after 2.2 s in the same conversation, and the second conversation
    // starts 2.4 s later, at 4.6 s.
    Wait(2.2s, [this, run, message, ysolde, teodor] {
        if (run != sampleRun_)
            return;
        Present({message(-2, "sample-ysolde", Strings::Get("MessagesSampleText")), ysolde, 2}, true);
        Wait(2.4s, [this, run, message, teodor] {
            if (run != sampleRun_)
                return;
            const auto audio = SampleVoice();
            // If the sound could not be written, the row becomes a plain text message instead of a
            // voice note without audio.
            IncomingMessage voice = message(
                -3, "sample-teodor", Strings::Get(audio ? "MessagesVoiceMessage" : "MessagesSampleReview"));
            voice.Audio = audio;
            Present({voice, teodor, 1}, true);
        });
    });
}

} // namespace VorleQuib
