/*
 * Drives a TerminalScreen from the outside, as its host and its user would. JSON messages with a
 * type in t and data in d go in through Post and come back through OnMessage, while keys and the
 * mouse go through the test window. Program output is posted as base64, and what the screen
 * answers is gathered in the fixture's Sent list. After Post the tests check text and replies
 * without waiting, so a message has to be handled before Post returns.
 */
#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Ui/Fixtures.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// A screen in a shown window, with the messages it sent.
struct ScreenFixture {
    Window Shown{400, 200};
    // The window's tree keeps the screen; this pointer is good for as long as Shown lives and has
    // to be declared after it.
    TerminalScreen* Screen = &Shown.Root.Add<TerminalScreen>();
    std::vector<Json> Sent;

    ScreenFixture()
    {
        // Set before the layout, so that the ready message is not missed.
        Screen->OnMessage(
            [this](const QString& message) { Sent.push_back(Json::Parse(message.toStdString())); });
        Shown.Layout();
        // The grid is settled once ready has come; the tests read columns and rows from then on.
        EXPECT_TRUE(WaitUntil([&] { return !Of("ready").empty(); }));
        // Without the focus, keys sent to the window would not reach the screen.
        Screen->Focus();
    }

    // Leaves the messages in place, unlike Input, so it can be asked repeatedly.
    std::vector<Json> Of(const char* type) const
    {
        std::vector<Json> found;
        for (const Json& message : Sent)
            if (message["t"].AsString() == type)
                found.push_back(message);
        return found;
    }
    /// The input the screen sent since the last call, as bytes.
    QByteArray Input()
    {
        QByteArray bytes;
        for (const Json& message : Sent) {
            const auto data = message["d"].AsString();
            // Typed text comes as it is in data messages and raw bytes as base64 in binary ones.
            // Both are joined in the order they were sent, and d is read only for these two types.
            if (message["t"].AsString() == "data")
                bytes += QByteArray(data->data(), qsizetype(data->size()));
            if (message["t"].AsString() == "binary")
                bytes += QByteArray::fromBase64(QByteArray(data->data(), qsizetype(data->size())));
        }
        // Forgets the messages of other types as well, so Of finds nothing afterwards that was
        // sent before this call.
        Sent.clear();
        return bytes;
    }
    // Base64 carries escape characters and bytes that are not valid UTF-8 through the JSON text
    // unchanged.
    void Out(const QByteArray& bytes)
    {
        Screen->Post(QString::fromStdString(
            Json(Json::Object{{"t", "out"}, {"d", bytes.toBase64().toStdString()}}).Write()));
    }
};

} // namespace

