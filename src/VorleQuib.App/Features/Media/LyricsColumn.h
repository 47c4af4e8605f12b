#pragma once

#include "VorleQuib.Core/Media/SyncedLyrics.h"
#include "VorleQuib.Core/Motion/AnimatedValue.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <functional>
#include <map>
#include <optional>

class QTimer;

namespace VorleQuib {

class Border;
class Canvas;
class FontIcon;
class LyricsLoader;
class MediaService;
class ProgressRing;
class StackPanel;
class TextBlock;

/// The followed track's synced lyrics beside the stand-alone player or over it: the current line centred and
/// bright with two dimmed lines on each side, gliding to their places when the line changes; a ring while they
/// load, an icon and a message when there are none. A button in the corner expands it over the player.
class LyricsColumn : public Grid {
public:
    /// `height` is the player's content height; `expand` runs on a tap of the corner button.
    LyricsColumn(MediaService& service, LyricsLoader& loader, double height, std::function<void()> expand);
    ~LyricsColumn() override;

    /// Keeps the lines; SetExpanded, which follows, rebuilds them.
    void Resize(double width, double height);
    void SetExpanded(bool expanded);
    /// Shows the loader's state and rebuilds the lines.
    void Render();
    /// Builds, moves and drops line visuals for the playing position.
    void RenderLines();

    /// What a line shows; a note for no line or an empty one.
    static QString Text(const SyncedLyrics& lyrics, int index);

    /// For tests: the lines now on the canvas, by index (-1 before the first lyric).
    std::map<int, const TextBlock*> ShownLines() const;
    bool IsMoving() const { return bool(frames_); }

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    struct LineVisual {
        TextBlock* Block = nullptr;
        AnimatedValue Top{0, 0.05};
        AnimatedValue Opacity{0, 0.002};
        bool Leaving = false;

        void Apply() const;
    };

    TextBlock* Line(double fontSize, double width, const QString& text);
    static Border* Fade(bool top, double height);
    void BuildExpandButton(std::function<void()> expand);
    void ClearLines();
    void StartFrames();
    void StopFrames();
    void OnFrame();
    void SettleLines();
    void Drop(int index);

    MediaService& service_;
    LyricsLoader& loader_;
    Canvas* linesCanvas_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    StackPanel* statusPanel_ = nullptr;
    FontIcon* statusIcon_ = nullptr;
    TextBlock* statusText_ = nullptr;
    Grid* expandButton_ = nullptr;
    Border* expandDisc_ = nullptr;
    FontIcon* expandIcon_ = nullptr;

    std::map<int, LineVisual> lines_;
    QTimer* lineTimer_ = nullptr;
    SharedLyrics lastLyrics_;
    /// The last current line; the marker asks the next RenderLines to rebuild every line in place.
    std::optional<int> lastIndex_ = RebuildMarker;
    static constexpr int RebuildMarker = std::numeric_limits<int>::min();
    bool expanded_ = false;
    QMetaObject::Connection loaderChanged_;
    FrameSource::Subscription frames_;
    QElapsedTimer frameClock_;
    bool firstFrame_ = true;
};

} // namespace VorleQuib
