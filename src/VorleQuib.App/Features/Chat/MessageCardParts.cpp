/*
 * Builds the pieces of the message card as element trees and returns the root of each as a raw
 * pointer. Taps go from a piece to the player, the store or an action the caller passes in, and
 * are marked as handled on the way. The audio row follows a player that changes later, so it adds
 * an action to `refreshers` for the caller to run. Handlers hold the player and the store by
 * reference, so both must outlive the elements.
 */
#include "VorleQuib.App/Features/Chat/MessageCardParts.h"

#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.App/Features/Chat/MessageVisuals.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Features/Chat/Waveform.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib::MessageCardParts {

namespace {

constexpr char32_t PlayGlyph = 0xE768;
constexpr char32_t PauseGlyph = 0xE769;
constexpr char32_t PhotoGlyph = 0xEB9F;
constexpr char32_t CloseGlyph = 0xE711;
/// Wide enough for the 180 px frame on a display at twice the scale.
constexpr int ThumbnailPixels = 360;

/// Names the button, and runs the action on a tap, which goes no further.
Element* Pressable(Border& button, const QString& toolTip, std::function<void()> action)
{
    button.SetToolTip(toolTip);
    button.SetAccessibleName(toolTip);
    // The action lives as long as this handler, so what it captures must live as long too. It must
    // not be empty: calling an empty std::function throws.
    button.OnTap([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
    return &button;
}

} // namespace

Element* AudioRow(const MessageAudio& audio, MessageAudioPlayer& player,
                  std::vector<std::function<void()>>& refreshers)
{
    auto* row = new Grid;
    // The columns add up to the fixed width: 28 for the button, two gaps of 10 and 36 for the time
    // leave 350 - 84 = 266, the waveform's width below. Change one and the others have to follow.
    row->Columns({Auto, Star, Auto}).ColumnSpacing(10).Size(350, 30);

    auto& button = row->Add<Border>().Size(28, 28).CornerRadius(14).Background(
        ActivityVisuals::Brush(MessageVisuals::Accent, 1));
    FontIcon& glyph = *ActivityVisuals::Icon(PlayGlyph, 12, Visuals::White(1));
    button.SetChild(&glyph);
    // The note is copied into the handler, since `audio` may be gone by the time of the tap.
    button.OnTap([&player, audio](TapArgs& args) {
        args.Handled = true;
        player.Toggle(audio);
    });

    auto* wave = new Waveform(266, 22, 36, MessageVisuals::Accent);
    wave->SetLevels(std::vector<double>(audio.Levels.begin(), audio.Levels.end()));
    wave->VAlign(VerticalAlignment::Center).Column(1);
    row->Insert(*wave);

    TextBlock& time = row->Insert(*ActivityVisuals::Text({}, 11.5, QFont::Medium, Visuals::White(0.55), true));
    time.SetTrimming(TextTrimming::None);
    time.SetTextAlignment(TextAlignment::Right);
    time.Width(36).Column(2);

    // The action keeps bare references to the row's elements, so it must not run once the row is
    // gone.
    refreshers.push_back([&player, audio, &button, &glyph, wave, &time] {
        // Notes are told apart by path, so two rows with the same file both follow the player. A
        // paused note is still current: it shows the play glyph but keeps its progress and
        // position, while a row that is not current shows 0 and its full duration.
        const bool current = player.CurrentPath() == audio.Path;
        const bool playing = current && player.IsPlaying();
        glyph.SetGlyph(playing ? PauseGlyph : PlayGlyph);
        const QString name = Strings::Get(playing ? "MessagesPause" : "MessagesPlay");
        button.SetToolTip(name);
        button.SetAccessibleName(name);
        wave->SetProgress(current ? player.Progress() : 0);
        time.SetText(MessageActivityLayout::Clock(current ? player.Position() : audio.Duration));
    });
    return row;
}

Element* Thumbnail(const QString& path)
{
    Element* content = nullptr;
    // This path is a marker, not a file: it gets the drawn picture and no image is loaded.
    if (path == QStringLiteral("sample:photo")) {
        content = MessageVisuals::SamplePhoto();
    } else {
        auto* placeholder = new Grid;
        placeholder->Background(Visuals::White(0.08));
        placeholder->Insert(*ActivityVisuals::Icon(PhotoGlyph, 22, Visuals::White(0.4)));
        // An unreadable or vanished file leaves the glyph; the photo comes from a stranger, so nothing is
        // trusted, and it may be large, so it is decoded off the UI thread at the thumbnail's width.
        auto& image = placeholder->Add<Image>().Stretch(Stretch::UniformToFill);
        image.SetSource(path, ThumbnailPixels);
        content = placeholder;
    }
    auto* frame = new Border;
    frame->Size(180, 116).CornerRadius(12).Outline(Visuals::White(0.08), 1).HAlign(HorizontalAlignment::Left);
    frame->SetChild(content);
    return frame;
}

Element* Reactions(MessagesStore& store)
{
    auto* strip = new Grid;
    strip->ColumnSpacing(4);
    std::vector<GridLength> columns;
    int column = 0;
    // `column` counts along with the star columns and ends one past the last emoji: after six it
    // is 6, the cell of the close button, whose Auto width is added after the loop.
    for (const QString& emoji : MessageActivityLayout::Reactions) {
        columns.push_back(Star);
        auto* text = new TextBlock;
        text->Text(emoji).Family(QStringLiteral("Segoe UI Emoji")).Size(21).TextAlign(TextAlignment::Center);
        text->Centered();
        text->SetHitTestVisible(false);
        auto& host = strip->Add<Border>().Height(36).Background(Visuals::Clear).Column(column++);
        host.SetChild(text);
        host.SetAccessibleName(emoji);
        host.OnPointerEntered([text](PointerArgs&) { Scale(*text, 1.18); });
        host.OnPointerExited([text](PointerArgs&) { Scale(*text, 1.0); });
        host.OnTap([&store, emoji](TapArgs& args) {
            // Set before the state is checked, so a tap during sending is swallowed and does not
            // reach what lies behind.
            args.Handled = true;
            if (store.State() != ReplyState::Sending)
                store.Send(Outgoing::Text{emoji}, emoji, std::nullopt);
        });
    }
    columns.push_back(Auto);
    strip->Columns(columns);
    FontIcon* closeIcon = nullptr;
    Element* close = RoundButton(
        CloseGlyph, Strings::Get("MessagesClose"), [&store] { store.ToggleReactions(); }, &closeIcon);
    close->SetGridCell(0, column);
    strip->Insert(*close);

    auto* frame = new Border;
    frame->Height(36).CornerRadius(18).Background(Visuals::White(0.08)).Padding({6, 0, 2, 0});
    frame->SetChild(strip);
    return frame;
}

Element* IconButton(char32_t glyph, const QString& toolTip, std::function<void()> action)
{
    auto* button = new Border;
    button->Size(26, 36).Background(Visuals::Clear);
    button->SetChild(ActivityVisuals::Icon(glyph, 15, Visuals::White(0.7)));
    return Pressable(*button, toolTip, std::move(action));
}

Element* RoundButton(char32_t glyph, const QString& toolTip, std::function<void()> action, FontIcon** icon)
{
    FontIcon* made = ActivityVisuals::Icon(glyph, 14, Visuals::White(0.85));
    // The caller may pass null when the glyph will not change. What it gets is a plain pointer
    // into the button, good only as long as the button.
    if (icon)
        *icon = made;
    auto* button = new Border;
    button->Size(30, 30).CornerRadius(15).Background(Visuals::White(0.12));
    button->SetChild(made);
    return Pressable(*button, toolTip, std::move(action));
}

Grid* Columns(Element& a, Element& b, Element& c, Element& d)
{
    auto* grid = new Grid;
    grid->Columns({Auto, Star, Auto, Auto}).ColumnSpacing(8).Height(36);
    int column = 0;
    for (Element* part : {&a, &b, &c, &d}) {
        part->SetVerticalAlignment(VerticalAlignment::Center);
        part->SetGridCell(0, column++);
        grid->Insert(*part);
    }
    return grid;
}

void Scale(TextBlock& text, double factor)
{
    // The factor is absolute, not a multiple of the present scale: 1.0 undoes an earlier 1.18.
    text.SetScale(factor, factor);
}

} // namespace VorleQuib::MessageCardParts