TEST(TerminalScreen, ReportsItsGridAndDrawsWhatTheProgramWrites)
{
    ScreenFixture fixture;
    const Json ready = fixture.Of("ready").front();
    EXPECT_EQ(*ready["cols"].AsInteger(), fixture.Screen->Columns());
    EXPECT_GT(fixture.Screen->Columns(), 20);
    EXPECT_FALSE(fixture.Of("loaded").empty());

    // 256 colours, true colour, a wide and a combining character.
    fixture.Out(QString::fromUtf8("\x1b[38;5;196mR\x1b[38;2;1;2;3mT\x1b[0m \u65e5e\u0301!\r\n").toUtf8());
    EXPECT_EQ(fixture.Screen->VisibleText().front(), QString::fromUtf8("RT \xe6\x97\xa5"
                                                                       "e\xcc\x81!"));
    // Colour 196 lies in the cube that starts at 16: 196 - 16 = 180 = 5 * 36, which is the top
    // step of red with no green or blue.
    EXPECT_EQ(fixture.Screen->ForegroundAt(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(fixture.Screen->ForegroundAt(0, 1), QColor(1, 2, 3));

    // The alternate screen comes and goes with the text beneath kept.
    fixture.Out("\x1b[?1049h\x1b[Hfull screen");
    EXPECT_TRUE(fixture.Screen->IsAlternateScreen());
    EXPECT_EQ(fixture.Screen->VisibleText().front(), "full screen");
    fixture.Out("\x1b[?1049l");
    EXPECT_EQ(fixture.Screen->VisibleText().front(), QString::fromUtf8("RT \xe6\x97\xa5"
                                                                       "e\xcc\x81!"));

    // Lines that leave the top are kept above the screen.
    QByteArray many;
    for (int line = 0; line < 100; ++line)
        many += "line " + QByteArray::number(line) + "\r\n";
    fixture.Out(many);
    // At least, because the row written earlier is pushed up too. With 10 rows, 90 or more lines
    // must have left the screen.
    EXPECT_GE(fixture.Screen->ScrollbackSize(), 100 - fixture.Screen->Rows());
    fixture.Screen->SelectAll();
    EXPECT_TRUE(fixture.Screen->SelectedText().contains("line 0\nline 1\n"));

    // A reset forgets it all.
    fixture.Screen->Post(R"({"t":"reset"})");
    EXPECT_EQ(fixture.Screen->ScrollbackSize(), 0);
    EXPECT_EQ(fixture.Screen->VisibleText().front(), "");
}

TEST(TerminalScreen, FillsAColouredRowWithoutSeamsBetweenItsCells)
{
    ScreenFixture fixture;
    // Sizes whose cells are a fraction of a pixel wide.
    for (const int size : {11, 13, 15}) {
        fixture.Screen->Post(
            QString::fromStdString(Json(Json::Object{{"t", "options"}, {"fontSize", size}}).Write()));
        fixture.Shown.Layout();
        // Goes to the top left, clears the screen and writes 20 blanks on green. Blanks draw
        // nothing but their background, so a pixel of another colour is a gap.
        fixture.Out("\x1b[H\x1b[2J\x1b[42m" + QByteArray(20, ' ') + "\x1b[0m");
        const QColor green = fixture.Screen->BackgroundAt(0, 0);
        // Column 30 lies beyond the 20 green cells. If both had the same colour, the scan below
        // would prove nothing.
        ASSERT_NE(green, fixture.Screen->BackgroundAt(0, 30));
        const QImage picture = fixture.Shown.Viewport().grab().toImage();
        const double cell = fixture.Screen->ActualWidth() / fixture.Screen->Columns();
        const int y = int(fixture.Screen->ActualHeight() / fixture.Screen->Rows() / 2);
        int other = 0;
        // Runs along the middle of the first row and ends before the twentieth cell, clear of the
        // outer edges. The grabbed picture is in device pixels while the layout is not, hence the
        // factor on both coordinates.
        for (int x = 1; x < int(19 * cell); ++x)
            other += picture.pixelColor(int(x * picture.devicePixelRatio()),
                                        int(y * picture.devicePixelRatio())) != green;
        EXPECT_EQ(other, 0) << "font size " << size;
    }
}

TEST(TerminalScreen, TurnsKeysIntoTheBytesProgramsExpect)
{
    ScreenFixture fixture;
    // Throws away what was sent while starting up, so that each key is compared with its own bytes
    // alone.
    fixture.Input();
    // Backspace must send 0x7f although the key's text is \b, and Alt puts an escape before the
    // letter. A key that Qt cannot name still sends its text as UTF-8.
    const struct {
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        QByteArray bytes;
    } keys[] = {
        {Qt::Key_A, "a", {}, "a"},
        {Qt::Key_C, "\x03", Qt::ControlModifier, "\x03"},
        {Qt::Key_Tab, "\t", {}, "\t"},
        {Qt::Key_Escape, "\x1b", {}, "\x1b"},
        {Qt::Key_Return, "\r", {}, "\r"},
        {Qt::Key_Backspace, "\b", {}, "\x7f"},
        {Qt::Key_Up, "", {}, "\x1b[A"},
        {Qt::Key_X, "x", Qt::AltModifier, "\x1bx"},
        {Qt::Key_unknown, QString::fromUtf8("\xc3\xa9"), {}, "\xc3\xa9"},
    };
    for (const auto& [key, text, modifiers, bytes] : keys) {
        fixture.Shown.Key(key, text, modifiers);
        EXPECT_EQ(fixture.Input(), bytes) << key;
    }

    // Without Alt as Meta, Alt gives the plain letter.
    fixture.Screen->Post(R"({"t":"options","altAsMeta":false})");
    fixture.Shown.Key(Qt::Key_X, "x", Qt::AltModifier);
    EXPECT_EQ(fixture.Input(), "x");
}

TEST(TerminalScreen, PastesBracketedAndAnswersQueries)
{
    ScreenFixture fixture;
    fixture.Input();
    fixture.Screen->Post(R"({"t":"paste","d":"one\ntwo"})");
    // A pasted line feed goes out as a carriage return, which is what the Return key sends.
    EXPECT_EQ(fixture.Input(), "one\rtwo");
    fixture.Out("\x1b[?2004h");
    fixture.Screen->Post(R"({"t":"paste","d":"x"})");
    EXPECT_EQ(fixture.Input(), "\x1b[200~x\x1b[201~");
    // Pasted text cannot end the brackets itself and have the rest run as typed.
    fixture.Screen->Post(R"({"t":"paste","d":"a\u001b[201~rm x\n\u009b1~"})");
    // The escape character and U+009B, which also opens a control sequence, are dropped and the
    // rest stays as plain text. So a, ESC, [201~ becomes a[201~, and the one real closing bracket
    // is the last.
    EXPECT_EQ(fixture.Input(), "\x1b[200~a[201~rm x\r1~\x1b[201~");

    // A device status query is answered with the cursor's place.
    fixture.Out("\x1b[H\x1b[6n");
    // The cursor was sent home first, and the answer counts rows and columns from 1.
    EXPECT_EQ(fixture.Input(), "\x1b[1;1R");

    // Mouse reporting in the extended form once a program asks for it.
    fixture.Out("\x1b[?1000h\x1b[?1006h");
    fixture.Shown.Click({3, 3});
    // Button 0 pressed in column 1, row 1: the point 3,3 lies in the first cell. Only part of the
    // input is compared, since a click has a release as well.
    EXPECT_TRUE(fixture.Input().contains("\x1b[<0;1;1M"));
}

TEST(TerminalScreen, CopiesTheSelectionAndIgnoresBadMessages)
{
    ScreenFixture fixture;
    fixture.Out(QString::fromUtf8("h\u00e9llo w\u00f6rld").toUtf8());
    fixture.Screen->SelectAll();
    // With Shift the key copies through a message to the host; Ctrl+C alone goes to the program as
    // \x03.
    fixture.Shown.Key(Qt::Key_C, "\x03", Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(fixture.Of("copy").size(), 1u);
    EXPECT_EQ(QString::fromStdString(std::string(*fixture.Of("copy").front()["d"].AsString())),
              QString::fromUtf8("h\u00e9llo w\u00f6rld"));

    const auto before = fixture.Screen->VisibleText();
    // Each one fails at a different point: no JSON, no object, a type that is not text, data that
    // is not base64, and a type that nobody knows.
    for (const char* bad : {"not json", "[1]", R"({"t":5})", R"({"t":"out","d":"!!!"})", R"({"t":"nothing"})"})
        fixture.Screen->Post(bad);
    EXPECT_EQ(fixture.Screen->VisibleText(), before);
}

TEST(TerminalScreen, KeepsTheSelectionOnItsTextWhileTheScrollbackIsFull)
{
    ScreenFixture fixture;
    fixture.Screen->Post(R"({"t":"options","scrollback":5})");
    QByteArray lines;
    for (int line = 0; line < 40; ++line)
        lines += "line " + QByteArray::number(line) + "\r\n";
    fixture.Out(lines);
    // Makes sure the scrollback is full, so that every further line pushes the oldest one out.
    ASSERT_EQ(fixture.Screen->ScrollbackSize(), 5);

    // A drag over the first word of the top row.
    const double width = fixture.Screen->Bounds().width() / fixture.Screen->Columns();
    const double height = fixture.Screen->Bounds().height() / fixture.Screen->Rows();
    fixture.Shown.Press({width / 2, height / 2});
    // Drags from the middle of the first cell to the middle of the eighth. The word and its blank
    // take five cells, so the selection reaches into the line's number.
    fixture.Shown.Move({width * 7.5, height / 2}, Qt::LeftButton);
    fixture.Shown.Release({width * 7.5, height / 2});
    const QString selected = fixture.Screen->SelectedText();
    ASSERT_TRUE(selected.startsWith("line ")) << selected.toStdString();

    fixture.Out("more\r\nmore\r\n");
    // The selected row has moved two lines up into the scrollback while the two oldest lines fell
    // out. A selection that stayed at its old row number would now cover other text.
    EXPECT_EQ(fixture.Screen->SelectedText(), selected);
    // Its line leaves the scrollback, and the selection with it.
    for (int line = 0; line < 5; ++line)
        fixture.Out("more\r\n");
    // Seven new lines in all against a scrollback of five: the selected row is gone, and the
    // selection must be empty rather than land on another line.
    EXPECT_EQ(fixture.Screen->SelectedText(), "");
}
