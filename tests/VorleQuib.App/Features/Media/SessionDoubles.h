/*
 * Stands in for the system's media sessions: the manager hands out a list that the test sets, and
 * each session answers from public fields that the test fills. Answers to ReadProperties and Send
 * come on a later turn of the event loop, so callers meet them asynchronously. Data is put in
 * place before the signal that announces it.
 */
#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include <QTimer>

#include <memory>
#include <vector>

namespace VorleQuib::Testing {

/// A player as the system's session list shows it; the test says what it plays.
class FakeSession final : public MediaSession {
public:
    explicit FakeSession(QString appId) : appId_(std::move(appId)) {}

    QString AppId() const override { return appId_; }
    void ReadProperties(std::function<void(std::optional<MediaProperties>, QString)> done) override
    {
        // Properties is read when the timer fires, so a change made after the call is what the
        // caller gets. With the session as context, the answer is dropped if the session is
        // destroyed first.
        QTimer::singleShot(0, this, [this, done] { done(Properties, {}); });
    }
    std::optional<MediaPlaybackInfo> PlaybackInfo() const override { return Info; }
    MediaTimeline Timeline() const override { return {0s, 200s, 10s, Now()}; }
    void Send(const MediaCommand& command, std::function<void(QString)> done) override
    {
        // Recorded at once and always answered without an error. Info stays as it is, so the
        // player goes on reporting its old state.
        Sent.push_back(command.What);
        QTimer::singleShot(0, this, [done] { done({}); });
    }

    void Play(const QString& title, bool playing = true)
    {
        // Title and status are both set before either signal, since a listener may read them while
        // it is being called.
        Properties.Title = title;
        Info.Status = playing ? MediaPlaybackStatus::Playing : MediaPlaybackStatus::Paused;
        emit PropertiesChanged();
        emit PlaybackChanged();
    }

    MediaProperties Properties;
    MediaPlaybackInfo Info{.Status = MediaPlaybackStatus::Paused, .CanChangePosition = true};
    std::vector<MediaCommand::Kind> Sent;

private:
    QString appId_;
};

class FakeManager final : public MediaSessionManager {
public:
    std::vector<std::shared_ptr<MediaSession>> Sessions() override { return List; }
    std::optional<QString> CurrentAppId() override { return std::nullopt; }
    void OpenApp(MediaSession& session) override { throw Error("cannot open " + session.AppId() + " here"); }

    void Set(std::vector<std::shared_ptr<MediaSession>> sessions)
    {
        List = std::move(sessions);
        emit SessionsChanged();
    }

    std::vector<std::shared_ptr<MediaSession>> List;
};

} // namespace VorleQuib::Testing
