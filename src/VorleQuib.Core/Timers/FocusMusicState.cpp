/*
 * Folds the page's JSON messages into a small value: After copies the current state, changes the
 * copy as the message's type asks and returns it, so the caller has to keep the result. Numbers
 * pass through one tolerant reader, and the comparison lets a caller tell whether a message
 * changed anything.
 */
#include "VorleQuib.Core/Timers/FocusMusicState.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Timers/YouTubePlaybackSource.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

// A missing, non-numeric or non-finite value reads as 0, so a message cannot bring NaN or infinity
// into the state.
double Number(const Json& message, std::string_view name)
{
    const Json* value = message.Find(name);
    if (!value || !value->IsNumber())
        return 0;
    const std::optional<double> number = value->AsDouble();
    return number && std::isfinite(*number) ? *number : 0;
}

bool SameDouble(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

double FocusMusicState::Progress() const
{
    // Written as a negation so that a NaN duration also gives 0. With 30 of 120 seconds played the
    // result is 0.25, and a position past the end is held at 1.
    if (!(Duration > 0))
        return 0;
    return std::clamp(CurrentTime / Duration, 0.0, 1.0);
}

FocusMusicState FocusMusicState::After(const QString& message) const
{
    const std::optional<Json> parsed = Json::TryParse(message.toStdString());
    if (!parsed || !parsed->IsObject())
        return *this;
    const Json* type = parsed->Find("type");
    if (!type || !type->IsString())
        return *this;
    const std::string_view kind = *type->AsString();
    FocusMusicState next = *this;
    if (kind == "ready") {
        next.IsReady = true;
        next.HasError = false;
    } else if (kind == "error") {
        next.IsReady = false;
        next.IsPlaying = false;
        next.HasError = true;
    } else if (kind == "state") {
        // A state report replaces the numbers as a whole: a field it leaves out falls back to 0.
        // The video id differs, since the last accepted one stays when the report has none or an
        // invalid one.
        next.IsReady = true;
        next.HasError = false;
        next.IsPlaying = Number(*parsed, "state") == 1;
        next.CurrentTime = Number(*parsed, "currentTime");
        next.Duration = Number(*parsed, "duration");
        next.PlaylistIndex = Saturate<std::int32_t>(Number(*parsed, "playlistIndex"));
        next.PlaylistCount = Saturate<std::int32_t>(Number(*parsed, "playlistCount"));
        // The id goes into the thumbnail's address, so the page's word is taken only in the service's own form.
        if (const Json* video = parsed->Find("videoID"); video && video->IsString())
            if (const auto id = YouTubePlaybackSource::ValidIdentifier(
                    QString::fromStdString(std::string(*video->AsString()))))
                next.VideoId = id;
    }
    return next;
}

bool FocusMusicState::operator==(const FocusMusicState& other) const
{
    return IsReady == other.IsReady && IsPlaying == other.IsPlaying && HasError == other.HasError &&
           SameDouble(CurrentTime, other.CurrentTime) && SameDouble(Duration, other.Duration) &&
           VideoId == other.VideoId && PlaylistIndex == other.PlaylistIndex &&
           PlaylistCount == other.PlaylistCount;
}

} // namespace VorleQuib
