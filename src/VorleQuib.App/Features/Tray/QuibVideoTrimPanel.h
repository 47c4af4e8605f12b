#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Tray/QuibVideoTrim.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace VorleQuib {

class Border;
class FontIcon;
class Image;
class QuibVideoTrimRender;
class QuibVideoTrimTimelineView;
class TextBlock;
class VideoPlayer;

/// The editor that cuts a range out of one video: the picture playing inside the selection, the strip of
/// frames with its handles, and the copy and save of the selected range. One panel edits one file; Dispose
/// ends it. Driven by the pointer alone. UI thread.
class QuibVideoTrimPanel : public ElementOf<QuibVideoTrimPanel, Grid> {
public:
    using SavedHandler = std::function<void(const QString& path)>;

    /// Starts loading the video at once.
    QuibVideoTrimPanel(QString path, SavedHandler onSaved);
    ~QuibVideoTrimPanel() override;

    /// Stops playback, cancels an export and releases the player; later calls do nothing.
    void Dispose();

    /// The player's position in seconds; 0 without a player.
    double Position() const;
    void TogglePlayback();
    void Seek(double seconds);

    void CopyTrim();
    void SaveTrim();

    /// The progress card: a ring, a title and a text, and a bar when a percentage is given.
    void ShowOverlay(const QString& title, const QString& info, std::optional<double> percent);
    /// Only while a bar is shown; limited to 0 to 100.
    void SetOverlayProgress(double percent);
    void HideOverlay();

    const QString& Path() const { return path_; }
    double Duration() const { return duration_; }
    double Playhead() const { return playhead_; }
    /// Clamped to the duration.
    QuibVideoTrimSelection Selection() const { return selection_.Clamped(duration_); }
    bool IsPlaying() const { return playing_; }
    bool IsLoading() const { return loading_; }
    bool IsExporting() const { return exporting_; }
    bool IsDisposed() const { return disposed_; }
    QuibVideoTrimTimelineView& Timeline() const { return *timeline_; }
    const TextBlock& Feedback() const { return *feedback_; }
    const TextBlock& RangeLabel() const { return *rangeLabel_; }
    const Grid& Controls() const { return *controls_; }
    const Grid& Overlay() const { return *overlay_; }
    /// The progress card's percentage and bar fill, while a bar is shown.
    const TextBlock* PercentText() const { return percentText_; }
    const Border* ProgressFill() const { return progressFill_; }

private:
    void BuildView();
    Grid& OverlayButton(char32_t glyph, const QString& label, std::function<void()> action,
                        HorizontalAlignment alignment, bool showsLabel, FontIcon** icon);
    void Load();
    void Loaded(double duration);
    void LoadFrames();
    void FinishLoading();

    void KeepPlaybackInside();
    void StopAtSelectionEnd();
    void Tick();
    void PausePlayback();
    void ShowPlayGlyph(bool playing);
    void MovePlayer(double seconds);
    void DrawTimeline();

    void UpdateLabels();
    void UpdateControls();
    void ShowFeedback(const std::optional<QString>& text);

    void RunExport(bool copy, std::function<void(const QString& output)> followUp);
    void ShowSaved(const QString& output);

    QString path_;
    SavedHandler onSaved_;
    std::unique_ptr<VideoPlayer> player_;
    Image* video_ = nullptr;
    QuibVideoTrimTimelineView* timeline_ = nullptr;
    TextBlock* rangeLabel_ = nullptr;
    TextBlock* feedback_ = nullptr;
    Grid* controls_ = nullptr;
    Grid* overlay_ = nullptr;
    FontIcon* playIcon_ = nullptr;
    FontIcon* copyIcon_ = nullptr;
    TextBlock* percentText_ = nullptr;
    Border* progressFill_ = nullptr;
    Timer ticker_;
    Timer copiedMark_;
    std::unique_ptr<QuibVideoTrimRender> export_;
    std::stop_source loading_stop_;

    double duration_ = 0;
    double playhead_ = 0;
    QuibVideoTrimSelection selection_;
    bool playing_ = false;
    bool pictureShown_ = false;
    bool exporting_ = false;
    bool loading_ = true;
    bool disposed_ = false;
};

} // namespace VorleQuib
