/*
 * Chooses the media session to follow. Dismissed sessions and, on request, browsers are dropped
 * first; the rest is then tried in falling order of preference until one step gives an id. The
 * working lists hold pointers into the caller's sessions, which therefore have to stay unchanged
 * during the call.
 */
#include "VorleQuib.Core/Media/MediaSessionPicker.h"

#include "VorleQuib.Core/Media/MediaTrack.h"

#include <limits>

namespace VorleQuib {

namespace {

// A session without a play time is passed over when needsValue is set, and otherwise ranks below
// those that have one. The comparison is strict, so the earlier of two equal sessions stays. Null
// when no session qualifies.
const MediaSessionState* MostRecent(const std::vector<const MediaSessionState*>& sessions, bool needsValue)
{
    const MediaSessionState* best = nullptr;
    double bestAt = 0;
    for (const MediaSessionState* session : sessions) {
        if (needsValue && !session->LastPlayingAt)
            continue;
        const double at = session->LastPlayingAt.value_or(std::numeric_limits<double>::lowest());
        if (!best || at > bestAt) {
            best = session;
            bestAt = at;
        }
    }
    return best;
}

const MediaSessionState* WithId(const std::vector<const MediaSessionState*>& sessions,
                                const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    for (const MediaSessionState* session : sessions)
        if (session->Id == *id)
            return session;
    return nullptr;
}

} // namespace

std::optional<QString> MediaSessionPicker::Pick(const MediaPickInput& input)
{
    std::vector<const MediaSessionState*> visible;
    for (const MediaSessionState& session : input.Sessions) {
        const auto dismissed = input.Dismissed.constFind(session.Id);
        // The dismissal is tied to the track key it was made for, so the session returns as soon
        // as it shows another key.
        if (dismissed != input.Dismissed.constEnd() && *dismissed == session.TrackKey)
            continue;
        if (input.HideBrowsers && MediaTrack::IsBrowserAppId(session.Id))
            continue;
        visible.push_back(&session);
    }

    std::vector<const MediaSessionState*> playing;
    for (const MediaSessionState* session : visible)
        if (session->IsPlaying)
            playing.push_back(session);

    if (!playing.empty()) {
        if (const MediaSessionState* current = WithId(playing, input.CurrentId))
            return current->Id;
        // Never null here: the list is not empty, and without needsValue the first session always
        // qualifies.
        return MostRecent(playing, false)->Id;
    }
    // Nothing plays from here on. The system's current session wins even if it has no play time or
    // track key.
    if (const MediaSessionState* current = WithId(visible, input.CurrentId))
        return current->Id;
    if (const MediaSessionState* recent = MostRecent(visible, true))
        return recent->Id;
    // Last resort when no visible session has a play time: the first in input order that shows a
    // track.
    for (const MediaSessionState* session : visible)
        if (!session->TrackKey.isEmpty())
            return session->Id;
    return std::nullopt;
}

} // namespace VorleQuib
