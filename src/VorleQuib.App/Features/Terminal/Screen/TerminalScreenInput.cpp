#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"

#include "VorleQuib.Core/Json/Json.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <vterm.h>

// The keyboard, the pointer, the selection and the input method.

namespace VorleQuib {

namespace {

VTermModifier ModifiersOf(Qt::KeyboardModifiers modifiers, bool altAsMeta)
{
    int result = VTERM_MOD_NONE;
    if (modifiers & Qt::ShiftModifier)
        result |= VTERM_MOD_SHIFT;
    if (modifiers & Qt::ControlModifier)
        result |= VTERM_MOD_CTRL;
    if (altAsMeta && (modifiers & Qt::AltModifier))
        result |= VTERM_MOD_ALT;
    return VTermModifier(result);
}

std::optional<VTermKey> KeyOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VTERM_KEY_ENTER;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VTERM_KEY_TAB;
    case Qt::Key_Backspace: return VTERM_KEY_BACKSPACE;
    case Qt::Key_Escape: return VTERM_KEY_ESCAPE;
    case Qt::Key_Up: return VTERM_KEY_UP;
    case Qt::Key_Down: return VTERM_KEY_DOWN;
    case Qt::Key_Left: return VTERM_KEY_LEFT;
    case Qt::Key_Right: return VTERM_KEY_RIGHT;
    case Qt::Key_Insert: return VTERM_KEY_INS;
    case Qt::Key_Delete: return VTERM_KEY_DEL;
    case Qt::Key_Home: return VTERM_KEY_HOME;
    case Qt::Key_End: return VTERM_KEY_END;
    case Qt::Key_PageUp: return VTERM_KEY_PAGEUP;
    case Qt::Key_PageDown: return VTERM_KEY_PAGEDOWN;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return VTermKey(VTERM_KEY_FUNCTION(key - Qt::Key_F1 + 1));
        return std::nullopt;
    }
}

} // namespace

