#pragma once

#include <QString>

#include <functional>

namespace VorleQuib {

class Ellipse;
class FontIcon;
class Grid;
class ProgressRing;

enum class SendGlyph { Send, Microphone };

/// The round green button of the reply area: sends, or starts a voice note, and spins while a reply is on its
/// way. Its element belongs to the tree it is put in; the button itself to the card. UI thread only.
class SendButton {
public:
    static constexpr char32_t SendIcon = 0xE724;
    static constexpr char32_t MicrophoneIcon = 0xE720;

    explicit SendButton(std::function<void()> action);

    /// A tap runs the action only while enabled.
    void Set(SendGlyph glyph, bool enabled, bool busy, const QString& label);

    Grid& Element() const { return *element_; }
    Ellipse& Disc() const { return *disc_; }
    FontIcon& Icon() const { return *icon_; }
    ProgressRing& Spinner() const { return *spinner_; }
    bool Enabled() const { return enabled_; }

private:
    Grid* element_;
    Ellipse* disc_;
    FontIcon* icon_;
    ProgressRing* spinner_;
    bool enabled_ = true;
};

} // namespace VorleQuib
