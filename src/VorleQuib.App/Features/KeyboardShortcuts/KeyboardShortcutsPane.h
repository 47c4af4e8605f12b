#pragma once

#include "VorleQuib.App/Settings/SettingsSection.h"
#include "VorleQuib.Core/Shortcuts/ShortcutBinding.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QColor>

#include <memory>

namespace VorleQuib {

class Flyout;
class HotkeyService;
struct SettingsContext;

/// The settings pane of the workspace shortcuts: the master switch and the modifier keys, a row for each
/// workspace that the program has, and a button that restores every default.
namespace KeyboardShortcutsPane {

/// The new elements of the pane, in order; they follow the service for as long as they are on screen.
std::vector<Element*> Build(const SettingsContext& context);
std::vector<Element*> Build(HotkeyService& service);

/// The workspace's name, its line while the shortcut works, its settings section and the colour of its tile.
QString Title(ShortcutDestination destination);
QString Summary(ShortcutDestination destination);
SettingsSection Section(ShortcutDestination destination);
QColor Tint(ShortcutDestination destination);

/// One destination: its tile, title and status line, a restore button, and the key box that opens the recorder.
class DestinationRow : public PanelOf<DestinationRow, GridPanel> {
public:
    DestinationRow(HotkeyService& service, ShortcutDestination destination);
    ~DestinationRow() override;

    /// Shows the chord and the status that the service has now.
    void Refresh();
    /// Opens the recorder under the key box.
    void Record();

    ShortcutDestination Destination() const { return destination_; }
    TextBlock& SummaryText() const { return *summary_; }
    TextBlock& ChordText() const { return *chord_; }
    Border& KeyBox() const { return *keyBox_; }
    Flyout* RecorderFlyout() const { return flyout_.get(); }

private:
    void EndRecording();

    HotkeyService& service_;
    TextBlock* summary_ = nullptr;
    TextBlock* chord_ = nullptr;
    Border* keyBox_ = nullptr;
    ShortcutDestination destination_;
    std::unique_ptr<Flyout> flyout_;
    bool recording_ = false;
};

} // namespace KeyboardShortcutsPane
} // namespace VorleQuib
