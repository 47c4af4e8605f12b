#pragma once

#include "VorleQuib.Core/Tray/TrayConversion.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>

namespace VorleQuib {

class SettingsStore;
class StackPanel;
struct TrayConversionProgress;

/// The card the tray shows instead of its shelf while the converter has something to show: the files with
/// the formats they share, the progress of a run on the chosen format's card, or a note.
class TrayConverterPanel : public Grid {
public:
    TrayConverterPanel(SettingsStore& settings, double width);

    /// Builds the content again from the converter's state.
    void Rebuild();

    /// The glyph of a format's card.
    static char32_t Glyph(TrayConversionFormat format);
    /// The files' lengths added up; a file that cannot be read counts nothing.
    static qint64 TotalSize(const QStringList& paths);

private:
    void BuildPicker(const TrayConversionRequest& request,
                     const std::optional<TrayConversionProgress>& progress);
    void BuildNote(const QString& title, const QString& message);
    void FormatCard(StackPanel& row, TrayConversionFormat format, double width,
                    const std::optional<TrayConversionProgress>& progress);
    Element& CloseButton(Grid& header, const QString& tip);

    SettingsStore& settings_;
    double width_;
};

} // namespace VorleQuib
