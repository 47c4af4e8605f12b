#pragma once

#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Ui/Core/Brush.h"

#include <QString>

#include <vector>

namespace VorleQuib {

class MessagesStore;
class TextBlock;

/// The message card's row arithmetic: the texts a row shows, how many lines they take at the card's width,
/// which extras it shows and how high it is. UI thread only.
namespace MessageRows {

/// The width of a row's text column.
inline constexpr double TextWidth = 350;
inline constexpr double LineHeight = 18;

struct TextLine {
    QString Text;
    /// The entry's own body line, as opposed to an earlier message above it.
    bool IsNewest = false;

    bool operator==(const TextLine&) const = default;
};

/// Only the reply target can show a failed reply.
bool Failed(const MessageEntry& entry, const MessagesStore& store);
QString BodyText(const MessageEntry& entry, const MessagesStore& store);
std::vector<TextLine> TextLines(const MessageEntry& entry, const MessagesStore& store);
/// The lines the text column takes: one body text counts one or two, however long it wraps.
int TextLineCount(const MessageEntry& entry, const MessagesStore& store);
bool ShowsPhoto(const MessageEntry& entry, const MessagesStore& store);
bool ShowsAudio(const MessageEntry& entry, const MessagesStore& store);
double RowHeight(const MessageEntry& entry, const MessagesStore& store);
/// The card's height under the pill row: 0 while folded or empty.
double ExtraHeight(const MessagesStore& store);
/// The wrapped line count of a text at the text column's width; remembered for the last 200 texts.
int MeasureLines(const QString& text);
/// As much of a text as a row can show. A message comes from a stranger and may be of any length, while a row
/// shows two lines of it at most: a long text is cut between two characters where it has taken four lines (so
/// that it still runs past the second line and ends there with the same ellipsis as the whole one), and in any
/// case after about `ShownLimit` UTF-16 units.
QString Shown(const QString& text);
inline constexpr qsizetype ShownLimit = 64 * 1024;
/// One line of 14 px text, cut with an ellipsis, deaf to the pointer; it holds what the row can show of `text`.
TextBlock* BodyBlock(const QString& text, Brush brush);
/// "now", "12 s", "4 min", "2 h".
QString Age(Instant then, Instant now);

} // namespace MessageRows

} // namespace VorleQuib
