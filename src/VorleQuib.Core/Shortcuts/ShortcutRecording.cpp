#include "VorleQuib.Core/Shortcuts/ShortcutRecording.h"

#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Shortcuts/ShortcutTexts.h"

namespace VorleQuib {

namespace {
constexpr std::uint32_t Backspace = 8;
constexpr std::uint32_t Escape = 27;
constexpr std::uint32_t Delete = 46;
} // namespace

ShortcutRecording::Step ShortcutRecording::KeyDown(std::uint32_t key, std::uint32_t held, const KeyLabel& label,
                                                   const Assign& assign)
{
    if (done_)
        return Step::Stay;
    if (ShortcutKeys::IsModifier(key)) {
        ForgetIfModifiersChanged(held);
        return Step::Stay;
    }
    // With a modifier held these are chords like any other, so Ctrl + Esc is refused rather than closing.
    if (held == 0 && key == Escape)
        return Step::Close;
    if (held == 0 && (key == Backspace || key == Delete))
        return Step::Clear;

    pending_ =
        ShortcutChord{std::int32_t(key), std::int32_t(held), label ? label(key) : ShortcutKeys::Label(key)};
    const ShortcutPlanEntry result = assign(*pending_);
    if (result.Issue == ShortcutIssue::None) {
        message_.reset();
        done_ = true;
        return Step::Saved;
    }
    message_ = ShortcutTexts::Describe(result, pending_->KeyLabel);
    if (!message_)
        message_ = Strings::Get("ShortcutCannotBeUsed");
    return Step::Stay;
}

void ShortcutRecording::KeyUp(std::uint32_t held)
{
    if (!done_)
        ForgetIfModifiersChanged(held);
}

void ShortcutRecording::ForgetIfModifiersChanged(std::uint32_t held)
{
    if (pending_ && std::uint32_t(pending_->Modifiers) != held) {
        pending_.reset();
        message_.reset();
    }
}

std::vector<KeyCap> ShortcutRecording::Caps(std::uint32_t held, const ShortcutBinding& binding,
                                            const ShortcutChord& current) const
{
    if (done_)
        held = 0;
    std::uint32_t modifiers = 0;
    QString key;
    if (pending_) {
        modifiers = std::uint32_t(pending_->Modifiers);
        key = pending_->KeyLabel;
    } else if (held != 0) {
        modifiers = held;
    } else if (binding.IsEnabled) {
        modifiers = std::uint32_t(current.Modifiers);
        key = current.KeyLabel;
    } else {
        return {{"Ctrl", CapState::Placeholder, false}, {"A", CapState::Placeholder, true}};
    }

    const CapState state = done_                  ? CapState::Saved
                           : pending_ && message_ ? CapState::Rejected
                                                  : CapState::Normal;
    std::vector<KeyCap> caps;
    for (const QString& name : ShortcutModifiers::Names(modifiers))
        caps.push_back({name, state, false});
    if (!key.isEmpty())
        caps.push_back({key, state, key.size() < 3});
    return caps;
}

QString ShortcutRecording::Status() const
{
    return message_.value_or(Strings::Get("ShortcutPressKeys"));
}

} // namespace VorleQuib
