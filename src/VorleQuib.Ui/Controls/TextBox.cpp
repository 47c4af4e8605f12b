#include "VorleQuib.Ui/Controls/TextBox.h"

#include "VorleQuib.Ui/Controls/ScrollViewer.h"

#include "VorleQuib.Ui/Layout/Background.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace VorleQuib {
namespace {

constexpr QColor Accent(10, 132, 255);
/// QLineEdit keeps this much room on each side of its text even without a frame.
constexpr double LineEditMargin = 2;

/// One style on every system, so that the box looks the same on both; never destroyed, since widgets may
/// outlive static destruction.
QStyle* EditorStyle()
{
    static QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

Qt::Alignment AlignmentOf(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

QColor ColorOf(const Brush& brush)
{
    if (const QColor* color = brush.Color())
        return *color;
    if (const LinearGradient* gradient = brush.Gradient(); gradient && !gradient->Stops.empty())
        return gradient->Stops.front().Color;
    return QColor(254, 254, 254);
}

/// The colours of the editor's menu, which would otherwise take the editor's transparent ones.
QPalette MenuPalette()
{
    QPalette palette;
    const QColor surface(44, 44, 46), text(254, 254, 254), dim(254, 254, 254, 100);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, surface);
        palette.setColor(group, QPalette::Base, surface);
        palette.setColor(group, QPalette::Button, surface);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, Accent);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, surface);
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    palette.setColor(QPalette::Disabled, QPalette::Button, surface);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dim);
    palette.setColor(QPalette::Disabled, QPalette::Text, dim);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dim);
    return palette;
}

/// The height of `text` laid out in `font` at `width`, as the multi-line editor wraps it.
double WrappedHeight(const QString& text, const QFont& font, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            height += line.height();
        }
        layout.endLayout();
    }
    return height;
}

} // namespace

/// What the box asks of its editor, one line or several.
class TextEditing {
public:
    virtual ~TextEditing() = default;
    virtual QWidget& Widget() = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual QString Placeholder() const = 0;
    virtual void SetPlaceholder(const QString& text) = 0;
    virtual void SetAlignment(Qt::Alignment alignment) = 0;
    virtual void SetMaxLength(int length) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Select(int start, int length) = 0;
    virtual int SelectionStart() const = 0;
    virtual int SelectionLength() const = 0;
    virtual QString SelectedText() const = 0;
    /// Cut, copy, paste and the rest, for a click at `position`.
    virtual QMenu* CreateMenu(QPoint position) = 0;
};

namespace {

class LineEditing final : public TextEditing {
public:
    LineEditing() : edit_(new QLineEdit)
    {
        edit_->setFrame(false);
        edit_->setTextMargins(0, 0, 0, 0);
        edit_->setContentsMargins(0, 0, 0, 0);
    }
    QLineEdit* Edit() const { return edit_; }

    QWidget& Widget() override { return *edit_; }
    QString Text() const override { return edit_->text(); }
    void SetText(const QString& text) override { edit_->setText(text); }
    QString Placeholder() const override { return edit_->placeholderText(); }
    void SetPlaceholder(const QString& text) override { edit_->setPlaceholderText(text); }
    void SetAlignment(Qt::Alignment alignment) override { edit_->setAlignment(alignment | Qt::AlignVCenter); }
    void SetMaxLength(int length) override { edit_->setMaxLength(length > 0 ? length : 32767); }
    void SetReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
    bool IsReadOnly() const override { return edit_->isReadOnly(); }
    void Select(int start, int length) override { edit_->setSelection(start, length); }
    int SelectionStart() const override
    {
        return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    }
    int SelectionLength() const override { return edit_->selectionLength(); }
    QString SelectedText() const override { return edit_->selectedText(); }
    QMenu* CreateMenu(QPoint) override { return edit_->createStandardContextMenu(); }

private:
    QLineEdit* edit_;
};

class PlainEditing final : public TextEditing {
public:
    PlainEditing() : edit_(new QPlainTextEdit)
    {
        edit_->setFrameShape(QFrame::NoFrame);
        edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit_->setContentsMargins(0, 0, 0, 0);
        edit_->document()->setDocumentMargin(0);
        edit_->setTabChangesFocus(true);
        edit_->viewport()->setAutoFillBackground(false);
    }
    QPlainTextEdit* Edit() const { return edit_; }

