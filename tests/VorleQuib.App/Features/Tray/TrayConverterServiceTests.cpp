/*
 * Takes the converter service through presenting files, converting them and dismissing the
 * request, and checks its request, note, progress, output folder and the tray. Present leaves
 * either a request or a note, Convert works on the request until the progress is cleared, and
 * Dismiss drops whatever is shown. The service is a single instance shared by the tests, so the
 * fixture dismisses before and after each one. Results go to an "out" folder inside the test's own
 * folder, set through the drop area settings.
 */
#include "EmptyTrayTest.h"
#include "VorleQuib.App/Features/Tray/TrayConverterService.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"

#include <QDir>
#include <QFileInfo>

using namespace VorleQuib;
using To = TrayConversionFormat;

namespace {

class TrayConverterServiceTest : public Testing::EmptyTrayTest {
protected:
    void SetUp() override
    {
        EmptyTrayTest::SetUp();
        Service().Dismiss();
        settings_ = SettingsStore::Load(folder_.Path("settings.json"));
        DropAreaSettings dropArea;
        dropArea.QuibVideoDownloadFolderPath = folder_.Path("out");
        settings_->Set(DropAreaSettings::Key, dropArea);
        // context_ ties the connection to the fixture: it ends when the fixture is destroyed, so a
        // later signal from the shared service cannot reach a dead test. Changes without progress,
        // such as the end of a run, add no entry.
        QObject::connect(&Service(), &TrayConverterService::Changed, &context_, [this] {
            if (Service().Progress())
                progress_
                    << QString("%1/%2").arg(Service().Progress()->Completed).arg(Service().Progress()->Total);
        });
    }
    void TearDown() override
    {
        Service().Dismiss();
        EmptyTrayTest::TearDown();
    }

    static TrayConverterService& Service() { return TrayConverterService::Instance(); }

    /// Converts what is presented and waits for the run to end.
    void ConvertTo(To format)
    {
        Service().Convert(format, *settings_);
        // The run goes on after Convert returns. The wait ends when there is no progress, so it
        // counts on Convert having set it before returning.
        ASSERT_TRUE(WaitUntil([] { return !Service().Progress(); }));
    }

