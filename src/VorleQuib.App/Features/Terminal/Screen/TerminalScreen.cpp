#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"

#include "VorleQuib.App/Features/Terminal/Screen/TerminalMessage.h"

#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStringDecoder>

#include <vterm.h>

namespace VorleQuib {

namespace {

QColor ParseColour(const Json& json, QColor fallback)
{
    const auto text = json.AsString();
    if (!text)
        return fallback;
    const QColor colour(QString::fromUtf8(text->data(), qsizetype(text->size())));
    return colour.isValid() ? colour : fallback;
}

VTermColor ToVterm(QColor colour)
{
    VTermColor result;
    vterm_color_rgb(&result, uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()));
    return result;
}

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

struct TerminalScreen::Callbacks {
    static TerminalScreen& Of(void* user) { return *static_cast<TerminalScreen*>(user); }

    static int Damage(VTermRect, void* user)
    {
        Of(user).Repaint();
        return 1;
    }
    static int MoveCursor(VTermPos position, VTermPos, int visible, void* user)
    {
        TerminalScreen& screen = Of(user);
        screen.cursor_ = QPoint(position.col, position.row);
        screen.cursorVisible_ = visible;
        screen.Repaint();
        return 1;
    }
    static int SetProperty(VTermProp property, VTermValue* value, void* user)
    {
        TerminalScreen& screen = Of(user);
        switch (property) {
        case VTERM_PROP_CURSORVISIBLE: screen.cursorVisible_ = value->boolean; break;
        case VTERM_PROP_ALTSCREEN:
            screen.alternate_ = value->boolean;
            screen.scrollOffset_ = 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            // The resets of the emulator announce the block too; only a program's own choice counts.
            if (!screen.resetting_)
                screen.programCursor_ = value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorForm::Bar
                                        : value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE
                                            ? CursorForm::Underline
                                            : CursorForm::Block;
            break;
        case VTERM_PROP_MOUSE: screen.mouseMode_ = value->number; break;
        default: break;
        }
        screen.Repaint();
        return 1;
    }
    static int PushLine(int columns, const VTermScreenCell* cells, void* user)
    {
        return Of(user).PushLine(columns, cells);
    }
    static int PopLine(int columns, VTermScreenCell* cells, void* user)
    {
        return Of(user).PopLine(columns, cells);
    }
    static void Output(const char* bytes, size_t length, void* user)
    {
        Of(user).input_.append(bytes, qsizetype(length));
    }
};

namespace {
const VTermScreenCallbacks ScreenCallbacks = {
    .damage = &TerminalScreen::Callbacks::Damage,
    .moverect = nullptr,
    .movecursor = &TerminalScreen::Callbacks::MoveCursor,
    .settermprop = &TerminalScreen::Callbacks::SetProperty,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = &TerminalScreen::Callbacks::PushLine,
    .sb_popline = &TerminalScreen::Callbacks::PopLine,
};
} // namespace

TerminalScreen::TerminalScreen()
{
    SetFocusable(true);
    SetAccessibleRole(AccessibleRole::Edit);
    SetCursorShape(Qt::IBeamCursor);
    setFlag(ItemAcceptsInputMethod, true);
    setFlag(ItemClipsToShape, true);
    font_ = QFont(Fonts::MonospaceFamily);
    font_.setStyleHint(QFont::Monospace);
    font_.setPixelSize(12);

    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Callbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(screen_, 1);
    Reset();

    blinkTimer_.setInterval(530);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        cursorOn_ = !cursorOn_;
        Repaint();
    });

    SizeChanged.Add([this] { UpdateGrid(); });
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

TerminalScreen::~TerminalScreen()
{
    vterm_free(vt_);
    vt_ = nullptr;
}

void TerminalScreen::OnLoaded()
{
    if (sentLoaded_)
        return;
    // On the next turn, once the view has had the chance to listen.
    QTimer::singleShot(0, this, [this] {
        if (sentLoaded_)
            return;
        sentLoaded_ = true;
        Send("loaded", {});
        UpdateGrid();
    });
}

