#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <memory>
#include <optional>

class QGraphicsProxyWidget;
class QMenu;
class QWidget;

namespace VorleQuib {

class TextEditing;
class ScrollViewer;

enum class TextBoxLines { Single, Multiple };

/// A box to type plain text into: one line, or several that wrap and grow the box up to its MaxHeight (beyond
/// which the text scrolls inside it). The editing itself is the system's own editor, restyled to draw nothing
/// but text, caret and selection over the box's background.
///
/// Enter and Escape reach the element's KeyDown when the editor does not use them (Escape always, Enter on a
/// single line), so that views can commit and cancel; a multi-line box that sends on Enter handles it in
/// PreviewKeyDown. Focus moves into the editor and back in step with the tree's focused element.
class TextBoxBase : public Element {
public:
    explicit TextBoxBase(TextBoxLines lines = TextBoxLines::Single);
    ~TextBoxBase() override;

    bool IsMultiLine() const { return lines_ == TextBoxLines::Multiple; }

    /// Raises TextChanged when it differs.
    void SetText(const QString& text);
    QString Text() const;
    void SetPlaceholder(const QString& text);
    QString Placeholder() const;

    void SetFontFamily(QString family);
    void SetFontSize(double pixels);
    void SetFontWeight(QFont::Weight weight);
    /// The colour of the text and the caret; a gradient gives its first colour.
    void SetForeground(Brush brush);
    /// The placeholder's colour; without one, the text colour at 45 %.
    void SetPlaceholderForeground(std::optional<Brush> brush);
    void SetBackground(Brush brush);
    void SetCornerRadius(CornerRadius radius);
    void SetPadding(Thickness padding);
    Thickness Padding() const { return padding_; }
    void SetTextAlignment(TextAlignment alignment);

    /// At most this many characters; 0: no limit. Longer text that is set or pasted is cut.
    void SetMaxLength(int length);
    int MaxLength() const { return maxLength_; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    /// Shows every character as a dot. Single line only.
    void SetPassword(bool password);

    /// Selects `length` characters from `start`, both held within the text; the caret goes to the end.
    void Select(int start, int length);
    void SelectAll();
    int SelectionStart() const;
    int SelectionLength() const;
    QString SelectedText() const;

    /// The editing widget inside, for what the box does not offer.
    QWidget& Editor() const;

    QString AccessibleText() const override;
    /// The text, except in password mode.
    QString AccessibleValue() const override;
    /// The caret blinks while the box has the keyboard.
    bool IsSelfAnimating() const override { return HasKeyboardFocus(); }
    QString SelfAnimationName() const override { return QStringLiteral("caret in TextBox"); }

    /// Raised on every change of the text, typed or set.
    Event<> TextChanged;

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override { return Bounds().contains(point); }
    void OnFocusAgain() override;

private:
    class EditorHost;

    /// The editor's size for its text in `availableWidth`: as wide as the longest line, as high as all lines.
    QSizeF EditorSize(double availableWidth) const;
    void KeepCaretVisible();
    /// The font and colours are handed to the editor once, when it is next measured or asked for: each font
    /// that it is given is looked up and laid out at once, and a box is usually styled in several steps.
    void Restyle();
    void ApplyStyle() const;
    void EditorTextChanged();
    void EditorFocusChanged(bool focused);
    void OpenMenu(QPoint at);

    TextBoxLines lines_;
    std::unique_ptr<TextEditing> editing_;
    ScrollViewer* contentHost_;
    EditorHost* editorHost_;
    QGraphicsProxyWidget* proxy_;
    QPointer<QMenu> menu_;
    QString family_ = Fonts::TextFamily;
    double size_ = 14;
    QFont::Weight weight_ = QFont::Normal;
    Brush foreground_ = QColor(254, 254, 254);
    std::optional<Brush> placeholderForeground_;
    Brush background_;
    CornerRadius radius_;
    Thickness padding_;
    int maxLength_ = 0;
    mutable bool styleStale_ = true;
};

class TextBox : public ElementOf<TextBox, TextBoxBase> {
public:
    using ElementOf::ElementOf;
    using ElementOf::Size;
    using TextBoxBase::Padding;
    using TextBoxBase::Text;

    TextBox& Text(const QString& text)
    {
        SetText(text);
        return *this;
    }
    TextBox& Placeholder(const QString& text)
    {
        SetPlaceholder(text);
        return *this;
    }
    TextBox& Family(QString family)
    {
        SetFontFamily(std::move(family));
        return *this;
    }
    TextBox& Size(double pixels)
    {
        SetFontSize(pixels);
        return *this;
    }
    TextBox& Weight(QFont::Weight weight)
    {
        SetFontWeight(weight);
        return *this;
    }
    TextBox& Foreground(Brush brush)
    {
        SetForeground(std::move(brush));
        return *this;
    }
    TextBox& PlaceholderForeground(Brush brush)
    {
        SetPlaceholderForeground(std::move(brush));
        return *this;
    }
    TextBox& Background(Brush brush)
    {
        SetBackground(std::move(brush));
        return *this;
    }
    TextBox& CornerRadius(VorleQuib::CornerRadius radius)
    {
        SetCornerRadius(radius);
        return *this;
    }
    TextBox& Padding(Thickness padding)
    {
        SetPadding(padding);
        return *this;
    }
    TextBox& TextAlign(TextAlignment alignment)
    {
        SetTextAlignment(alignment);
        return *this;
    }
    TextBox& MaxLength(int length)
    {
        SetMaxLength(length);
        return *this;
    }
    TextBox& ReadOnly(bool readOnly = true)
    {
        SetReadOnly(readOnly);
        return *this;
    }
    TextBox& Password(bool password = true)
    {
        SetPassword(password);
        return *this;
    }
    TextBox& OnTextChanged(std::function<void()> handler)
    {
        TextChanged.Add(std::move(handler));
        return *this;
    }
};

} // namespace VorleQuib
