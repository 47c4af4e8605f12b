/*
 * Tests for the card that reports a screenshot: its texts, colours and thumbnail, how a newer
 * capture replaces an older one, and what its actions do. The fixture starts the activity, has the
 * presenter build the views for a closed pill and puts the card into a test window. A test then
 * shows a capture result, which updates the views and lays out the window, and inspects the card
 * or clicks on it. The current result is held by the activity itself and not by the fixture, so it
 * is dismissed after each test. Thumbnails are decoded in the background and have to be waited
 * for.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotActivity.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// The first icon showing that glyph, or null if there is none. The code point is turned into a
// string first because icons keep their glyph as text.
FontIcon* IconOf(Element& root, char32_t glyph)
{
    for (FontIcon* icon : Descendants<FontIcon>(root))
        if (icon->Glyph() == QString::fromUcs4(&glyph, 1))
            return icon;
    return nullptr;
}

/// The card of the current result in a shown window, as the hub lays it under a pill of `pill.Width`.
class ScreenshotCardTest : public ::testing::Test {
protected:
    ScreenshotCardTest()
    {
        ScreenshotActivity::Start();
        views_ = presenter_.CreateViews(pill_);
        window_.Root.Insert(*views_->Card);
    }
    // A result still showing would otherwise be carried into the next test.
    ~ScreenshotCardTest() override { ScreenshotActivity::Dismiss(); }

    /// A PNG of one colour in a folder named Screenshots.
    QString Picture(const QString& name, QColor colour)
    {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder_.Path("Screenshots/" + name);
        QDir().mkpath(QFileInfo(path).path());
        // This has to be an expectation: a fatal assertion returns without a value, which a
        // function returning a string does not allow.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    void Show(const CaptureResult& result)
    {
        // The order matters: the update brings the new result into the existing card, and the
        // layout then gives its elements the bounds that a later click aims at.
        ScreenshotActivity::Show(result);
        views_->Update(pill_);
        window_.Layout();
    }

    Element& Card() { return *views_->Card; }
    // The accessors find parts by type, glyph or position, so they depend on the card's structure:
    // another image or ellipse ahead of these would be picked up instead.
    Image& Thumbnail() { return *Descendants<Image>(Card()).at(0); }
    Element& Badge() { return *Descendants<Ellipse>(Card()).at(0); }
    Element& FailureOverlay() { return *IconOf(Card(), Glyphs::Warning); }
    Element& OpenPill() { return *views_->Controls.at(0); }
    Element& RevealPill() { return *views_->Controls.at(1); }
    std::vector<TextBlock*> Lines()
    {
        // The title, subtitle and detail come before the pills' own texts.
        std::vector<TextBlock*> lines = Descendants<TextBlock>(Card());
        // Cuts off the texts of the pills. A card with fewer than three texts would get null
        // entries here.
        lines.resize(3);
        return lines;
    }
    bool Active() const
    {
        return LiveActivityCenter::Instance().Active().Active().contains(LiveActivity::ScreenshotResult);
    }
    void Tap(Element& element)
    {
        // Clicks the middle of the element as last laid out, then runs the events so that the
        // effect can be checked on return.
        window_.Click(element.RootBounds().center());
        RunPendingEvents();
    }

    TempFolder folder_;
    ClosedPill pill_{.Width = 185};
    ScreenshotResultPresenter presenter_;
    std::unique_ptr<LiveActivityViews> views_;
    Testing::Window window_{485, 104};
};

} // namespace

TEST_F(ScreenshotCardTest, TellsWhatWasCapturedAndWhereItWentOrThatItFailed)
{
    const QString path = Picture("shot.png", Qt::red);
    const struct {
        CaptureResult result;
        const char* title;
        const char* subtitle;
        const char* detail;
    } cases[] = {
        {{path, CaptureKind::Screen, std::nullopt, true},
         "Screen captured",
         "The whole display",
         "Copied and saved to Screenshots"},
        {{path, CaptureKind::Window, "Notes \u2014 draft", false},
         "Window captured",
         "Notes \u2014 draft",
         "Saved to Screenshots"},
        // An untitled window is named by what was captured.
        {{path, CaptureKind::Window, std::nullopt, true},
         "Window captured",
         "Window",
         "Copied and saved to Screenshots"},
        {{path, CaptureKind::Window, " \t ", true},
         "Window captured",
         "Window",
         "Copied and saved to Screenshots"},
        {{path, CaptureKind::WindowFellBackToScreen, std::nullopt, true},
         "Screen captured",
         "No window in front: the whole display",
         "Copied and saved to Screenshots"},
        {{std::nullopt, CaptureKind::Window, "Notes", false},
         "Capture failed",
         "The screen could not be read or saved.",
         ""},
    };
    for (const auto& [result, title, subtitle, detail] : cases) {
        SCOPED_TRACE(title + std::string(" / ") + subtitle);
        // The same card goes through the cases one after another, so each also shows that nothing
        // of the one before is left. The failure has to stay last for the check after the loop,
        // that the earlier picture was cleared.
        Show(result);
        const std::vector<TextBlock*> lines = Lines();
        EXPECT_EQ(lines[0]->Text(), title);
        EXPECT_EQ(lines[1]->Text(), subtitle);
        EXPECT_EQ(lines[2]->Text(), detail);
        // The three lines are joined even when the detail is empty, so a failure's name ends in a
        // comma and a space.
        EXPECT_EQ(Card().AccessibleName(), QString("%1, %2, %3").arg(title, subtitle, detail));

        // A stored path is what makes a capture a success; the kind and the title do not matter.
        // The failed case carries the title Notes, and the card does not mention it.
        const bool saved = result.Path.has_value();
        EXPECT_EQ(ShowsWithItsHolders(Thumbnail()), saved);
        EXPECT_EQ(ShowsWithItsHolders(Badge()), saved);
        EXPECT_EQ(ShowsWithItsHolders(OpenPill()), saved);
        EXPECT_EQ(ShowsWithItsHolders(RevealPill()), saved);
        EXPECT_EQ(ShowsWithItsHolders(FailureOverlay()), !saved);
        EXPECT_EQ(*lines[0]->Foreground().Color(), saved ? *Visuals::White(1).Color() : ActivityVisuals::Red);
        EXPECT_EQ(Card().ToolTipText(), saved ? QDir::toNativeSeparators(path) + "\nClick to open" : QString());

        const auto compact = presenter_.CreateCompactView(20);
        const auto* camera = dynamic_cast<FontIcon*>(compact->View);
        ASSERT_TRUE(camera);
        EXPECT_EQ(*camera->Foreground().Color(), saved ? ActivityVisuals::Green : ActivityVisuals::Red);
        // The compact view is not put into a window, so the loop has to delete it.
        delete compact->View;
    }
    EXPECT_FALSE(Thumbnail().HasSource()) << "a failure shows no picture";
}

// Two captures within the card's time: the second takes over the same card and its time starts again.
TEST_F(ScreenshotCardTest, ASecondCaptureReplacesTheFirstAndStartsItsTimeAgain)
{
    const auto thumbnailColour = [&] {
        // Before the picture is there this gives an invalid colour, which equals neither red nor
        // blue, so the waits cannot end too early. One pixel is enough because each picture has a
        // single colour.
        return Thumbnail().HasSource() ? Thumbnail().Source().pixelColor(0, 0) : QColor();
    };
    Show({Picture("first.png", Qt::red), CaptureKind::Screen, std::nullopt, true});
    ASSERT_TRUE(WaitUntil([&] { return thumbnailColour() == Qt::red; }));
    // Lets the first card age past 300 ms, so that a smaller value after the second capture can
    // only mean that the time began again.
    ASSERT_TRUE(WaitUntil([] { return ScreenshotActivity::ShownFor() >= 300ms; }));
    int changes = 0;
    // Connected after the first card is up, so its own activation is not counted, and read before
    // the dismissal below.
    QObject::connect(&LiveActivityCenter::Instance().Active(), &ActiveLiveActivities::Changed, &window_.Shown,
                     [&] { ++changes; });

    Show({Picture("second.png", Qt::blue), CaptureKind::Window, "Editor", false});
    EXPECT_LT(ScreenshotActivity::ShownFor(), 300ms);
    EXPECT_EQ(changes, 0) << "the activity was active already";
    EXPECT_TRUE(Active());
    EXPECT_EQ(Card().AccessibleName(), "Window captured, Editor, Saved to Screenshots");
    EXPECT_TRUE(WaitUntil([&] { return thumbnailColour() == Qt::blue; }));

    ScreenshotActivity::Dismiss();
    EXPECT_FALSE(Active());
    EXPECT_FALSE(ScreenshotActivity::Current());
    // With no result showing the time is zero and does not keep running from the last card.
    EXPECT_EQ(ScreenshotActivity::ShownFor(), Seconds{});
}

// The first capture's picture is large and still decoding when the second one, small, is shown.
TEST_F(ScreenshotCardTest, ASlowPictureOfAnEarlierCaptureNeverLandsOnALaterCard)
{
    // 15 million pixels against the 64 × 36 of the second picture, so the later one is very likely
    // to be decoded first.
    QImage large(5000, 3000, QImage::Format_RGB32);
    large.fill(Qt::red);
    const QString first = folder_.Path("Screenshots/large.png");
    QDir().mkpath(QFileInfo(first).path());
    ASSERT_TRUE(large.save(first, "PNG"));
    Show({first, CaptureKind::Screen, std::nullopt, false});
    Show({Picture("small.png", Qt::blue), CaptureKind::Screen, std::nullopt, false});
    ASSERT_TRUE(WaitUntil([&] { return Thumbnail().HasSource(); }));
    // Waits for the decoding of the large picture to end and then runs whatever it queued. Without
    // both steps the colour could be checked before a late result had its chance to replace the
    // blue one.
    ASSERT_TRUE(Background::Drain(Seconds(20)));
    RunPendingEvents();
    EXPECT_EQ(Thumbnail().Source().pixelColor(0, 0), QColor(Qt::blue));
}

// A file that went while its card showed is neither opened nor revealed: the card only goes.
TEST_F(ScreenshotCardTest, ActionsOnAFileDeletedMeanwhileOnlyDismiss)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "reveal");
        // Written anew on each pass, because the previous pass deleted the file.
        const QString path = Picture("gone.png", Qt::green);
        Show({path, CaptureKind::Screen, std::nullopt, true});
        // Windows deletes no file that the thumbnail is still being read from.
        ASSERT_TRUE(WaitUntil([&] { return Thumbnail().HasSource(); }));
        ASSERT_TRUE(QFile::remove(path));
        // Started just before the tap, so it holds what the action logs: an attempt to open or
        // reveal the missing file would show up as a tray error.
        LogCapture log;
        Tap(open ? OpenPill() : RevealPill());
        EXPECT_FALSE(ScreenshotActivity::Current());
        EXPECT_FALSE(Active());
        EXPECT_TRUE(log.Lines().filter("tray: cannot").isEmpty()) << log.Lines().join('\n');
    }
    // A failed capture's card only goes when it is clicked.
    Show({std::nullopt, CaptureKind::Screen, std::nullopt, false});
    LogCapture log;
    views_->Click();
    EXPECT_FALSE(Active());
    EXPECT_TRUE(log.Lines().filter("tray: cannot").isEmpty()) << log.Lines().join('\n');
}

TEST_F(ScreenshotCardTest, TextLinesGetTheRoomTheCardLeavesAndNeverLessThanNone)
{
    Show({Picture("shot.png", Qt::red), CaptureKind::Window, "A window with a title far longer than any card",
          true});
    const struct {
        double pill;
        double text;
        double title;
    } cases[] = {{185, 303, 278}, {0, 118, 93}, {-110, 8, 0}, {-400, 0, 0}};
    // The text gets the pill's width plus 118 and the title 25 less, neither below zero. 185 gives
    // 303 and 278; -110 gives 8 for the text, and the title's -17 becomes 0; at -400 both are 0.
    for (const auto& [pill, text, title] : cases) {
        SCOPED_TRACE(pill);
        // The update alone sets the maximum widths, so no layout is needed inside the loop.
        views_->Update({.Width = pill});
        const std::vector<TextBlock*> lines = Lines();
        EXPECT_EQ(lines[0]->MaxWidth(), title);
        EXPECT_EQ(lines[1]->MaxWidth(), text);
        EXPECT_EQ(lines[2]->MaxWidth(), text);
    }
    // The pill is still at -400 from the last case. A maximum width of 0 has to mean no room at
    // all and not the absence of a limit, which only a layout can show.
    window_.Layout();
    EXPECT_LE(Lines()[0]->ActualWidth(), 0) << "the title is cut, not laid out beyond its room";
}