void TerminalScreen::Send(const char* type, std::vector<std::pair<std::string, Json>> members)
{
    if (!onMessage_)
        return;
    Json::Object object{{"t", Json(type)}};
    for (auto& [name, value] : members)
        object.push_back({std::move(name), std::move(value)});
    const std::string text = Json(std::move(object)).Write({.EscapesAll = false});
    onMessage_(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TerminalScreen::SendInput(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (!decoder.hasError())
        Send("data", {{"d", Json(text.toStdString())}});
    else
        Send("binary", {{"d", Json(bytes.toBase64().toStdString())}});
}

void TerminalScreen::FlushInput()
{
    SendInput(std::exchange(input_, {}));
}

void TerminalScreen::Post(const QString& text)
{
    const auto message = TerminalMessage::Parse(text);
    if (!message)
        return;
    if (message->Type == "out") {
        const auto data = message->Data();
        const auto decoded =
            data ? QByteArray::fromBase64Encoding(*data, QByteArray::AbortOnBase64DecodingErrors)
                 : QByteArray::FromBase64Result{};
        if (data && decoded)
            Write(*decoded);
    } else if (message->Type == "reset") {
        Reset();
    } else if (message->Type == "focus") {
        Focus();
    } else if (message->Type == "paste") {
        if (const auto data = message->Data())
            Paste(QString::fromUtf8(*data));
    } else if (message->Type == "options") {
        ApplyOptions(message->Body);
    }
}

void TerminalScreen::Write(const QByteArray& bytes)
{
    const bool following = scrollOffset_ == 0;
    vterm_input_write(vt_, bytes.constData(), std::size_t(bytes.size()));
    vterm_screen_flush_damage(screen_);
    if (following)
        scrollOffset_ = 0;
    // What the emulator said meanwhile answers the program's queries.
    FlushInput();
    Repaint();
}

void TerminalScreen::Reset()
{
    resetting_ = true;
    vterm_screen_reset(screen_, 1);
    resetting_ = false;
    input_.clear();
    programCursor_.reset();
    scrollback_.clear();
    scrollOffset_ = 0;
    selectionStart_ = selectionEnd_ = std::nullopt;
    VTermColor fg = ToVterm(foreground_), bg = ToVterm(background_);
    vterm_state_set_default_colors(vterm_obtain_state(vt_), &fg, &bg);
    Repaint();
}

void TerminalScreen::ApplyOptions(const Json& options)
{
    if (const auto size = options["fontSize"].AsDouble()) {
        font_.setPixelSize(std::max(1, int(std::lround(*size))));
        const QFontMetricsF metrics(font_);
        cellWidth_ = metrics.horizontalAdvance(QLatin1Char('M'));
        cellHeight_ = std::ceil(metrics.height());
        ascent_ = metrics.ascent();
    }
    if (const auto style = options["cursorStyle"].AsString())
        cursorForm_ = *style == "bar"         ? CursorForm::Bar
                      : *style == "underline" ? CursorForm::Underline
                                              : CursorForm::Block;
    if (const auto blink = options["cursorBlink"].AsBool())
        cursorBlinks_ = *blink;
    if (const auto lines = options["scrollback"].AsInteger()) {
        scrollbackLimit_ = int(std::clamp<std::int64_t>(*lines, 0, 1000000));
        while (qsizetype(scrollback_.size()) > scrollbackLimit_)
            DropOldestLine();
    }
    if (const auto meta = options["altAsMeta"].AsBool())
        altAsMeta_ = *meta;
    background_ = ParseColour(options["background"], background_);
    foreground_ = ParseColour(options["foreground"], foreground_);
    cursorColour_ = ParseColour(options["cursor"], cursorColour_);
    VTermColor fg = ToVterm(foreground_), bg = ToVterm(background_);
    vterm_state_set_default_colors(vterm_obtain_state(vt_), &fg, &bg);
    RestartBlink();
    UpdateGrid();
    Repaint();
}

void TerminalScreen::UpdateGrid()
{
    if (!sentLoaded_ || ActualWidth() <= 0 || ActualHeight() <= 0)
        return;
    const int columns = std::max(2, int(ActualWidth() / cellWidth_));
    const int rows = std::max(1, int(ActualHeight() / cellHeight_));
    const bool changed = columns != columns_ || rows != rows_;
    if (changed) {
        columns_ = columns;
        rows_ = rows;
        vterm_set_size(vt_, rows, columns);
        vterm_screen_flush_damage(screen_);
        Repaint();
    }
    if (!sentReady_) {
        sentReady_ = true;
        Send("ready", {{"cols", Json(columns_)}, {"rows", Json(rows_)}});
    } else if (changed) {
        Send("resize", {{"cols", Json(columns_)}, {"rows", Json(rows_)}});
    }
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

void TerminalScreen::SetShown(bool shown)
{
    shown_ = shown;
    RestartBlink();
}

void TerminalScreen::RestartBlink()
{
    cursorOn_ = true;
    if (cursorBlinks_ && shown_ && HasKeyboardFocus())
        blinkTimer_.start();
    else
        blinkTimer_.stop();
    Repaint();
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

qsizetype TerminalScreen::TopLine() const
{
    return qsizetype(scrollback_.size()) - scrollOffset_;
}

TerminalScreen::Cell TerminalScreen::ToCell(const void* raw) const
{
    const auto& cell = *static_cast<const VTermScreenCell*>(raw);
    Cell result;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        result.Text.push_back(char32_t(cell.chars[i]));
    if (!result.Text.empty() && result.Text[0] == char32_t(-1))
        result.Text.clear();
    result.Width = cell.width;
    VTermColor fg = cell.fg, bg = cell.bg;
    result.DefaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&fg);
    result.DefaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&bg);
    vterm_screen_convert_color_to_rgb(screen_, &fg);
    vterm_screen_convert_color_to_rgb(screen_, &bg);
    result.Foreground = qRgb(fg.rgb.red, fg.rgb.green, fg.rgb.blue);
    result.Background = qRgb(bg.rgb.red, bg.rgb.green, bg.rgb.blue);
    result.Bold = cell.attrs.bold;
    result.Italic = cell.attrs.italic;
    result.Underline = cell.attrs.underline != 0;
    result.Strike = cell.attrs.strike;
    result.Reverse = cell.attrs.reverse;
    return result;
}

TerminalScreen::Cell TerminalScreen::CellOf(qsizetype line, int column) const
{
    const qsizetype kept = qsizetype(scrollback_.size());
    if (line < kept) {
        const Line& stored = scrollback_[std::size_t(line)];
        return column < int(stored.size()) ? stored[std::size_t(column)] : Cell{};
    }
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(screen_, VTermPos{int(line - kept), column}, &cell))
        return {};
    return ToCell(&cell);
}

int TerminalScreen::PushLine(int columns, const void* raw)
{
    if (scrollbackLimit_ <= 0)
        return 0;
    const auto* cells = static_cast<const VTermScreenCell*>(raw);
    int used = columns;
    // Blank cells at the end are left out: most lines are short.
    while (used > 0 && cells[used - 1].chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cells[used - 1].bg))
        --used;
    Line line;
    line.reserve(std::size_t(used));
    for (int i = 0; i < used; ++i)
        line.push_back(ToCell(&cells[i]));
    scrollback_.push_back(std::move(line));
    if (qsizetype(scrollback_.size()) > scrollbackLimit_)
        DropOldestLine();
    else if (scrollOffset_ > 0)
        ++scrollOffset_;
    return 1;
}

