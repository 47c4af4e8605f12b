#pragma once

#include "VorleQuib.Core/Chat/MessageModel.h"

#include <functional>
#include <vector>

namespace VorleQuib {

class Element;
class FontIcon;
class Grid;
class MessageAudioPlayer;
class MessagesStore;
class TextBlock;

/// The small pieces the message card is made of. Each call builds new elements; UI thread only.
namespace MessageCardParts {

/// A voice note's row: play button, waveform and time. Appends to `refreshers` the action that brings the row
/// in line with the player; until it first runs the time stays empty.
Element* AudioRow(const MessageAudio& audio, MessageAudioPlayer& player,
                  std::vector<std::function<void()>>& refreshers);
/// The photo of a message in a 180 × 116 frame; a glyph stands in while it cannot be read.
Element* Thumbnail(const QString& path);
/// The six quick reactions, each sent to the reply target unless a reply is on its way, and a close button.
Element* Reactions(MessagesStore& store);
/// A bare glyph 26 px wide.
Element* IconButton(char32_t glyph, const QString& toolTip, std::function<void()> action);
/// A glyph on a grey disc; `icon` receives the glyph so that it can change later.
Element* RoundButton(char32_t glyph, const QString& toolTip, std::function<void()> action, FontIcon** icon);
/// The four parts of a reply-area row, the second taking the room left.
Grid* Columns(Element& a, Element& b, Element& c, Element& d);
/// Grows or shrinks the text around its centre at once.
void Scale(TextBlock& text, double factor);

} // namespace MessageCardParts

} // namespace VorleQuib
