/*
 * Builds a preview tile for a screenshot file and carries out the actions on that file. Tile makes
 * the frame, lets LoadAsync fill it once the picture is decoded, and turns a tap into Open and a
 * longer pull into a drag of the file. The actions mostly wrap the path for the tray, the
 * clipboard or the shell and leave the work to them. Decoding and reading for the clipboard run in
 * the background, and their results are applied in a second callback. The only state kept between
 * calls is the clipboard object in Copy.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotParts.h"

#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Core/ElementView.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>

#include <map>

namespace VorleQuib {

QString ScreenshotParts::Age(const Screenshot& screenshot)
{
    const ScreenshotAge age = ScreenshotFiles::Age(screenshot.Taken, QDateTime::currentDateTime());
    static const std::map<QString, QString> Keys = {{"Now", "ScreenshotAgeNow"},
                                                    {"Minutes", "ScreenshotAgeMinutes"},
                                                    {"Hours", "ScreenshotAgeHours"},
                                                    {"Yesterday", "ScreenshotAgeYesterday"},
                                                    {"Days", "ScreenshotAgeDays"}};
    // The suffix picks the text's resource key and the count fills its placeholder. A suffix that
    // is not in the table falls back to the "Now" text.
    const auto key = Keys.find(age.Suffix);
    return Strings::Format(key != Keys.end() ? key->second : QStringLiteral("ScreenshotAgeNow"), age.Count);
}

std::stop_source ScreenshotParts::LoadAsync(const QString& path, Image& image, std::uint32_t decodeWidth,
                                            const QString& logPrefix)
{
    // The image can be destroyed while the file is still being decoded. The guarded pointer turns
    // null then, and the finished picture is dropped.
    QPointer<Image> target(&image);
    // Decoded to the width asked for, in physical pixels, so that a large screenshot costs little memory.
    const double ratio = [&] {
        const ElementView* view = ElementView::Of(image);
        return view ? view->devicePixelRatioF() : 1.0;
    }();
    // A width of 200 on a display with ratio 1.5 gives 300 pixels. A width of 0 stays 0, which
    // turns scaling off below.
    const int pixels = int(decodeWidth * ratio);
    return RunInBackground(
        image,
        [path, pixels] {
            QImageReader reader(path);
            // Pictures are only ever scaled down. One that is already narrow enough, or whose size
            // the reader cannot tell beforehand, is decoded at its own size.
            if (pixels > 0 && reader.size().isValid() && reader.size().width() > pixels) {
                const QSize size = reader.size();
                // Keeps the proportions: 3840 x 2160 at 300 pixels wide becomes 300 x 168. The
                // product is taken in 64 bits so that it cannot overflow, and a very flat picture
                // keeps at least one row.
                reader.setScaledSize({pixels, std::max(1, int(qint64(size.height()) * pixels / size.width()))});
            }
            QImage decoded = reader.read();
            // The reader reports a failure as a null image. Throwing here sends it to the failure
            // callback, which logs it, instead of showing an empty picture.
            if (decoded.isNull())
                throw Error(reader.errorString());
            return decoded;
        },
        [target](QImage decoded) {
            if (target)
                target->SetSource(std::move(decoded));
        },
        [path, logPrefix](const std::exception& error) {
            Log::Info("{0}{1}: {2}", logPrefix, QFileInfo(path).fileName(), error.what());
        });
}

Element* ScreenshotParts::Tile(const Screenshot& screenshot, double width, double height, double cornerRadius,
                               IVorleHost& host, std::uint32_t decodeWidth)
{
    auto* frame = new Border;
    frame->Size(width, height)
        .CornerRadius(cornerRadius)
        .Background(Visuals::White(0.06))
        .Outline(Visuals::White(0.1), 0.75)
        .ToolTip(screenshot.Name())
        .AccessibleName(screenshot.Name());
    auto& image = frame->Set<Image>().Stretch(Stretch::UniformToFill).Centered();
    // The stop source is dropped, which requests no stop. A tile that goes early is covered by the
    // guarded pointer in LoadAsync.
    LoadAsync(screenshot.Path, image, decodeWidth);
    Visuals::ShrinkOnPress(*frame, {width, height}, 0.96);
    // The handler keeps its own copy of the screenshot, since the caller's reference may not last
    // as long as the tile.
    frame->OnTap([screenshot](TapArgs& args) {
        args.Handled = true;
        Open(screenshot);
    });

    // Dragged out, the tile is the file itself.
    auto pressedAt = std::make_shared<std::optional<QPointF>>();
    // The three pointer handlers share pressedAt: it holds the position of a left press that may
    // still become a drag, and is empty otherwise.
    frame->OnPointerPressed([frame, pressedAt](PointerArgs& args) {
        if (args.Buttons.testFlag(Qt::LeftButton)) {
            *pressedAt = args.Position;
            frame->CapturePointer();
        }
    });
    frame->OnPointerReleased([pressedAt](PointerArgs&) { pressedAt->reset(); });
    frame->OnPointerMoved([frame, pressedAt, path = screenshot.Path, &host](PointerArgs& args) {
        // The distance is the sum of both axes. With a threshold of 10, a move of 6 across and 3
        // down is 9 and does nothing yet; 6 and 4 starts the drag.
        if (!*pressedAt || !args.Buttons.testFlag(Qt::LeftButton) ||
            (args.Position - **pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before the drag starts, so that one press gives at most one drag. It also stops
        // further attempts when the file turns out to be gone.
        pressedAt->reset();
        args.Handled = true;
        frame->ReleasePointerCapture();
        const QStringList items = TrayService::StorageItems({path});
        ElementView* view = ElementView::Of(*frame);
        // A file deleted meanwhile: no drag.
        if (items.isEmpty() || !view)
            return;
        TrayService::DragOut(*view, host, {.Items = items});
    });
    return frame;
}

void ScreenshotParts::Open(const Screenshot& screenshot)
{
    TrayEntry entry;
    entry.Path = screenshot.Path;
    TrayService::Open({entry});
}

void ScreenshotParts::Reveal(const Screenshot& screenshot)
{
    TrayEntry entry;
    entry.Path = screenshot.Path;
    TrayService::Reveal({entry});
}

void ScreenshotParts::SendToTray(const Screenshot& screenshot)
{
    TrayService::Store().Add({screenshot.Path});
}

void ScreenshotParts::Copy(const Screenshot& screenshot)
{
    // Created by the first copy and kept for the whole run. If creation gives null, it is not
    // tried again and each later copy ends at the check below.
    static const std::unique_ptr<SystemClipboard> clipboard = SystemClipboard::Create();
    if (!clipboard) {
        Log::Info("screenshots: copy failed: {0}", "there is no clipboard");
        return;
    }
    const auto failed = [](const std::exception& error) {
        Log::Info("screenshots: copy failed: {0}", error.what());
    };
    // Reading and decoding a large picture takes a while: on the pool, and the clipboard is written on this
    // thread.
    RunInBackground(
        *clipboard,
        [path = screenshot.Path] {
            // The content carries the picture for programs that paste images and the path for
            // those that paste files.
            ClipboardWrite content = ClipboardWrite::Picture(path);
            content.Paths = {path};
            return content;
        },
        [failed](const ClipboardWrite& content) {
            // Writing happens after the background part has succeeded, so its exceptions are
            // caught here and logged in the same way as a failed read.
            try {
                clipboard->Write(content);
            } catch (const std::exception& error) {
                failed(error);
            }
        },
        failed);
}

void ScreenshotParts::Delete(const Screenshot& screenshot)
{
    try {
        TrayShell::Recycle(screenshot.Path);
    } catch (const std::exception& error) {
        Log::Info("screenshots: delete failed: {0}", error.what());
    }
    ScreenshotLibrary::Instance().Reload();
}

void ScreenshotParts::OpenFolder()
{
    const QString folder = ScreenshotLibrary::Instance().Folder();
    // A returned value is the reason for the failure; no value means that the folder opened.
    if (const std::optional<QString> failure = ShellOpen::Open({QDir::toNativeSeparators(folder), {}, {}}))
        Log::Info("screenshots: cannot open folder: {0}", *failure);
}

} // namespace VorleQuib
