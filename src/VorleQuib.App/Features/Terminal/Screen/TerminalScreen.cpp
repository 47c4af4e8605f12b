/*
 * Feeds program output to a libvterm emulator and keeps what the widget needs to show, select and
 * scroll the result. Messages come in through Post and leave through Send; output goes through
 * Write to the emulator, which calls back through Callbacks to move the cursor, hand over lines
 * and queue replies in input_. Lines are numbered from the oldest kept one, scrollback_ first and
 * the live screen after it, and CellOf reads both by that number. At the start "loaded" goes out
 * before "ready" with the first grid size, and "resize" follows for later changes.
 */
#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"

#include "VorleQuib.App/Features/Terminal/Screen/TerminalMessage.h"

#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QFontMetricsF>
#include <QStringDecoder>

#include <vterm.h>

namespace VorleQuib {

namespace {

// Anything that is missing, not a string or not a colour Qt can read gives the fallback, so
// ApplyOptions can pass the current colour to keep it.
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
    // Bytes meant for the program, such as replies to its queries, only queue here; FlushInput
    // sends them once the emulator is done.
    static void Output(const char* bytes, size_t length, void* user)
    {
        Of(user).input_.append(bytes, qsizetype(length));
    }
};

namespace {
// libvterm keeps the pointer, not a copy, so the table has to last as long as the emulator.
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
    // The callbacks have to be in place before Reset below, which already makes the emulator
    // report its properties.
    vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
    // With this merge, damage is held back until vterm_screen_flush_damage, which is why Write and
    // UpdateGrid call it.
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
    // Without this, libvterm ignores a program's switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    Reset();

    blinkTimer_.setInterval(530);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        cursorOn_ = !cursorOn_;
        Repaint();
    });

    SizeChanged.Add([this] { UpdateGrid(); });
    ConnectInput();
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
        // Two loads in one turn can queue two timers; the second ends here.
        if (sentLoaded_)
            return;
        sentLoaded_ = true;
        Send("loaded", {});
        UpdateGrid();
    });
}

// Without a listener the message is dropped, not queued. The type is the first member, and the
// rest follow in the given order.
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

// Bytes that are valid UTF-8 travel as text in "data", others as Base64 in "binary": ESC [ A goes
// as text, a lone 0xFF as "/w==". The stateless decoder counts a character cut off at the end as
// an error, so such bytes go as binary rather than altered.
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

// The buffer is emptied before the send, so a listener that calls back in here does not send the
// same bytes twice.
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
        // A default result counts as a success, so a missing "d" is tested separately below. One
        // bad character drops the whole message.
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
    // Anything the emulator queued up to here is thrown away, not sent to the program.
    input_.clear();
    programCursor_.reset();
    scrollback_.clear();
    scrollOffset_ = 0;
    selectionStart_ = selectionEnd_ = std::nullopt;
    VTermColor fg = ToVterm(foreground_), bg = ToVterm(background_);
    vterm_state_set_default_colors(vterm_obtain_state(vt_), &fg, &bg);
    Repaint();
}

// Each option may be left out: one that is missing or of the wrong type keeps its present value. A
// font size is rounded and at least 1, so 12.5 gives 13 and 0 gives 1.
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
        // A smaller limit trims at once, one line at a time, so that the selection is adjusted
        // with each.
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

// Waits for "loaded" and a real size. A view 800 wide with cells of 7.5 gets 106 columns; the part
// cell left over is not used, and the grid is never under 2 columns by 1 row.
void TerminalScreen::UpdateGrid()
{
    if (!sentLoaded_ || ActualWidth() <= 0 || ActualHeight() <= 0)
        return;
    const int columns = std::max(2, int(ActualWidth() / cellWidth_));
    const int rows = std::max(1, int(ActualHeight() / cellHeight_));
    const bool changed = columns != columns_ || rows != rows_;
    if (changed) {
        // Stored before the emulator is resized, as it can call back for lines and the cursor
        // while doing so.
        columns_ = columns;
        rows_ = rows;
        vterm_set_size(vt_, rows, columns);
        vterm_screen_flush_damage(screen_);
        Repaint();
    }
    // The first report goes out even when the size equals the initial one, and it is "ready", not
    // "resize".
    if (!sentReady_) {
        sentReady_ = true;
        Send("ready", {{"cols", Json(columns_)}, {"rows", Json(rows_)}});
    } else if (changed) {
        Send("resize", {{"cols", Json(columns_)}, {"rows", Json(rows_)}});
    }
}

void TerminalScreen::SetShown(bool shown)
{
    shown_ = shown;
    RestartBlink();
}

// Starts each time with the cursor lit, so a stopped timer leaves it steady instead of hidden.
void TerminalScreen::RestartBlink()
{
    cursorOn_ = true;
    if (cursorBlinks_ && shown_ && HasKeyboardFocus())
        blinkTimer_.start();
    else
        blinkTimer_.stop();
    Repaint();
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
    // libvterm marks the right half of a wide character with -1; it becomes a cell without text.
    if (!result.Text.empty() && result.Text[0] == char32_t(-1))
        result.Text.clear();
    result.Width = cell.width;
    VTermColor fg = cell.fg, bg = cell.bg;
    // Asked before the conversion, which clears the default marks.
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

// Takes the line that leaves the top of the screen; 0 means it was not kept.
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
    // While the list still grows, a scrolled-up view stays on its text: 100 lines at offset 10
    // start at 90, and after the push 101 lines at offset 11 start at 90 too.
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
    // The stored line may be shorter or longer than the screen is wide now: every column starts as
    // a default cell, and stored cells past columns are lost.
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
        // Only colours of the cell's own are written; a default one stays default and so follows
        // later option changes.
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

// Both ends are included. Blank cells become spaces and those at the end are cut, so a blank line
// gives an empty string.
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

// Default cells take the present option colour, so text already shown changes with it.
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

} // namespace VorleQuib