    // Sorted by name, so the comparisons do not depend on the order in which the files were
    // written.
    QStringList Outputs() const { return QDir(folder_.Path("out")).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<SettingsStore> settings_;
    QObject context_;
    QStringList progress_;
};

} // namespace

TEST_F(TrayConverterServiceTest, ListsEachFileOnceAndNotesWhatCannotBeConverted)
{
    Service().Present({folder_.Write("a.bin", "x")});
    ASSERT_TRUE(Service().Note());
    EXPECT_EQ(Service().Note()->Title, Strings::Get("ConvertCant"));
    EXPECT_EQ(Service().Note()->Message, Strings::Get("ConvertNoneSupported"));

    // The user's own files, outside the temporary folder, are used where they are.
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    const QString text = own.filePath("a.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Service().Present({text});
    // The listed path again, another spelling of it and an unsupported file: the request still has
    // one entry, and no note appears because something convertible was among them.
    Service().Present({text, own.filePath("a.txt/../a.txt"), folder_.Write("b.bin", "x")});
    EXPECT_FALSE(Service().Note());
    ASSERT_TRUE(Service().Request());
    EXPECT_EQ(Service().Request()->InputPaths(), QStringList{text});
    // Files that cannot be converted leave a shown request as it was.
    Service().Present({folder_.Write("c.bin", "x")});
    EXPECT_EQ(Service().Request()->InputPaths(), QStringList{text});
    EXPECT_FALSE(Service().Note());
}

TEST_F(TrayConverterServiceTest, ConvertsFileByFileWithProgressAndPutsTheResultsIntoTheTray)
{
    QStringList files;
    for (int i = 1; i <= 5; ++i)
        files << folder_.Write(QString("doc%1.txt").arg(i), "text");
    Service().Present(files);
    ConvertTo(To::Html);
    // One report at the start and one after each file, so five files give six entries.
    EXPECT_EQ(progress_, (QStringList{"0/5", "1/5", "2/5", "3/5", "4/5", "5/5"}));
    EXPECT_EQ(Outputs(), (QStringList{"doc1.html", "doc2.html", "doc3.html", "doc4.html", "doc5.html"}));
    EXPECT_TRUE(Holds({"doc1.html", "doc2.html", "doc3.html", "doc4.html", "doc5.html"}));
    EXPECT_FALSE(Service().HasPanel());
}

TEST_F(TrayConverterServiceTest, ReportsFailuresInTheLogOrInANote)
{
    // Has to exist before the run starts, as the failure lines are looked up in it afterwards.
    LogCapture log;
    const QString good = folder_.Write("good.txt", "text");
    const QString broken = folder_.Write("broken.docx", "not a package");
    Service().Present({good, broken});
    ConvertTo(To::Rtf);
    EXPECT_FALSE(Service().Note()) << "one result is enough";
    EXPECT_TRUE(Holds({"good.rtf"}));
    EXPECT_TRUE(log.Contains("converter: broken.docx to RTF failed: "));
    EXPECT_TRUE(log.Contains("converter: 1 file(s) converted to RTF in "));

    // With good.txt still in the request there would be one result and no note, so this also shows
    // that the finished run left none of its files behind.
    Service().Present({broken});
    ConvertTo(To::Pdf);
    ASSERT_TRUE(Service().Note());
    EXPECT_EQ(Service().Note()->Title, Strings::Format("ConvertFailed", "PDF"));
    EXPECT_EQ(Service().Note()->Message, "broken.docx: " + Strings::Format("ConvertUnreadable", "broken.docx"));

    const QString also = folder_.Write("also.docx", "not a package either");
    Service().Present({broken, also});
    ConvertTo(To::Txt);
    ASSERT_TRUE(Service().Note());
    // Both files fail, but the note gives the reason for broken.docx alone, the first one
    // presented.
    EXPECT_EQ(Service().Note()->Message, Strings::Format("ConvertUnreadable", "broken.docx"));
    Service().Dismiss();
    EXPECT_FALSE(Service().HasPanel());
}

TEST_F(TrayConverterServiceTest, StagesTemporaryFilesAndCleansUpAfterARunOrADismissal)
{
    // Made under the system's temporary folder on purpose: files from there are copied into the
    // staging folder, while others are used in place.
    QTemporaryDir temporary(QDir::tempPath() + "/dropped-XXXXXX");
    const QString dropped = temporary.filePath("note.txt");
    QFile file(dropped);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from a program's temporary folder");
    file.close();

    Service().Present({dropped});
    // Unlike a file used in place, which is listed once, the same temporary file counts twice,
    // because each drop gets a staged copy with a path of its own.
    Service().Present({dropped});
    ASSERT_TRUE(Service().Request());
    const QStringList staged = Service().Request()->InputPaths();
    ASSERT_EQ(staged.size(), 2) << "staged anew on each drop";
    EXPECT_TRUE(staged[0].startsWith(TrayConverterService::StagingFolder() + "/"));
    Service().Dismiss();
    // Gone, and its copies deleted on the pool where it could be moved aside.
    EXPECT_TRUE(WaitUntil([] { return !QFileInfo::exists(TrayConverterService::StagingFolder()); }));
    EXPECT_TRUE(WaitUntil([] {
        return QDir::temp().entryList({"VorleQuibConvert*"}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    }));

    // The dropping program deletes its file as soon as the drop returns, before the copy is made.
    Service().Present({dropped});
    ASSERT_TRUE(QFile::remove(dropped));
    // The original is already gone here, so the run can succeed only if Present secured the file
    // before it returned. The result still carries the original name, note.
    ConvertTo(To::Docx);
    EXPECT_EQ(Outputs(), QStringList{"note.docx"});
    // Checked without waiting, unlike after the dismissal: the staging folder must be gone by the
    // time the progress is cleared.
    EXPECT_FALSE(QFileInfo::exists(TrayConverterService::StagingFolder()));
}

TEST_F(TrayConverterServiceTest, CombinesSeveralImagesIntoOnePdfInOneStep)
{
    QStringList images;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(folder_.Path(name)));
        images << folder_.Path(name);
    }
    Service().Present(images);
    ConvertTo(To::Pdf);
    // The three images count as one step, so the total is 1, and the progress is cleared without a
    // 1/1 report.
    EXPECT_EQ(progress_, QStringList{"0/1"});
    EXPECT_EQ(Outputs(), QStringList{Strings::Get("ConvertCombinedImages") + ".pdf"});
}

TEST_F(TrayConverterServiceTest, ADismissedRunChangesNothingWhenItEnds)
{
    Service().Present({folder_.Write("late.txt", "text")});
    Service().Convert(To::Html, *settings_);
    // The test runs no events between Convert and this call, so an end of the run that is queued
    // to this thread is handled after the dismissal.
    Service().Dismiss();
    EXPECT_FALSE(Service().HasPanel());
    RunPendingEvents();
    EXPECT_TRUE(WaitUntil([] { return true; }));
    // Several rounds, so that a late result has the chance to arrive and would show up below as a
    // file in the tray or a panel that came back.
    for (int turn = 0; turn < 20; ++turn)
        RunPendingEvents();
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_FALSE(Service().HasPanel());
}