void TerminalScreen::DropOldestLine()
{
    scrollback_.pop_front();
    // Lines are counted from the oldest kept one: the selection moves with its text, and goes with it.
    if (!selectionStart_ || !selectionEnd_)
        return;
    if (std::min(selectionStart_->first, selectionEnd_->first) == 0) {
        selectionStart_ = selectionEnd_ = std::nullopt;
        selecting_ = false;
        return;
    }
    --selectionStart_->first;
    --selectionEnd_->first;
}

int TerminalScreen::PopLine(int columns, void* raw)
{
    if (scrollback_.empty())
        return 0;
    auto* cells = static_cast<VTermScreenCell*>(raw);
    const Line line = std::move(scrollback_.back());
    scrollback_.pop_back();
    scrollOffset_ = std::min(scrollOffset_, qsizetype(scrollback_.size()));
    for (int i = 0; i < columns; ++i) {
        VTermScreenCell& cell = cells[i];
        cell = {};
        cell.width = 1;
        cell.fg.type = VTERM_COLOR_DEFAULT_FG;
        cell.bg.type = VTERM_COLOR_DEFAULT_BG;
        if (i >= int(line.size()))
            continue;
        const Cell& kept = line[std::size_t(i)];
        for (std::size_t c = 0; c < kept.Text.size() && c < VTERM_MAX_CHARS_PER_CELL; ++c)
            cell.chars[c] = uint32_t(kept.Text[c]);
        cell.width = char(kept.Width);
        if (!kept.DefaultForeground)
            vterm_color_rgb(&cell.fg, uint8_t(qRed(kept.Foreground)), uint8_t(qGreen(kept.Foreground)),
                            uint8_t(qBlue(kept.Foreground)));
        if (!kept.DefaultBackground)
            vterm_color_rgb(&cell.bg, uint8_t(qRed(kept.Background)), uint8_t(qGreen(kept.Background)),
                            uint8_t(qBlue(kept.Background)));
        cell.attrs.bold = kept.Bold;
        cell.attrs.italic = kept.Italic;
        cell.attrs.underline = kept.Underline;
        cell.attrs.strike = kept.Strike;
        cell.attrs.reverse = kept.Reverse;
    }
    return 1;
}

