#pragma once

#include "VorleQuib.Ui/Core/Element.h"

#include <QFont>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace VorleQuib {

/// The terminal screen: an emulator of the xterm family drawn as an element, with scrollback, selection,
/// mouse reporting, bracketed paste and the three cursor forms. It speaks in small JSON messages, each an
/// object whose "t" names its type: the program posts "out" (Base64 output), "reset", "focus", "paste" and
/// "options"; the screen sends "loaded", "ready" and "resize" with its grid, "data" and "binary" with input,
/// "focus" when clicked, "paste" to ask for the clipboard and "copy" with the selected text. UI thread only.
class TerminalScreen : public Element {
    Q_OBJECT
public:
    TerminalScreen();
    ~TerminalScreen() override;

    /// A message from the program.
    void Post(const QString& message);
    void OnMessage(std::function<void(const QString&)> handler) { onMessage_ = std::move(handler); }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    /// The text of the screen's rows (the visible ones, scrolled as they are shown), trailing blanks removed.
    QStringList VisibleText() const;
    /// Lines kept above the screen.
    qsizetype ScrollbackSize() const { return scrollback_.size(); }
    QString SelectedText() const;
    void SelectAll();
    /// The foreground colour drawn at a cell of the screen, for checking what a program coloured.
    QColor ForegroundAt(int row, int column) const;
    QColor BackgroundAt(int row, int column) const;
    bool IsAlternateScreen() const { return alternate_; }
    /// While the panel does not show the screen its cursor does not blink.
    void SetShown(bool shown);

    bool IsSelfAnimating() const override { return blinkTimer_.isActive(); }
    QString SelfAnimationName() const override { return QStringLiteral("cursor in TerminalScreen"); }
    QString AccessibleValue() const override { return VisibleText().join(u'\n'); }

    /// libvterm's callbacks, which hand everything to the screen they were set up for.
    struct Callbacks;

protected:
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override { return Bounds().contains(point); }
    void OnLoaded() override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    /// The view hands Tab to the scene's focus chain; while the screen has the keyboard it takes Tab first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    /// One cell kept in the scrollback, resolved to colours.
    struct Cell {
        std::u32string Text;
        QRgb Foreground = 0;
        QRgb Background = 0;
        bool DefaultForeground = true, DefaultBackground = true;
        bool Bold = false, Italic = false, Underline = false, Strike = false, Reverse = false;
        int Width = 1;
    };
    using Line = std::vector<Cell>;

    void Send(const char* type, std::vector<std::pair<std::string, class Json>> members);
    void SendInput(const QByteArray& bytes);
    void FlushInput();
    void ApplyOptions(const class Json& options);
    void UpdateGrid();
    void Write(const QByteArray& bytes);
    void Reset();

    /// Wires the keyboard, the pointer and focus to the emulator and the selection.
    void ConnectInput();
    void HandleKey(struct KeyArgs& args);
    void Paste(const QString& text);
    void Copy();

    std::optional<QPoint> CellAt(QPointF point) const;
    bool ReportsMouse(Qt::KeyboardModifiers modifiers) const;
    void ScrollBy(int lines);
    /// Absolute lines count from the oldest scrollback line.
    Cell CellOf(qsizetype line, int column) const;
    qsizetype TopLine() const;
    QString LineText(qsizetype line, int from, int to) const;
    bool IsSelected(qsizetype line, int column) const;
    void RestartBlink();

    int PushLine(int columns, const void* cells);
    int PopLine(int columns, void* cells);
    /// Lets the oldest scrollback line go, and the selection with it if that holds the line.
    void DropOldestLine();
    Cell ToCell(const void* cell) const;

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::function<void(const QString&)> onMessage_;
    QByteArray input_;
    bool sentLoaded_ = false;
    bool sentReady_ = false;
    int columns_ = 80, rows_ = 24;

    QFont font_;
    double cellWidth_ = 8, cellHeight_ = 16, ascent_ = 12;
    QColor background_{10, 10, 10};
    QColor foreground_{235, 235, 235};
    QColor cursorColour_{89, 158, 255};
    enum class CursorForm { Block, Bar, Underline };
    CursorForm cursorForm_ = CursorForm::Block;
    std::optional<CursorForm> programCursor_;
    bool cursorBlinks_ = true;
    bool cursorVisible_ = true;
    bool cursorOn_ = true;
    QPoint cursor_;
    QTimer blinkTimer_;
    int scrollbackLimit_ = 5000;
    bool altAsMeta_ = true;
    int mouseMode_ = 0;
    bool alternate_ = false;
    bool resetting_ = false;
    bool shown_ = true;

    std::deque<Line> scrollback_;
    /// Lines scrolled back from the bottom.
    qsizetype scrollOffset_ = 0;
    std::optional<std::pair<qsizetype, int>> selectionStart_, selectionEnd_;
    bool selecting_ = false;
    int pressedButton_ = 0;
    QString preedit_;
};

} // namespace VorleQuib