void TerminalScreen::ConnectInput()
{
    KeyDown.Add([this](KeyArgs& args) { HandleKey(args); });
    GotFocus.Add([this] {
        if (QGraphicsScene* shown = scene())
            for (QGraphicsView* view : shown->views())
                view->installEventFilter(this);
        if (vt_)
            vterm_state_focus_in(vterm_obtain_state(vt_));
        RestartBlink();
        FlushInput();
    });
    LostFocus.Add([this] {
        blinkTimer_.stop();
        cursorOn_ = true;
        if (vt_)
            vterm_state_focus_out(vterm_obtain_state(vt_));
        FlushInput();
        Repaint();
    });

    PointerPressed.Add([this](PointerArgs& args) {
        args.Handled = true;
        Send("focus", {});
        const auto cell = CellAt(args.PositionIn(*this));
        if (!cell)
            return;
        if (ReportsMouse(args.Modifiers)) {
            pressedButton_ = args.Button == Qt::RightButton ? 3 : args.Button == Qt::MiddleButton ? 2 : 1;
            vterm_mouse_move(vt_, cell->y(), cell->x(), ModifiersOf(args.Modifiers, false));
            vterm_mouse_button(vt_, pressedButton_, true, ModifiersOf(args.Modifiers, false));
            FlushInput();
            CapturePointer();
            return;
        }
        if (args.Button != Qt::LeftButton)
            return;
        selectionStart_ = selectionEnd_ = std::pair(TopLine() + cell->y(), cell->x());
        selecting_ = true;
        CapturePointer();
        Repaint();
    });
    PointerMoved.Add([this](PointerArgs& args) {
        const auto cell = CellAt(args.PositionIn(*this));
        if (!cell)
            return;
        if (ReportsMouse(args.Modifiers) && (pressedButton_ || mouseMode_ == VTERM_PROP_MOUSE_MOVE)) {
            vterm_mouse_move(vt_, cell->y(), cell->x(), ModifiersOf(args.Modifiers, false));
            FlushInput();
        } else if (selecting_) {
            selectionEnd_ = std::pair(TopLine() + cell->y(), cell->x());
            Repaint();
        }
    });
    PointerReleased.Add([this](PointerArgs& args) {
        const auto cell = CellAt(args.PositionIn(*this));
        if (pressedButton_) {
            if (cell)
                vterm_mouse_move(vt_, cell->y(), cell->x(), ModifiersOf(args.Modifiers, false));
            vterm_mouse_button(vt_, pressedButton_, false, ModifiersOf(args.Modifiers, false));
            pressedButton_ = 0;
            FlushInput();
        }
        if (selecting_ && selectionStart_ == selectionEnd_)
            selectionStart_ = selectionEnd_ = std::nullopt;
        selecting_ = false;
        ReleasePointerCapture();
        Repaint();
    });
    PointerCaptureLost.Add([this](PointerArgs&) {
        selecting_ = false;
        pressedButton_ = 0;
    });
    DoubleTapped.Add([this](TapArgs& args) {
        const auto cell = CellAt(args.PositionIn(*this));
        if (!cell || ReportsMouse(args.Modifiers))
            return;
        const qsizetype line = TopLine() + cell->y();
        const auto isWord = [&](int column) {
            const Cell c = CellOf(line, column);
            if (c.Text.empty()) {
                // The right half of a wide character belongs to it.
                const Cell left = column > 0 ? CellOf(line, column - 1) : Cell{};
                return left.Width == 2 && !left.Text.empty() && left.Text[0] > U' ';
            }
            return c.Text[0] > U' ';
        };
        int from = cell->x(), to = cell->x();
        while (from > 0 && isWord(from - 1))
            --from;
        while (to + 1 < columns_ && isWord(to + 1))
            ++to;
        selectionStart_ = std::pair(line, from);
        selectionEnd_ = std::pair(line, to);
        args.Handled = true;
        Repaint();
    });
    RightTapped.Add([this](TapArgs& args) {
        if (ReportsMouse(args.Modifiers))
            return;
        args.Handled = true;
        // As consoles do: a right click copies what is selected, or else pastes.
        if (selectionStart_ && selectionStart_ != selectionEnd_) {
            Copy();
            selectionStart_ = selectionEnd_ = std::nullopt;
            Repaint();
        } else {
            Send("paste", {});
        }
    });
    PointerWheel.Add([this](WheelArgs& args) {
        args.Handled = true;
        const int notches = args.AngleDelta.y() / 40;
        if (notches == 0)
            return;
        if (ReportsMouse(args.Modifiers)) {
            if (const auto cell = CellAt(args.PositionIn(*this))) {
                vterm_mouse_move(vt_, cell->y(), cell->x(), VTERM_MOD_NONE);
                for (int i = 0; i < std::abs(notches); ++i)
                    vterm_mouse_button(vt_, notches > 0 ? 4 : 5, true, VTERM_MOD_NONE);
                FlushInput();
            }
        } else if (alternate_) {
            // Programs on the alternate screen scroll with the arrow keys.
            for (int i = 0; i < std::abs(notches); ++i)
                vterm_keyboard_key(vt_, notches > 0 ? VTERM_KEY_UP : VTERM_KEY_DOWN, VTERM_MOD_NONE);
            FlushInput();
        } else {
            ScrollBy(notches);
        }
    });
}

void TerminalScreen::HandleKey(KeyArgs& args)
{
    const Qt::KeyboardModifiers modifiers = args.Modifiers & ~Qt::KeypadModifier;
    const bool control = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier;
    if (args.Key == Qt::Key_Shift || args.Key == Qt::Key_Control || args.Key == Qt::Key_Alt ||
        args.Key == Qt::Key_Meta || args.Key == Qt::Key_AltGr || args.Key == Qt::Key_CapsLock)
        return;
    args.Handled = true;
    if (control && shift && args.Key == Qt::Key_C) {
        Copy();
        return;
    }
    if ((control && shift && args.Key == Qt::Key_V) || (shift && args.Key == Qt::Key_Insert)) {
        Send("paste", {});
        return;
    }
    if (shift && (args.Key == Qt::Key_PageUp || args.Key == Qt::Key_PageDown)) {
        ScrollBy(args.Key == Qt::Key_PageUp ? rows_ - 1 : -(rows_ - 1));
        return;
    }
    scrollOffset_ = 0;
    selectionStart_ = selectionEnd_ = std::nullopt;
    RestartBlink();
    if (const auto key = KeyOf(args.Key)) {
        Qt::KeyboardModifiers keyModifiers = modifiers;
        if (args.Key == Qt::Key_Backtab)
            keyModifiers |= Qt::ShiftModifier;
        vterm_keyboard_key(vt_, *key, ModifiersOf(keyModifiers, altAsMeta_));
    } else if (control && args.Key >= Qt::Key_At && args.Key <= Qt::Key_AsciiTilde) {
        // Ctrl and a letter or one of @[\]^_ gives its control character, whatever the layout typed.
        const uint32_t character = args.Key >= Qt::Key_A && args.Key <= Qt::Key_Z
                                       ? uint32_t(args.Key - Qt::Key_A + 'a')
                                       : uint32_t(args.Key);
        vterm_keyboard_unichar(vt_, character, ModifiersOf(modifiers & ~Qt::ShiftModifier, altAsMeta_));
    } else if (!args.Text.isEmpty()) {
        const bool meta = altAsMeta_ && (modifiers & Qt::AltModifier);
        for (const char32_t character : args.Text.toUcs4()) {
            if (character < 0x20 || character == 0x7F)
                input_.append(char(character));
            else
                vterm_keyboard_unichar(vt_, character, meta ? VTERM_MOD_ALT : VTERM_MOD_NONE);
        }
    }
    FlushInput();
    Repaint();
}

