#include "VorleQuib.Ui/Popups/ContentDialog.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Ui/Core/ElementView.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"
#include "VorleQuib.Ui/Popups/PopupStyle.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace VorleQuib {
namespace {

constexpr double MinWidth = 320;
constexpr double MaxWidth = 548;
const QColor ButtonArea(32, 32, 32);
const QColor ButtonFill(255, 255, 255, 15);
const QColor ButtonHover(255, 255, 255, 26);

/// A push button of the dialog: its text is its accessible name.
Border& AddButton(Grid& row, int column, const QString& text, bool accent, std::function<void()> press)
{
    const QColor rest = accent ? PopupStyle::Accent : ButtonFill;
    const QColor hover = accent ? PopupStyle::Accent.lighter(112) : ButtonHover;
    auto& button = row.Add<Border>()
                       .Column(column)
                       .Height(32)
                       .Background(rest)
                       .CornerRadius(4)
                       .Padding({12, 0})
                       .AccessibleName(text)
                       .Role(AccessibleRole::Button)
                       .Cursor(Qt::PointingHandCursor);
    if (!accent)
        button.Outline(PopupStyle::Edge, 1);
    button.Set<TextBlock>(text)
        .Size(14)
        .Foreground(accent ? QColor(Qt::white) : PopupStyle::Text)
        .Trimmed()
        .Centered();
    Border* self = &button;
    button.OnPointerEntered([self, hover](PointerArgs&) { self->SetBackground(hover); });
    button.OnPointerExited([self, rest](PointerArgs&) { self->SetBackground(rest); });
    button.OnPointerPressed([](PointerArgs& args) { args.Handled = true; });
    button.OnTap(std::move(press));
    return button;
}

} // namespace

/// The dialog's window: frameless, translucent, modal over its owner.
class ContentDialog::Surface : public QWidget {
public:
    Surface(ContentDialog& dialog, QWidget* owner)
        : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), dialog_(dialog)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setWindowModality(Qt::WindowModal);
        view_ = new ElementView(dialog.Tree(), this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        setFocusProxy(view_);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        dialog_.Finish(ContentDialogResult::None);
    }

private:
    ContentDialog& dialog_;
    ElementView* view_;
};

ContentDialog::ContentDialog(QWidget& owner) : QObject(&owner), owner_(&owner), root_(new Border)
{
    root_->Background(PopupStyle::Surface)
        .Outline(PopupStyle::Edge, 1)
        .CornerRadius(PopupStyle::Radius)
        .Role(AccessibleRole::Dialog)
        .ClipTo(Clip::Rounded(PopupStyle::Radius));
    root_->SetHorizontalAlignment(HorizontalAlignment::Left);
    root_->SetVerticalAlignment(VerticalAlignment::Top);
    root_->SetMinWidth(MinWidth);
    root_->SetMaxWidth(MaxWidth);
    auto& layout = root_->Set<Grid>().Rows({Auto, Auto});
    auto& body = layout.Add<StackPanel>().Spacing(12).Margin(24);
    title_ = &body.Add<TextBlock>()
                  .Size(20)
                  .SemiBold()
                  .Family(Fonts::DisplayFamily)
                  .Wrap()
                  .Role(AccessibleRole::Text);
    content_ = &body.Add<Border>();
    buttonArea_ = &layout.Add<Border>().Row(1).Background(ButtonArea).Padding(24);
    tree_.SetRoot(*root_);

    root_->KeyDown.Add([this](KeyArgs& args) {
        if (args.Handled)
            return;
        if (args.Key == Qt::Key_Escape) {
            args.Handled = true;
            Hide(ContentDialogResult::None);
        } else if ((args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) &&
                   default_ != ContentDialogButton::None) {
            args.Handled = true;
            Hide(default_ == ContentDialogButton::Primary     ? ContentDialogResult::Primary
                 : default_ == ContentDialogButton::Secondary ? ContentDialogResult::Secondary
                                                              : ContentDialogResult::None);
        }
    });
    tree_.LayoutUpdated.Add(*this, [this] {
        if (IsOpen())
            Fit();
    });
}

ContentDialog::~ContentDialog()
{
    if (window_) {
        OpenPopups::Note(owner_, this, false);
        delete window_.data();
    }
    tree_.SetLive(false);
}

void ContentDialog::SetTitle(QString title)
{
    title_->SetText(title);
    title_->SetCollapsed(title.isEmpty());
    root_->SetAccessibleName(std::move(title));
}

bool ContentDialog::IsOpen() const
{
    return window_ && window_->isVisible();
}

void ContentDialog::BuildButtons()
{
    struct Choice {
        QString Text;
        ContentDialogResult Result;
        ContentDialogButton Button;
    };
    std::vector<Choice> choices;
    for (const Choice& choice :
         {Choice{primaryText_, ContentDialogResult::Primary, ContentDialogButton::Primary},
          Choice{secondaryText_, ContentDialogResult::Secondary, ContentDialogButton::Secondary},
          Choice{closeText_, ContentDialogResult::None, ContentDialogButton::Close}}) {
        if (!choice.Text.isEmpty())
            choices.push_back(choice);
    }
    buttonArea_->SetCollapsed(choices.empty());
    auto& row = buttonArea_->Set<Grid>().ColumnSpacing(8);
    row.SetColumns(std::vector<GridLength>(choices.size(), Star));
    for (std::size_t index = 0; index < choices.size(); ++index) {
        const Choice& choice = choices[index];
        AddButton(row, int(index), choice.Text, choice.Button == default_,
                  [this, result = choice.Result] { Hide(result); });
    }
}

void ContentDialog::Fit()
{
    root_->Measure(QSizeF(MaxWidth, owner_ ? std::max(200, owner_->height()) : 800));
    const QSize size(int(std::ceil(root_->DesiredSize().width())),
                     int(std::ceil(root_->DesiredSize().height())));
    if (window_->size() != size) {
        QRect frame = owner_ ? owner_->frameGeometry() : QRect(QPoint(), size);
        QRect geometry(QPoint(), size);
        geometry.moveCenter(frame.center());
        window_->setGeometry(geometry);
    }
    tree_.SetAvailableSize(QSizeF(size));
}

bool ContentDialog::Show(std::function<void(ContentDialogResult)> done)
{
    if (shown_ || !owner_)
        return false;
    shown_ = true;
    done_ = std::move(done);
    BuildButtons();
    window_ = new Surface(*this, owner_);
    window_->setWindowTitle(title_->Text());
    tree_.SetLive(true);
    Fit();
    tree_.UpdateLayout();
    OpenPopups::Note(owner_, this, true);
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->setFocus(Qt::ActiveWindowFocusReason);
    return true;
}

void ContentDialog::Hide(ContentDialogResult result)
{
    Finish(result);
}

void ContentDialog::Finish(ContentDialogResult result)
{
    if (!shown_ || finished_)
        return;
    finished_ = true;
    OpenPopups::Note(owner_, this, false);
    if (window_)
        window_->hide();
    tree_.SetLive(false);
    // The handler may rebuild the window below or open the next dialog: give it a turn of its own.
    QTimer::singleShot(0, this, [this, result] {
        if (done_)
            Guarded("ui: dialog result handler failed: ", [&] { std::exchange(done_, {})(result); });
        deleteLater();
    });
}

} // namespace VorleQuib