QString TerminalScreen::LineText(qsizetype line, int from, int to) const
{
    QString text;
    for (int column = from; column <= to && column < columns_; ++column) {
        const Cell cell = CellOf(line, column);
        if (cell.Text.empty()) {
            // The right half of a wide character adds nothing.
            if (column == 0 || CellOf(line, column - 1).Width < 2)
                text += u' ';
            continue;
        }
        text += QString::fromStdU32String(cell.Text);
    }
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QStringList TerminalScreen::VisibleText() const
{
    QStringList lines;
    for (int row = 0; row < rows_; ++row)
        lines << LineText(TopLine() + row, 0, columns_ - 1);
    return lines;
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

QColor TerminalScreen::ForegroundAt(int row, int column) const
{
    const Cell cell = CellOf(TopLine() + row, column);
    return cell.DefaultForeground ? foreground_ : QColor(cell.Foreground);
}

QColor TerminalScreen::BackgroundAt(int row, int column) const
{
    const Cell cell = CellOf(TopLine() + row, column);
    return cell.DefaultBackground ? background_ : QColor(cell.Background);
}

void TerminalScreen::Render(QPainter& painter, const QRectF& box)
{
    painter.save();
    // Cells are a fraction of a pixel wide: smoothed edges of neighbouring backgrounds would leave a dark seam
    // between them. Text keeps its own smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, background_);
    painter.setFont(font_);
    const qsizetype top = TopLine();
    QFont styled = font_;
    const QColor selection(cursorColour_.red(), cursorColour_.green(), cursorColour_.blue(), 90);
    std::vector<Cell> cells;
    for (int row = 0; row < rows_; ++row) {
        const qsizetype line = top + row;
        const double y = row * cellHeight_;
        cells.clear();
        for (int column = 0; column < columns_; ++column)
            cells.push_back(CellOf(line, column));

        // Backgrounds first, each run of one colour as one rectangle.
        for (int from = 0; from < columns_;) {
            const auto colourAt = [&](int column) {
                const Cell& cell = cells[std::size_t(column)];
                if (cell.Reverse)
                    return cell.DefaultForeground ? foreground_ : QColor(cell.Foreground);
                return cell.DefaultBackground ? background_ : QColor(cell.Background);
            };
            const QColor colour = colourAt(from);
            const bool selected = IsSelected(line, from);
            int to = from + 1;
            while (to < columns_ && colourAt(to) == colour && IsSelected(line, to) == selected)
                ++to;
            const QRectF rect(from * cellWidth_, y, (to - from) * cellWidth_, cellHeight_);
            if (colour != background_)
                painter.fillRect(rect, colour);
            if (selected)
                painter.fillRect(rect, selection);
            from = to;
        }

        int column = 0;
        while (column < columns_) {
            const Cell& cell = cells[std::size_t(column)];
            const int width = std::max(1, cell.Width);
            QColor fg = cell.DefaultForeground ? foreground_ : QColor(cell.Foreground);
            if (cell.Reverse)
                fg = cell.DefaultBackground ? background_ : QColor(cell.Background);
            const QRectF rect(column * cellWidth_, y, width * cellWidth_, cellHeight_);
            if (!cell.Text.empty() && cell.Text[0] != U' ') {
                if (styled.bold() != cell.Bold || styled.italic() != cell.Italic) {
                    styled.setBold(cell.Bold);
                    styled.setItalic(cell.Italic);
                    painter.setFont(styled);
                }
                painter.setPen(fg);
                painter.drawText(QPointF(rect.left(), y + ascent_), QString::fromStdU32String(cell.Text));
            }
            if (cell.Underline || cell.Strike) {
                painter.setPen(fg);
                const double lineY = cell.Underline ? y + ascent_ + 1.5 : y + cellHeight_ / 2;
                painter.drawLine(QPointF(rect.left(), lineY), QPointF(rect.right(), lineY));
            }
            column += width;
        }
    }
    // The cursor, where the program shows it and the screen is at the bottom.
    const int cursorRow = int(cursor_.y() + scrollOffset_);
    if (cursorVisible_ && cursorRow < rows_ && cursorOn_) {
        const QRectF cell(cursor_.x() * cellWidth_, cursorRow * cellHeight_, cellWidth_, cellHeight_);
        const CursorForm form = programCursor_.value_or(cursorForm_);
        if (!HasKeyboardFocus()) {
            painter.setPen(QPen(cursorColour_, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (form == CursorForm::Bar) {
            painter.fillRect(QRectF(cell.left(), cell.top(), 2, cell.height()), cursorColour_);
        } else if (form == CursorForm::Underline) {
            painter.fillRect(QRectF(cell.left(), cell.bottom() - 2, cell.width(), 2), cursorColour_);
        } else {
            painter.fillRect(cell, cursorColour_);
            const Cell under = CellOf(TopLine() + cursorRow, cursor_.x());
            if (!under.Text.empty()) {
                painter.setFont(font_);
                painter.setPen(background_);
                painter.drawText(QPointF(cell.left(), cell.top() + ascent_),
                                 QString::fromStdU32String(under.Text));
            }
        }
    }
    if (!preedit_.isEmpty() && cursorRow < rows_) {
        const QPointF at(cursor_.x() * cellWidth_, cursorRow * cellHeight_);
        const double width = QFontMetricsF(font_).horizontalAdvance(preedit_);
        painter.fillRect(QRectF(at, QSizeF(width, cellHeight_)), background_);
        painter.setFont(font_);
        painter.setPen(foreground_);
        painter.drawText(at + QPointF(0, ascent_), preedit_);
        painter.drawLine(at + QPointF(0, cellHeight_ - 1), at + QPointF(width, cellHeight_ - 1));
    }
    painter.restore();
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
