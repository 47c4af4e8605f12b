/*
 * Takes screenshots of a display or of the window in front, saves them as PNG files and can copy
 * them to the clipboard, and starts the system's region and recording tools. Screen and Window
 * note what they need from the host, close the overlay, wait, and hand a rectangle to
 * CaptureAsync. That runs GrabAndSave on the pool and handles the outcome in a continuation owned
 * by Owner(), with CopyAsync retrying the clipboard if a copy was asked for. Failures become log
 * lines and an empty or uncopied result, so the caller's callback hears of them too.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenCapture.h"

#include "VorleQuib.App/Features/Screenshots/ScreenshotActivity.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace VorleQuib {

namespace {

/// The stage of a capture that failed, with the system's result code where it has one.
QString FailureText(const std::exception& error)
{
    const auto* capture = dynamic_cast<const CaptureError*>(&error);
    const std::uint32_t code = capture ? capture->Code : 0x80004005u;
    // The code is padded to eight digits: 0x5 is written as 0x00000005. Only the digits are made
    // upper case, so the prefix keeps its small x.
    return QStringLiteral("%1 0x%2 %3")
        .arg(TypeName(typeid(error)), QString::number(code, 16).toUpper().rightJustified(8, u'0'),
             QString::fromUtf8(error.what()));
}

SystemClipboard* Clipboard()
{
    // Created on first use and kept for the program's life. It may be null, which WriteClipboard
    // turns into an error.
    static const std::unique_ptr<SystemClipboard> clipboard = SystemClipboard::Create();
    return clipboard.get();
}

void WriteClipboard(const QByteArray& png, const QImage& image)
{
    SystemClipboard* clipboard = Clipboard();
    // Throwing makes a missing clipboard look like any other failed try to CopyAsync, which logs
    // it and reports the copy as not done after the last try.
    if (!clipboard)
        throw CaptureError(QStringLiteral("there is no clipboard"), 0x800401D0u);
    ClipboardWrite content;
    content.Png = png;
    content.Image = image;
    clipboard->Write(content);
}

/// What the pool made of a capture: the saved file with its bytes, or where it failed.
struct Written {
    enum class Outcome { Saved, NothingGrabbed, Failed } Result = Outcome::Failed;
    // Moved on before each step of GrabAndSave, so that after an exception it names the step that
    // failed. It points at string literals and owns nothing.
    const char* Stage = "grab";
    QString Failure;
    QString Name;
    QString Path;
    QByteArray Png;
    QImage Picture;
};

QString FreeName(const QDir& directory)
{
    // The callback answers true for a name that is taken. This is only a look at the folder; the
    // name is not reserved until the file is opened.
    return ScreenshotFiles::FileName(QDateTime::currentDateTime(), [&](const QString& candidate) {
        return QFileInfo::exists(directory.filePath(candidate));
    });
}

/// Grabs the rectangle and saves it as a PNG in `folder`. Runs on the pool, so that encoding a whole display
/// never holds up the UI thread.
Written GrabAndSave(const CaptureRect& rect, const QString& folder,
                    const std::function<std::optional<QImage>(const CaptureRect&)>& grab)
{
    Written written;
    try {
        std::optional<QImage> image = grab(rect);
        // An empty grab is reported apart from an exception, and it returns before any folder or
        // file is created.
        if (!image || image->isNull()) {
            written.Result = Written::Outcome::NothingGrabbed;
            return written;
        }
        written.Stage = "folder";
        if (!QDir().mkpath(folder))
            throw CaptureError(QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(folder)),
                               0x80070003u);
        const QDir directory(folder);
        written.Stage = "create";
        written.Name = FreeName(directory);
        QFile file(directory.filePath(written.Name));
        // A file of that name may have come meanwhile: never write over it.
        while (!file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            // If opening failed and no such file exists, the cause is something else, such as
            // missing rights, and another name would not help. Without this test the loop would
            // never end.
            if (!file.exists())
                throw CaptureError(file.errorString(), 0x80070005u);
            written.Name = FreeName(directory);
            file.setFileName(directory.filePath(written.Name));
        }
        written.Stage = "encode";
        written.Picture = std::move(*image);
        // 96 dots per inch.
        written.Picture.setDotsPerMeterX(3780);
        written.Picture.setDotsPerMeterY(3780);
        // Encoded into memory first, because the same bytes go both to the file and, later, to the
        // clipboard.
        QBuffer encoded(&written.Png);
        encoded.open(QIODevice::WriteOnly);
        if (!written.Picture.save(&encoded, "PNG"))
            throw CaptureError(QStringLiteral("the PNG encoder failed"), 0x88982F60u);
        // QFile buffers its writes, so a full disk may show only on the flush. Both are checked
        // before the capture counts as saved.
        if (file.write(written.Png) != written.Png.size() || !file.flush())
            throw CaptureError(file.errorString(), 0x8007001Du);
        file.close();
        written.Path = directory.filePath(written.Name);
        written.Result = Written::Outcome::Saved;
    } catch (const std::exception& error) {
        // Exceptions end here as a result, so the continuation can log the stage together with the
        // failure. Path is still empty, as it is set only after the file has been written.
        written.Result = Written::Outcome::Failed;
        written.Failure = FailureText(error);
    }
    return written;
}

/// Anything that lives for the program, to own the asynchronous steps.
QObject& Owner()
{
    return ScreenshotLibrary::Instance();
}

CaptureRect DisplayRect(const IVorleHost& host)
{
    const PixelRect bounds = host.Display().Bounds;
    return {bounds.Left, bounds.Top, bounds.Width(), bounds.Height()};
}

} // namespace

void ScreenCapture::Region(IVorleHost& host)
{
    host.Controller().Close();
    ScreenshotSystem::StartRegionTool(ScreenshotLibrary::Instance().Folder());
}

void ScreenCapture::Record(IVorleHost& host)
{
    host.Controller().Close();
    ScreenshotSystem::StartRecordingTool();
}

void ScreenCapture::Screen(IVorleHost& host, bool copyToClipboard)
{
    // Read before closing and captured by value, so the delayed step does not need the host any
    // more.
    const CaptureRect display = DisplayRect(host);
    host.Controller().Close();
    // The overlay gets CloseWait to leave the screen; a grab made at once could still have it in
    // the picture. The folder is looked up only after the wait, outside the pool.
    After(Owner(), CloseWait, [display, copyToClipboard] {
        CaptureAsync(display, copyToClipboard, ScreenshotLibrary::Instance().Folder(), [](Saved saved) {
            ScreenshotActivity::Show({saved.Path, CaptureKind::Screen, std::nullopt, saved.Copied});
        });
    });
}

void ScreenCapture::Window(IVorleHost& host, bool copyToClipboard)
{
    // Before the overlay is touched, which could come to the front.
    const std::uintptr_t window = ScreenshotSystem::ForegroundWindow();
    // Taken together with the handle, so the title belongs to the moment of the click even if the
    // window changes it or closes during the wait.
    const std::optional<QString> title = ScreenshotSystem::WindowTitle(window);
    const CaptureRect display = DisplayRect(host);
    host.Controller().Close();
    After(Owner(), CloseWait, [window, title, display, copyToClipboard] {
        // Measured after the wait, so the rectangle fits where the window is when it is grabbed.
        // Without bounds, for instance, a display of 1920 by 1080 is captured whole and the kind
        // records the fallback.
        const std::optional<CaptureRect> bounds = ScreenshotSystem::WindowBounds(window);
        Log::Info(bounds ? QStringLiteral("screenshots: window button, window %1x%2")
                               .arg(bounds->Width)
                               .arg(bounds->Height)
                         : QStringLiteral("screenshots: window button, no window in front: whole screen"));
        const CaptureKind kind = bounds ? CaptureKind::Window : CaptureKind::WindowFellBackToScreen;
        CaptureAsync(bounds.value_or(display), copyToClipboard, ScreenshotLibrary::Instance().Folder(),
                     [kind, title](Saved saved) {
                         ScreenshotActivity::Show({saved.Path, kind, title, saved.Copied});
                     });
    });
}

void ScreenCapture::CaptureAsync(const CaptureRect& rect, bool copyToClipboard, const QString& folder,
                                 std::function<void(Saved)> done,
                                 std::function<std::optional<QImage>(const CaptureRect&)> grab,
                                 std::function<void(const QByteArray&, const QImage&)> write)
{
    // The grab callback runs on the pool and must not touch UI objects. The arguments are captured
    // by value because this method returns before the work is done.
    RunInBackground(
        Owner(), [rect, folder, grab] { return GrabAndSave(rect, folder, grab); },
        [rect, copyToClipboard, done, write](Written written) {
            switch (written.Result) {
            case Written::Outcome::NothingGrabbed:
                Log::Info("screenshots: capture failed: screen copy returned nothing for {0}x{1} at {2},{3}",
                          rect.Width, rect.Height, rect.Left, rect.Top);
                // An empty result still reaches the callback, so the caller learns that nothing
                // was saved.
                done({});
                return;
            case Written::Outcome::Failed:
                Log::Info("screenshots: capture failed at {0}: {1}", QString::fromUtf8(written.Stage),
                          written.Failure);
                done({});
                return;
            case Written::Outcome::Saved: break;
            }
            Log::Info("screenshots: saved {0} ({1}x{2})", written.Name, rect.Width, rect.Height);
            if (!copyToClipboard) {
                done({written.Path, false});
                return;
            }
            CopyAsync(
                written.Png, written.Picture,
                [path = written.Path, done](bool copied) {
                    // The path is passed on even if the copy failed: the file is already saved,
                    // and only the copied flag differs.
                    done({path, copied});
                },
                write);
        },
        [done](const std::exception& error) {
            // GrabAndSave turns its own exceptions into a Failed result, so this handles an error
            // that reaches RunInBackground in another way. The callback is told here as well.
            Log::Info("screenshots: capture failed at grab: {0}", FailureText(error));
            done({});
        });
}

void ScreenCapture::CopyAsync(const QByteArray& png, const QImage& image, std::function<void(bool)> done,
                              std::function<void(const QByteArray&, const QImage&)> write)
{
    // An empty function stands for the real clipboard; a caller can pass its own writer instead.
    if (!write)
        write = WriteClipboard;
    // One try after another, each waiting a little longer for another program to let the clipboard go.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [png, image, done, write, weak = std::weak_ptr(attempt)](int tryNumber) {
        // A writer signals failure only by throwing a std::exception; a normal return counts as
        // copied.
        try {
            write(png, image);
            done(true);
            return;
        } catch (const std::exception& error) {
            Log::Info("screenshots: copy to clipboard failed (try {0}): {1}", tryNumber, FailureText(error));
        }
        // The function holds itself weakly, since a strong pointer would form a cycle and never be
        // freed. During the first try the local pointer below keeps it alive, and during later
        // ones the delayed call does.
        const auto next = weak.lock();
        // The last try is logged like the others and then ends the chain with false. If CopyTries
        // were 3, there would be two waits, one of CopyBackoff and one of twice that.
        if (tryNumber >= CopyTries || !next) {
            done(false);
            return;
        }
        After(Owner(), CopyBackoff * tryNumber, [next, tryNumber] { (*next)(tryNumber + 1); });
    };
    (*attempt)(1);
}

} // namespace VorleQuib