void TerminalScreen::Paste(const QString& text)
{
    QString typed = text;
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    typed.replace(u'\n', u'\r');
    scrollOffset_ = 0;
    const qsizetype before = input_.size();
    vterm_keyboard_start_paste(vt_);
    // Inside the brackets the program takes the text as text: an escape of its own could end them early
    // and have the rest run as typed, so none goes in (nor a control of the upper range).
    if (input_.size() > before)
        typed.removeIf([](QChar c) { return c == u'\x1b' || (c.unicode() >= 0x80 && c.unicode() < 0xA0); });
    input_ += typed.toUtf8();
    vterm_keyboard_end_paste(vt_);
    FlushInput();
}

void TerminalScreen::Copy()
{
    const QString text = SelectedText();
    if (!text.isEmpty())
        Send("copy", {{"d", Json(text.toStdString())}});
}

bool TerminalScreen::ReportsMouse(Qt::KeyboardModifiers modifiers) const
{
    // Shift keeps the selection for the user, as other terminals do.
    return mouseMode_ != VTERM_PROP_MOUSE_NONE && !(modifiers & Qt::ShiftModifier);
}

void TerminalScreen::ScrollBy(int lines)
{
    const qsizetype limit = alternate_ ? 0 : qsizetype(scrollback_.size());
    scrollOffset_ = std::clamp<qsizetype>(scrollOffset_ + lines, 0, limit);
    Repaint();
}

std::optional<QPoint> TerminalScreen::CellAt(QPointF point) const
{
    if (cellWidth_ <= 0 || cellHeight_ <= 0)
        return std::nullopt;
    const int column = std::clamp(int(point.x() / cellWidth_), 0, columns_ - 1);
    const int row = std::clamp(int(point.y() / cellHeight_), 0, rows_ - 1);
    return QPoint(column, row);
}

QString TerminalScreen::SelectedText() const
{
    if (!selectionStart_ || !selectionEnd_)
        return {};
    auto [from, to] = std::minmax(*selectionStart_, *selectionEnd_);
    QStringList lines;
    for (qsizetype line = from.first; line <= to.first; ++line)
        lines << LineText(line, line == from.first ? from.second : 0,
                          line == to.first ? to.second : columns_ - 1);
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

void TerminalScreen::SelectAll()
{
    selectionStart_ = std::pair(qsizetype(0), 0);
    selectionEnd_ = std::pair(qsizetype(scrollback_.size()) + rows_ - 1, columns_ - 1);
    Repaint();
}

bool TerminalScreen::IsSelected(qsizetype line, int column) const
{
    if (!selectionStart_ || !selectionEnd_ || selectionStart_ == selectionEnd_)
        return false;
    const auto [from, to] = std::minmax(*selectionStart_, *selectionEnd_);
    const std::pair here(line, column);
    return from <= here && here <= to;
}

bool TerminalScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !HasKeyboardFocus())
        return Element::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    KeyArgs args;
    args.Key = key->key();
    args.Modifiers = key->modifiers();
    args.Text = key->text();
    HandleKey(args);
    return true;
}

void TerminalScreen::inputMethodEvent(QInputMethodEvent* event)
{
    preedit_ = event->preeditString();
    if (!event->commitString().isEmpty()) {
        scrollOffset_ = 0;
        for (const char32_t character : event->commitString().toUcs4())
            vterm_keyboard_unichar(vt_, character, VTERM_MOD_NONE);
        FlushInput();
    }
    event->accept();
    Repaint();
}

QVariant TerminalScreen::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle:
        return QRectF(cursor_.x() * cellWidth_, (cursor_.y() + scrollOffset_) * cellHeight_, cellWidth_,
                      cellHeight_);
    case Qt::ImFont: return font_;
    case Qt::ImHints: return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default: return Element::inputMethodQuery(query);
    }
}

} // namespace VorleQuib