    QWidget& Widget() override { return *edit_; }
    QString Text() const override { return edit_->toPlainText(); }
    void SetText(const QString& text) override { edit_->setPlainText(text); }
    QString Placeholder() const override { return edit_->placeholderText(); }
    void SetPlaceholder(const QString& text) override { edit_->setPlaceholderText(text); }
    void SetAlignment(Qt::Alignment alignment) override
    {
        QTextOption option = edit_->document()->defaultTextOption();
        option.setAlignment(alignment);
        edit_->document()->setDefaultTextOption(option);
    }
    void SetMaxLength(int) override {}
    void SetReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
    bool IsReadOnly() const override { return edit_->isReadOnly(); }
    void Select(int start, int length) override
    {
        const int size = int(edit_->toPlainText().size());
        start = std::clamp(start, 0, size);
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(std::clamp(start + length, 0, size), QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
    }
    int SelectionStart() const override { return edit_->textCursor().selectionStart(); }
    int SelectionLength() const override
    {
        const QTextCursor cursor = edit_->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart();
    }
    QString SelectedText() const override
    {
        // The document marks paragraph ends with its own separator.
        return edit_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    QMenu* CreateMenu(QPoint position) override { return edit_->createStandardContextMenu(position); }

private:
    QPlainTextEdit* edit_;
};

/// Holds the editor in the scene and tells the box when the editor gains or loses the keyboard.
class EditorProxy final : public QGraphicsProxyWidget {
public:
    EditorProxy(QGraphicsItem* parent, std::function<void(bool)> focusChanged)
        : QGraphicsProxyWidget(parent), focusChanged_(std::move(focusChanged))
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        if (!widget() || !widget()->isVisible())
            return;
        // On a scaled display the editor's own painting is not held to the painter's clip, so a box scrolled
        // out of its page would still draw its text over whatever lies there: only the part of it inside every
        // clipping element that holds it is painted.
        QRectF visible = option->exposedRect & rect();
        for (const QGraphicsItem* holder = parentItem(); holder && !visible.isEmpty();
             holder = holder->parentItem())
            if (holder->flags() & ItemClipsChildrenToShape)
                visible &= mapRectFromItem(holder, holder->shape().boundingRect());
        const QRect area = visible.toAlignedRect();
        if (!area.isEmpty())
            widget()->render(painter, area.topLeft(), QRegion(area));
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // The editor must be the focus of its own hidden window to take the caret along with the keyboard.
        if (widget() && !widget()->focusWidget())
            widget()->setFocus(event->reason());
        QGraphicsProxyWidget::focusInEvent(event);
        focusChanged_(true);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QGraphicsProxyWidget::focusOutEvent(event);
        focusChanged_(false);
    }

private:
    std::function<void(bool)> focusChanged_;
};

} // namespace

/// The element that carries the editor inside the box's content host: as large as the text, so that the host
/// scrolls a long text rather than the editor itself.
class TextBoxBase::EditorHost final : public Element {
public:
    explicit EditorHost(TextBoxBase& box) : box_(box) {}

protected:
    QSizeF MeasureOverride(QSizeF available) override { return box_.EditorSize(available.width()); }
    QSizeF ArrangeOverride(QSizeF size) override
    {
        box_.proxy_->setGeometry(QRectF(QPointF(), size.expandedTo(QSizeF(1, 1))));
        return size;
    }
    bool HitsSelf(QPointF point) const override { return Bounds().contains(point); }

private:
    TextBoxBase& box_;
};

TextBoxBase::TextBoxBase(TextBoxLines lines)
    : lines_(lines), contentHost_(new ScrollViewer), editorHost_(new EditorHost(*this)),
      proxy_(new EditorProxy(editorHost_, [this](bool focused) { EditorFocusChanged(focused); }))
{
    // Like every text box, this one shows its text through a content host that scrolls a text taller than the
    // box.
    contentHost_->SetVerticalScrolling(lines == TextBoxLines::Multiple);
    contentHost_->SetBackground(Brush::None());
    contentHost_->SetContent(editorHost_);
    InsertChild(*contentHost_);
    SetAccessibleRole(AccessibleRole::Edit);
    SetFocusable(true);
    SetCursorShape(Qt::IBeamCursor);
    // Pressing into the box edits it; it is no tap on whatever holds it.
    const auto handled = [](PointerArgs& args) { args.Handled = true; };
    PointerPressed.Add([this](PointerArgs& args) {
        args.Handled = true;
        if (args.Source == this)
            Focus();
    });
    PointerReleased.Add(handled);
    Tapped.Add(handled);
    DoubleTapped.Add(handled);
    // A right tap opens the box's own menu; the window's menu must not open as well.
    RightTapped.Add([](TapArgs& args) { args.Handled = true; });

    QWidget* widget = nullptr;
    if (lines == TextBoxLines::Single) {
        auto editing = std::make_unique<LineEditing>();
        QObject::connect(editing->Edit(), &QLineEdit::textChanged, this, [this] { EditorTextChanged(); });
        widget = editing->Edit();
        editing_ = std::move(editing);
    } else {
        auto editing = std::make_unique<PlainEditing>();
        QObject::connect(editing->Edit(), &QPlainTextEdit::textChanged, this, [this] { EditorTextChanged(); });
        QObject::connect(editing->Edit(), &QPlainTextEdit::cursorPositionChanged, this,
                         [this] { KeepCaretVisible(); });
        widget = editing->Edit();
        editing_ = std::move(editing);
    }
    widget->setStyle(EditorStyle());
    // The box draws the background; the editor only its text, caret and selection.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAutoFillBackground(false);
    widget->setMinimumSize(0, 0);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, this, [this](QPoint at) { OpenMenu(at); });
    proxy_->setWidget(widget);
    proxy_->setMinimumSize(0, 0);
    proxy_->setFlag(ItemIsFocusable);
    setFocusProxy(proxy_);
    Restyle();
}

