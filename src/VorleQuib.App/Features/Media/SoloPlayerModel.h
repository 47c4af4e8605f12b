#pragma once

#include "VorleQuib.Core/Basics/Size2.h"

#include <QObject>

#include <functional>

namespace VorleQuib {

/// What the stand-alone players share and what decides their size: whether the lyrics are open (beside the
/// player or over it) and whether the sound drawer is open. One for the program, so that the Music workspace
/// and a lone media widget agree; every change asks the overlays for a new layout. UI thread only; not stored.
class SoloPlayerModel : public QObject {
    Q_OBJECT
public:
    static SoloPlayerModel& Shared();

    /// `mixerRows` counts the rows of the per-application mixer; `refreshLayout` asks the overlays to measure
    /// again.
    SoloPlayerModel(std::function<int()> mixerRows, std::function<void()> refreshLayout);

    bool LyricsShown() const { return lyricsShown_; }
    /// Only meaningful while the lyrics are shown.
    bool LyricsExpanded() const { return lyricsExpanded_; }
    bool SoundDrawerOpen() const { return soundDrawerOpen_; }

    /// What the open drawer adds below the player; nothing while the lyrics take its place.
    double PanelFootprintHeight() const;
    /// `tall` with the progress bar: always in the workspace, by the setting for the lone widget.
    Size2 Footprint(bool tall) const;

    /// Opening the lyrics closes the drawer.
    void ToggleLyrics();
    void DismissLyrics();
    void ToggleLyricsExpanded();
    void ToggleSoundDrawer();
    /// When a player hides; the layout request waits for the next turn, as the overlay may be mid-layout.
    void CloseSoundDrawer();
    /// The mixer's row count changed, which changes the open drawer's height.
    void RowsChanged();

signals:
    void Changed();

private:
    void Changes();

    std::function<int()> mixerRows_;
    std::function<void()> refreshLayout_;
    bool lyricsShown_ = false;
    bool lyricsExpanded_ = false;
    bool soundDrawerOpen_ = false;
};

} // namespace VorleQuib
