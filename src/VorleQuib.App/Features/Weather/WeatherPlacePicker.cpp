/*
 * Turns typing into a delayed place search and shows the matches as rows. Each text change goes
 * through Search, which first cancels the pending delay and the running request, then starts the
 * delay anew; the request goes out through WeatherStore, and its answer fills the list or shows
 * the status line. The picker saves nothing itself but leaves that to the callback it was given.
 */
#include "VorleQuib.App/Features/Weather/WeatherPlacePicker.h"

#include "VorleQuib.App/Features/Weather/WeatherStore.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QPointer>

namespace VorleQuib {

namespace {

constexpr Seconds TypingPause = 0.3s;

} // namespace

WeatherPlacePicker::WeatherPlacePicker(const std::optional<WeatherPlace>& current,
                                       std::function<void(const WeatherPlace&)> chosen)
    : chosen_(std::move(chosen))
{
    Spacing(8);
    auto& header = Add<Grid>().Columns({Star, Auto});
    header.Insert(*SettingsUI::Label(Strings::Get("WeatherCustomLocation"),
                                     Strings::Get("WeatherCustomLocationInfo"), 13));
    // Without a current place the header invites the user to choose one.
    currentPlace_ = SettingsUI::Text(current ? current->FullName() : Strings::Get("WeatherChooseLocation"), 13,
                                     std::nullopt, SettingsTheme::White(0.55));
    currentPlace_->SetGridCell(0, 1);
    currentPlace_->SetHorizontalAlignment(HorizontalAlignment::Right);
    header.Insert(*currentPlace_);

    box_ = &Add<TextBox>()
                .Placeholder(Strings::Get("WeatherSearchCity"))
                .Family(Fonts::TextFamily)
                .Size(13)
                .Padding({8, 5, 8, 5})
                .AccessibleName(Strings::Get("WeatherSearchCity"));
    box_->SetBackground(SettingsTheme::White(0.06));
    box_->SetCornerRadius(6);
    box_->OnTextChanged([this] { Search(box_->Text()); });

    status_ =
        SettingsUI::Text(Strings::Get("WeatherTypeTwoLetters"), 11, std::nullopt, SettingsTheme::White(0.55));
    Insert(*status_);
    results_ = &Add<StackPanel>(Orientation::Vertical).Spacing(2);
}

// The delay's callback uses this object directly, so the timer has to be stopped before the
// members go.
WeatherPlacePicker::~WeatherPlacePicker()
{
    Cancel();
}

void WeatherPlacePicker::Cancel()
{
    delay_.Stop();
    running_.request_stop();
    // An empty stop source replaces the used one, so cancelling again with no search running has
    // no effect.
    running_ = std::stop_source(std::nostopstate);
}

void WeatherPlacePicker::Search(const QString& text)
{
    Cancel();
    results_->Clear();
    // Counts without surrounding blanks: " a " has one letter and brings back the hint, while "ab"
    // starts the delay.
    if (text.trimmed().size() < 2) {
        status_->SetText(Strings::Get("WeatherTypeTwoLetters"));
        status_->SetCollapsed(false);
        return;
    }
    // The text is copied into the callback. Three keys pressed 0.1 s apart start the delay three
    // times, but only the last start runs out, so one request is sent.
    delay_.Start(TypingPause, [this, text] {
        // The answer may arrive after the picker is gone, so the callbacks below hold a guarded
        // pointer and test it before touching any member.
        QPointer<WeatherPlacePicker> self(this);
        running_ = WeatherStore::Instance().SearchPlaces(
            text,
            [self](std::vector<WeatherPlace> places) {
                if (!self)
                    return;
                self->status_->SetText(Strings::Get("WeatherNoPlaces"));
                // The text is set in either case but stays hidden as long as there is at least one
                // match.
                self->status_->SetCollapsed(!places.empty());
                for (const WeatherPlace& place : places)
                    self->results_->Insert(*self->Result(place));
            },
            [self](const QString& message) {
                // Logged before the test of the pointer, so a failure is recorded even when the
                // picker no longer exists.
                Log::Info("weather: city search failed: " + message);
                if (!self)
                    return;
                self->status_->SetText(Strings::Get("WeatherNoPlaces"));
                self->status_->SetCollapsed(false);
            });
    });
}

Element* WeatherPlacePicker::Result(const WeatherPlace& place)
{
    auto* row = new Border();
    row->Padding({8, 5, 8, 5}).CornerRadius(6).Background(Brush::Transparent());
    // The row shows name and detail as separate texts, so the full name is given to assistive
    // tools as one.
    row->AccessibleName(place.FullName()).Role(AccessibleRole::ListItem);
    auto& texts = row->Set<StackPanel>(Orientation::Horizontal).Spacing(6);
    texts.Insert(*SettingsUI::Text(place.Name, 13));
    if (!place.Detail.isEmpty())
        texts.Insert(*SettingsUI::Text(place.Detail, 12, std::nullopt, SettingsTheme::White(0.55)));
    row->OnPointerEntered([row](PointerArgs&) { row->Background(SettingsTheme::White(0.08)); });
    row->OnPointerExited([row](PointerArgs&) { row->Background(Brush::Transparent()); });
    row->OnTap([this, place](TapArgs& args) {
        args.Handled = true;
        currentPlace_->SetText(place.FullName());
        results_->Clear();
        chosen_(place);
    });
    return row;
}

} // namespace VorleQuib