void TextBoxBase::OnFocusAgain()
{
    // Moving the box to another parent can take the keyboard from its editor while the scene and the tree still
    // name the box.
    ApplyStyle();
    if (!editing_->Widget().hasFocus())
        editing_->Widget().setFocus(Qt::OtherFocusReason);
}

TextBoxBase::~TextBoxBase()
{
    // The editor goes first, while the box that its signals and focus changes call into is still whole.
    QWidget& widget = editing_->Widget();
    QObject::disconnect(&widget, nullptr, this, nullptr);
    delete menu_.data();
    setFocusProxy(nullptr);
    delete proxy_;
}

QWidget& TextBoxBase::Editor() const
{
    ApplyStyle();
    return editing_->Widget();
}

void TextBoxBase::Restyle()
{
    styleStale_ = true;
    InvalidateMeasure();
}

void TextBoxBase::ApplyStyle() const
{
    if (!styleStale_)
        return;
    styleStale_ = false;
    QWidget& widget = editing_->Widget();
    widget.setFont(Fonts::Make(family_, size_, weight_));
    const QColor text = ColorOf(foreground_);
    QColor placeholder = text;
    placeholder.setAlphaF(text.alphaF() * 0.45f);
    if (placeholderForeground_)
        placeholder = ColorOf(*placeholderForeground_);
    QColor selection = Accent;
    selection.setAlphaF(0.55f);
    QPalette palette = widget.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Window, Qt::transparent);
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    widget.setPalette(palette);
}

void TextBoxBase::EditorTextChanged()
{
    if (maxLength_ > 0 && IsMultiLine()) {
        // Cut what went beyond the limit from just before the caret, where it was typed or pasted.
        auto* edit = static_cast<QPlainTextEdit*>(&editing_->Widget());
        const int excess = int(edit->toPlainText().size()) - maxLength_;
        if (excess > 0) {
            QTextCursor cursor = edit->textCursor();
            const int end = std::max(excess, cursor.position());
            cursor.setPosition(end - excess);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return; // the removal reports the change
        }
    }
    InvalidateMeasure();
    TextChanged.Raise();
}

void TextBoxBase::EditorFocusChanged(bool focused)
{
    // The editor took the keyboard by a click or Tab: the tree's focus follows. Losing it to another window
    // leaves the tree's focus where it is, to come back with the window.
    if (focused && !HasKeyboardFocus())
        Focus();
    update();
}

void TextBoxBase::OpenMenu(QPoint at)
{
    // The editor lives in a hidden window of its own, and a menu of its own would be drawn into the scene,
    // cut off at the view's edges. The menu belongs to the view's window instead, at the point the view shows.
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    if (views.isEmpty())
        return;
    QGraphicsView* view = views.front();
    const QPoint global = view->viewport()->mapToGlobal(view->mapFromScene(proxy_->mapToScene(QPointF(at))));
    delete menu_.data();
    // A menu made inside the editor's window is embedded in the scene as well: the shown menu is a new one
    // that takes over the standard menu's actions.
    std::unique_ptr<QMenu> standard(editing_->CreateMenu(at));
    auto* menu = new QMenu(view->window());
    for (QAction* action : standard->actions()) {
        action->setParent(menu);
        menu->addAction(action);
    }
    standard.reset();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyle(EditorStyle());
    menu->setPalette(MenuPalette());
    menu->setFont(Fonts::Make(Fonts::TextFamily, 13));
    menu_ = menu;
    // The window counts it among its open pop-ups, so that it stays open while the pointer is on the menu.
    QWidget* window = view->window();
    const auto closed = [window = QPointer<QWidget>(window), menu] {
        if (window)
            OpenPopups::Note(window, menu, false);
    };
    QObject::connect(menu, &QMenu::aboutToHide, window, closed);
    QObject::connect(menu, &QObject::destroyed, window, closed);
    OpenPopups::Note(window, menu, true);
    menu->popup(global);
}

void TextBoxBase::SetText(const QString& text)
{
    QString cut = maxLength_ > 0 ? text.left(maxLength_) : text;
    if (cut != editing_->Text())
        editing_->SetText(cut);
}

QString TextBoxBase::Text() const
{
    return editing_->Text();
}

