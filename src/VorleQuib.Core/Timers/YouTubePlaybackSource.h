#pragma once

#include <QString>

#include <optional>

namespace VorleQuib {

/// What the focus-music player plays: one video of the video service, a playlist, or a playlist started at a
/// video. Every identifier held is 1 to 128 ASCII letters, digits, "-" or "_".
class YouTubePlaybackSource {
public:
    /// Throws std::invalid_argument "Invalid YouTube video identifier (videoId)" for an id that breaks the
    /// rule.
    static YouTubePlaybackSource Video(const QString& videoId);

    /// A watch, playlist, embed, shorts, live or short link, with or without a scheme; nothing for anything
    /// else.
    static std::optional<YouTubePlaybackSource> Parse(const QString& link);

    /// The text itself when it is a valid identifier.
    static std::optional<QString> ValidIdentifier(const std::optional<QString>& text);

    const std::optional<QString>& VideoId() const { return videoId_; }
    const std::optional<QString>& PlaylistId() const { return playlistId_; }

    /// The video id, "|" and the playlist id; an absent part gives nothing.
    QString CacheKey() const;

    /// The compact JSON object that the page hands to the service's player.
    QString PlayerConfiguration() const;

    bool operator==(const YouTubePlaybackSource&) const = default;

private:
    YouTubePlaybackSource(std::optional<QString> videoId, std::optional<QString> playlistId);

    std::optional<QString> videoId_;
    std::optional<QString> playlistId_;
};

} // namespace VorleQuib
