#include "VorleQuib.Platform/KeyboardCapture/KeyRules.h"

#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

namespace VorleQuib {

QString CapturedKey::ToString() const
{
    return QStringLiteral("CapturedKey { VirtualKey = %1, Text = %2, Control = %3, Shift = %4 }")
        .arg(VirtualKey)
        .arg(Text, Control ? "True" : "False", Shift ? "True" : "False");
}

namespace KeyRules {
namespace {

constexpr std::int32_t Tab = 9;
constexpr std::int32_t Escape = 27;

} // namespace

bool PassesThrough(std::int32_t key)
{
    return (key >= 16 && key <= 18) || key == 20 || key == 44 || (key >= 91 && key <= 93) ||
           (key >= 112 && key <= 135) || key == 144 || key == 145 || (key >= 160 && key <= 183);
}

KeyDecision Decide(const KeyEvent& event)
{
    if (event.Injected || PassesThrough(event.VirtualKey))
        return KeyDecision::PassOn;
    const bool altOnly = event.AltDown && !event.ControlDown;
    if ((altOnly && (event.VirtualKey == Tab || event.VirtualKey == Escape)) ||
        (event.ControlDown && event.VirtualKey == Escape))
        return KeyDecision::EndAndPassOn;
    return event.Released ? KeyDecision::Swallow : KeyDecision::Deliver;
}

QString TypedText(const QString& characters)
{
    for (const QChar character : characters) {
        if (character.category() == QChar::Other_Control)
            return {};
    }
    return characters;
}

bool ClickEnds(QPoint point, const std::optional<QRegion>& region)
{
    return region && !region->contains(point);
}

} // namespace KeyRules
} // namespace VorleQuib
