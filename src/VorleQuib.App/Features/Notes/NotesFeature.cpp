/*
 * Shows the current note in an editable box and reports on the settings card when it was saved and
 * how long it is. Typing goes through SaveSoon to the autosave shared by all views, while the
 * store's Changed signal brings stored text back through Render. The flag showing_ keeps these two
 * directions apart, so that displaying a note does not count as typing. Attach has to find the
 * database open before it connects to the store; until then the box is read-only.
 */
#include "VorleQuib.App/Features/Notes/NotesFeature.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/VorleHold.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Notes/NotesStore.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QLocale>
#include <QScopedValueRollback>

namespace VorleQuib {

void NotesFeature::Register(FeatureHost& host)
{
    // Comes before the widget is registered, because both NotesWidget and BuildSettings reach the
    // note through these services.
    ProductivityServices::Initialize(host.Settings);
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new NotesWidget(context); };
    widget.Width = [](const WidgetSizing&) { return 250.0; };
    host.Widgets[QuibWidgetId::Notes] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Notes] = &NotesFeature::BuildSettings;
}

void NotesFeature::BuildSettings(const SettingsContext&, const std::function<void(Element*)>& add)
{
    // Stays unset when the note cannot be read. The rows below then show the text for nothing
    // saved and a count of 0.
    std::optional<Note> note;
    ProductivityUI::Try("reading the note", [&] {
        // A save still waiting is written first, so that the card tells what is kept.
        ProductivityServices::NoteAutosave().Run();
        note = ProductivityServices::Notes().Current();
    });
    // Read out as what it says, not as its row's title.
    const auto value = [](const QString& text) {
        TextBlock* block = SettingsUI::Text(text, 13, std::nullopt, SettingsTheme::White(0.6));
        block->SetAccessibleName(text);
        return block;
    };
    // An emptied note counts as nothing saved too, even though it has a time of its last update.
    const bool empty = !note || note->PlainText.isEmpty();
    add(SettingsUI::Row(Strings::Get("NotesLastSaved"), Strings::Get("NotesLastSavedInfo"),
                        value(empty ? Strings::Get("NotesNothingYet")
                                    : QLocale().toString(ToLocalTime(note->UpdatedAt), QLocale::ShortFormat))));
    add(SettingsUI::Row(Strings::Get("NotesLength"), std::nullopt,
                        value(Strings::FormatCount("NotesCharacters", note ? note->PlainText.size() : 0))));
}

NotesWidget::NotesWidget(const WidgetContext& context) : context_(context)
{
    auto& card = Add<Border>().CornerRadius(12).Background(Visuals::White(0.06)).Padding({10, 8, 10, 8});
    card.Margin({6, 6, 6, 6});
    box_ = &card.Set<TextBox>(TextBoxLines::Multiple);
    box_->SetFontSize(13);
    box_->SetForeground(Visuals::White(0.9));
    box_->SetPlaceholder(Strings::Get("NotesPlaceholder"));
    box_->SetPlaceholderForeground(Visuals::White(0.35));
    box_->SetBackground(Visuals::Clear);
    box_->SetPadding({});
    box_->AccessibleName(Strings::Get("NotesNote"));
    box_->PointerPressed.Add([this](PointerArgs&) { context_.Vorle.FocusKeyboard(); });
    box_->GotFocus.Add([this] {
        // The flag pairs each hold with one release: a second GotFocus does not set it again, and
        // the destructor releases only what is still held.
        if (!held_) {
            held_ = true;
            VorleHold::Set(context_.Vorle, this, true);
        }
    });
    box_->LostFocus.Add([this] {
        if (held_) {
            held_ = false;
            VorleHold::Set(context_.Vorle, this, false);
        }
    });
    box_->OnTextChanged([this] {
        if (!showing_)
            SaveSoon();
    });
}

NotesWidget::~NotesWidget()
{
    // Disconnecting a connection that was never made, or is already gone, does nothing, so this
    // needs no check.
    QObject::disconnect(changed_);
    if (held_)
        VorleHold::Set(context_.Vorle, this, false);
}

void NotesWidget::Attach()
{
    // The database is opened on the pool; typing waits for the note that it goes into.
    if (!ProductivityServices::DatabaseOpen()) {
        box_->SetReadOnly(true);
        // Attach can run again during the wait. The flag keeps it to one callback, which clears it
        // and calls Attach once more if the widget is still loaded.
        if (!waitingForNote_) {
            waitingForNote_ = true;
            ProductivityServices::WhenDatabaseOpen(*this, [this] {
                waitingForNote_ = false;
                if (IsLoaded())
                    Attach();
            });
        }
        return;
    }
    box_->SetReadOnly(false);
    // A note typed in another view within its last second is written first, so that this one shows it.
    ProductivityServices::NoteAutosave().Run();
    ProductivityUI::Try("opening the notes", [this] {
        // The connection is kept so that Detach can cut it; otherwise each new Attach would add
        // another and one change would render several times. It is made before the Render below,
        // so later changes are picked up as well.
        changed_ =
            QObject::connect(&ProductivityServices::Notes(), &NotesStore::Changed, this, [this] { Render(); });
    });
    Render();
}

void NotesWidget::Detach()
{
    QObject::disconnect(changed_);
}

void NotesWidget::Render()
{
    ProductivityUI::Try("showing the note", [this] {
        const Note note = ProductivityServices::Notes().Current();
        note_ = note.Id;
        // While the box has the keyboard its text wins. Without this check a change signalled in
        // the middle of typing would overwrite letters that are not saved yet.
        if (!box_->HasKeyboardFocus() && box_->Text() != note.PlainText) {
            // Showing what is stored is no typing: it must not replace a save still waiting.
            const QScopedValueRollback quiet(showing_, true);
            box_->SetText(note.PlainText);
        }
    });
}

void NotesWidget::SaveSoon()
{
    const Guid id = note_;
    // The id is null until Render has read a note, and text without a note has nowhere to go.
    if (id.isNull())
        return;
    // Id and text are copied now, and the scheduled save does not use the widget. It can therefore
    // still run after the widget is gone, and it writes to the note that was shown when the text
    // was typed.
    const QString text = box_->Text();
    ProductivityServices::NoteAutosave().Schedule([id, text] {
        ProductivityUI::Try("saving a note", [&] { ProductivityServices::Notes().SavePlainText(id, text); });
    });
}

} // namespace VorleQuib