void TextBoxBase::SetPlaceholder(const QString& text)
{
    editing_->SetPlaceholder(text);
    InvalidateMeasure();
}

QString TextBoxBase::Placeholder() const
{
    return editing_->Placeholder();
}

void TextBoxBase::SetFontFamily(QString family)
{
    family_ = std::move(family);
    Restyle();
}

void TextBoxBase::SetFontSize(double pixels)
{
    size_ = pixels;
    Restyle();
}

void TextBoxBase::SetFontWeight(QFont::Weight weight)
{
    weight_ = weight;
    Restyle();
}

void TextBoxBase::SetForeground(Brush brush)
{
    foreground_ = std::move(brush);
    Restyle();
}

void TextBoxBase::SetPlaceholderForeground(std::optional<Brush> brush)
{
    placeholderForeground_ = std::move(brush);
    Restyle();
}

void TextBoxBase::SetBackground(Brush brush)
{
    background_ = std::move(brush);
    update();
}

void TextBoxBase::SetCornerRadius(CornerRadius radius)
{
    radius_ = radius;
    update();
}

void TextBoxBase::SetPadding(Thickness padding)
{
    if (std::exchange(padding_, padding) != padding)
        InvalidateMeasure();
}

void TextBoxBase::SetTextAlignment(TextAlignment alignment)
{
    editing_->SetAlignment(AlignmentOf(alignment));
}

void TextBoxBase::SetMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    editing_->SetMaxLength(maxLength_);
    if (maxLength_ > 0 && editing_->Text().size() > maxLength_)
        editing_->SetText(editing_->Text().left(maxLength_));
}

void TextBoxBase::SetReadOnly(bool readOnly)
{
    editing_->SetReadOnly(readOnly);
}

bool TextBoxBase::IsReadOnly() const
{
    return editing_->IsReadOnly();
}

void TextBoxBase::SetPassword(bool password)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&editing_->Widget()))
        edit->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void TextBoxBase::Select(int start, int length)
{
    editing_->Select(std::max(0, start), std::max(0, length));
}

void TextBoxBase::SelectAll()
{
    editing_->Select(0, int(editing_->Text().size()));
}

int TextBoxBase::SelectionStart() const
{
    return editing_->SelectionStart();
}

int TextBoxBase::SelectionLength() const
{
    return editing_->SelectionLength();
}

QString TextBoxBase::SelectedText() const
{
    return editing_->SelectedText();
}

QString TextBoxBase::AccessibleText() const
{
    return AccessibleName().isEmpty() ? Placeholder() : AccessibleName();
}

QString TextBoxBase::AccessibleValue() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(&editing_->Widget());
    return edit && edit->echoMode() != QLineEdit::Normal ? QString() : Text();
}

QSizeF TextBoxBase::EditorSize(double availableWidth) const
{
    const QFont font = Fonts::Make(family_, size_, weight_);
    const QFontMetricsF metrics(font);
    const QString text = Text();
    const QString longest = text.size() >= Placeholder().size() ? text : Placeholder();
    double width = 0;
    for (const QString& line : longest.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    // Room for the caret after the last character.
    width = std::ceil(width + 2 * LineEditMargin + 2);
    const double inner = std::isfinite(availableWidth) ? availableWidth : width;
    double height = std::ceil(metrics.height()) + 2;
    if (IsMultiLine())
        height = std::ceil(std::max(WrappedHeight(text, font, inner), metrics.height())) + 2;
    return {std::min(width, std::max(0.0, inner)), height};
}

QSizeF TextBoxBase::MeasureOverride(QSizeF available)
{
    ApplyStyle();
    const QSizeF inner = Deflate(available, padding_);
    contentHost_->Measure(QSizeF(inner.width(), IsMultiLine() ? inner.height() : Infinite));
    return Inflate(EditorSize(inner.width()), padding_);
}

QSizeF TextBoxBase::ArrangeOverride(QSizeF size)
{
    contentHost_->Arrange(Deflate(QRectF(QPointF(), size), padding_));
    KeepCaretVisible();
    return size;
}

void TextBoxBase::KeepCaretVisible()
{
    if (!IsMultiLine())
        return;
    const auto* edit = qobject_cast<const QPlainTextEdit*>(&editing_->Widget());
    if (!edit)
        return;
    const QRect caret = edit->cursorRect();
    const double top = caret.top(), bottom = caret.bottom() + 1;
    const double offset = contentHost_->VerticalOffset(), viewport = contentHost_->ViewportHeight();
    if (top < offset)
        contentHost_->ChangeView(top);
    else if (bottom > offset + viewport)
        contentHost_->ChangeView(bottom - viewport);
}

void TextBoxBase::Render(QPainter& painter, const QRectF& box)
{
    PaintBackground(painter, box, background_, radius_);
}

} // namespace VorleQuib
