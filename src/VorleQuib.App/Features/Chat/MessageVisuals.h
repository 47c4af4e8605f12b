#pragma once

#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Ui/Core/Brush.h"

#include <QColor>

namespace VorleQuib {

class Element;
class Path;

/// The drawing helpers and colours of the chat views. Each call builds new elements; UI thread only.
namespace MessageVisuals {

/// The chat service's green: badges, play and send buttons, the meter and the bars.
inline const QColor Accent{37, 211, 102};
/// The card header's unread count.
inline const QColor Badge{255, 59, 48};
inline const QColor Coral{255, 107, 102};

/// The chat mark, our own drawing: a speech bubble with a handset, in a 24 × 24 box.
inline constexpr const char16_t* MarkOutline =
    u"F0 M12,1.5 A10,10 0 1 1 7.1,20.2 L2.5,21.5 L3.9,17.1 A10,10 0 0 1 12,1.5 Z "
    u"M8.6,6.8 C8.2,6.8 7.4,7.5 7.4,8.7 C7.4,11.6 11.8,16.6 15.3,16.6 C16.5,16.6 17.2,15.8 17.2,15.4 "
    u"L17.2,14.3 L15,13.3 L14,14.3 C12.6,13.8 10.6,11.8 10.1,10.4 L11.1,9.4 L10.1,6.8 Z";

Path* Mark(double size, Brush brush);
/// The green tile of the chat service with its mark.
Element* AppTile(double size);
/// The sender's photo, else initials, else a person glyph, on a grey disc, with the mark's badge.
Element* Avatar(const MessageSender& sender, double size);
/// The drawn photo of the sample card, 180 × 116.
Element* SamplePhoto();

} // namespace MessageVisuals

} // namespace VorleQuib
