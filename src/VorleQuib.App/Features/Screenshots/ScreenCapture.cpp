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
    return QStringLiteral("%1 0x%2 %3")
        .arg(TypeName(typeid(error)), QString::number(code, 16).toUpper().rightJustified(8, u'0'),
             QString::fromUtf8(error.what()));
}

SystemClipboard* Clipboard()
{
    static const std::unique_ptr<SystemClipboard> clipboard = SystemClipboard::Create();
    return clipboard.get();
}

void WriteClipboard(const QString& path, const QImage& image)
{
    SystemClipboard* clipboard = Clipboard();
    if (!clipboard)
        throw CaptureError(QStringLiteral("there is no clipboard"), 0x800401D0u);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaptureError(file.errorString(), 0x80070002u);
    ClipboardWrite content;
    content.Png = file.readAll();
    content.Image = image;
    clipboard->Write(content);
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
    const CaptureRect display = DisplayRect(host);
    host.Controller().Close();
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
    const std::optional<QString> title = ScreenshotSystem::WindowTitle(window);
    const CaptureRect display = DisplayRect(host);
    host.Controller().Close();
    After(Owner(), CloseWait, [window, title, display, copyToClipboard] {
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
                                 std::function<std::optional<QImage>(const CaptureRect&)> grab)
{
    const auto failed = [done](const char* stage, const std::exception& error) {
        Log::Info("screenshots: capture failed at {0}: {1}", QString::fromUtf8(stage), FailureText(error));
        done({});
    };
    RunInBackground(
        Owner(), [rect, grab] { return grab(rect); },
        [rect, copyToClipboard, folder, done, failed](std::optional<QImage> image) {
            if (!image || image->isNull()) {
                Log::Info("screenshots: capture failed: screen copy returned nothing for {0}x{1} at {2},{3}",
                          rect.Width, rect.Height, rect.Left, rect.Top);
                done({});
                return;
            }
            const char* stage = "folder";
            try {
                if (!QDir().mkpath(folder))
                    throw CaptureError(QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(folder)),
                                       0x80070003u);
                const QDir directory(folder);
                stage = "create";
                QString name =
                    ScreenshotFiles::FileName(QDateTime::currentDateTime(), [&](const QString& candidate) {
                        return QFileInfo::exists(directory.filePath(candidate));
                    });
                QFile file(directory.filePath(name));
                // A file of that name may have come meanwhile: never write over it.
                while (!file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
                    if (!file.exists())
                        throw CaptureError(file.errorString(), 0x80070005u);
                    name =
                        ScreenshotFiles::FileName(QDateTime::currentDateTime(), [&](const QString& candidate) {
                            return QFileInfo::exists(directory.filePath(candidate));
                        });
                    file.setFileName(directory.filePath(name));
                }
                stage = "encode";
                QImage picture = *image;
                // 96 dots per inch.
                picture.setDotsPerMeterX(3780);
                picture.setDotsPerMeterY(3780);
                if (!picture.save(&file, "PNG"))
                    throw CaptureError(file.errorString().isEmpty() ? QStringLiteral("the PNG encoder failed")
                                                                    : file.errorString(),
                                       0x88982F60u);
                file.close();
                Log::Info("screenshots: saved {0} ({1}x{2})", name, rect.Width, rect.Height);
                const QString path = directory.filePath(name);
                if (!copyToClipboard) {
                    done({path, false});
                    return;
                }
                CopyAsync(path, picture, [path, done](bool copied) { done({path, copied}); });
            } catch (const std::exception& error) {
                failed(stage, error);
            }
        },
        [failed](const std::exception& error) { failed("grab", error); });
}

void ScreenCapture::CopyAsync(const QString& path, const QImage& image, std::function<void(bool)> done,
                              std::function<void(const QString&, const QImage&)> write)
{
    if (!write)
        write = WriteClipboard;
    // One try after another, each waiting a little longer for another program to let the clipboard go.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [path, image, done, write, weak = std::weak_ptr(attempt)](int tryNumber) {
        try {
            write(path, image);
            done(true);
            return;
        } catch (const std::exception& error) {
            Log::Info("screenshots: copy to clipboard failed (try {0}): {1}", tryNumber, FailureText(error));
        }
        const auto next = weak.lock();
        if (tryNumber >= CopyTries || !next) {
            done(false);
            return;
        }
        After(Owner(), CopyBackoff * tryNumber, [next, tryNumber] { (*next)(tryNumber + 1); });
    };
    (*attempt)(1);
}

} // namespace VorleQuib
