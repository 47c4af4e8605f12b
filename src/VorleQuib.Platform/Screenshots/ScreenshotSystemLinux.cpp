/*
 * Finds, checks and takes screenshots on a Linux desktop through X11, /proc and installed tools.
 * ForegroundWindow yields a window ID that WindowTitle and WindowBounds take, and the clipped
 * rectangle from WindowBounds is fit to be passed to Grab. The window functions use the shared X11
 * connection and answer with nothing when there is none, while Grab opens and closes its own.
 * Region snipping and recording are left to the first external program that can be started.
 */
#include "VorleQuib.Platform/Screenshots/ScreenshotSystem.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Platform/X11/Connection.h"
#include "VorleQuib.Platform/X11/Ewmh.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace VorleQuib {

using X11::Connection;
using X11::TakeReply;

namespace {

/// Whether any process of this user holds the file open for writing, as /proc tells it.
bool OpenForWriting(const QString& path)
{
    // The links under /proc show resolved paths, so the target is resolved too; otherwise a path
    // through a symbolic link would never match. A file that does not exist gives an empty path
    // and counts as not being written.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false;
    // The name filter keeps the numbered process directories. Descriptors of processes that this
    // user may not inspect cannot be listed, so such writers go unnoticed.
    QDirIterator links(QStringLiteral("/proc"), {QStringLiteral("[0-9]*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (links.hasNext()) {
        const QString process = links.next();
        QDirIterator descriptors(process + QStringLiteral("/fd"), QDir::Files | QDir::System);
        while (descriptors.hasNext()) {
            const QString descriptor = descriptors.next();
            if (QFile::symLinkTarget(descriptor) != target)
                continue;
            QFile info(process + QStringLiteral("/fdinfo/") + descriptors.fileName());
            // The process may have closed the file or ended since the listing, so a missing entry
            // is skipped.
            if (!info.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : info.readAll().split('\n')) {
                if (!line.startsWith("flags:"))
                    continue;
                // The kernel prints the flags in octal, hence base 8. For "flags: 0100001" the
                // access bits are 1, write only, so the answer is true; for "0100000" they are 0,
                // read only, and the search goes on.
                const long flags = std::strtol(line.mid(6).trimmed().constData(), nullptr, 8);
                if ((flags & O_ACCMODE) != O_RDONLY)
                    return true;
            }
        }
    }
    return false;
}

/// The first of the programs that is installed, with its arguments.
struct Tool {
    QString Program;
    QStringList Arguments;
};

// Tries the tools in the order given and moves on when one is missing or does not start. Success
// means only that the process was launched; what it does afterwards is not followed.
bool StartFirst(const std::vector<Tool>& tools, const char* what)
{
    for (const Tool& tool : tools) {
        const QString program = QStandardPaths::findExecutable(tool.Program);
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, tool.Arguments)) {
            Log::Info("screenshots: started {0}", tool.Program);
            return true;
        }
        Log::Info("screenshots: cannot start {0}", tool.Program);
    }
    Log::Info("screenshots: no {0} tool installed", QString::fromUtf8(what));
    return false;
}

} // namespace

// Only composes the path; the folder is not created here and may not exist yet.
QString ScreenshotSystem::Folder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    return QDir(pictures).filePath(QStringLiteral("Screenshots"));
}

bool ScreenshotSystem::IsComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    file.close();
    // On Linux a file can be opened for reading while another program writes it, so opening it
    // proves nothing about writers. The costly walk through /proc comes last, after missing and
    // empty files have been turned away.
    return !OpenForWriting(path);
}

std::optional<QImage> ScreenshotSystem::Grab(const CaptureRect& rect)
{
    // Also keeps the band calculation below from dividing by zero.
    if (rect.Width <= 0 || rect.Height <= 0)
        return std::nullopt;
    // A connection of its own: this runs on a pool thread, away from the shared one.
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that object has to be disconnected as
    // well.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    std::optional<QImage> answer;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen that the display name selects; rem drops to 0 if there are fewer
    // screens.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    // The copying below needs four bytes a pixel, so screens with a lower depth are refused.
    if (screens.rem && screens.data->root_depth >= 24) {
        const xcb_window_t root = screens.data->root;
        // The request is cut into bands, as the server limits the size of one reply.
        QImage image(rect.Width, rect.Height, QImage::Format_RGB32);
        // As many rows as fit into 4 MiB, but at least one. At a width of 1920 a row takes 7680
        // bytes, which gives 546 rows, so a height of 1080 is fetched in bands of 546 and 534.
        const int band = std::max(1, int(4 * 1024 * 1024 / (rect.Width * 4)));
        bool whole = true;
        for (int top = 0; top < rect.Height && whole; top += band) {
            const int rows = std::min(band, rect.Height - top);
            const auto reply = TakeReply(
                xcb_get_image_reply(c,
                                    xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(rect.Left),
                                                  std::int16_t(rect.Top + top), std::uint16_t(rect.Width),
                                                  std::uint16_t(rows), ~0u),
                                    nullptr));
            // One missing or short band discards the whole image, so a caller never receives a
            // partly filled picture.
            if (!reply || xcb_get_image_data_length(reply.get()) < rect.Width * rows * 4) {
                whole = false;
                break;
            }
            const std::uint8_t* data = xcb_get_image_data(reply.get());
            for (int row = 0; row < rows; ++row)
                std::memcpy(image.scanLine(top + row), data + std::size_t(row) * rect.Width * 4,
                            std::size_t(rect.Width) * 4);
        }
        if (whole)
            answer = std::move(image);
    }
    xcb_disconnect(c);
    return answer;
}

std::uintptr_t ScreenshotSystem::ForegroundWindow()
{
    Connection* connection = Connection::Get();
    if (!connection)
        return 0;
    const auto ofThisProgram = [&](xcb_window_t window) {
        // The property is set by the program that owns the window; a window without it counts as
        // belonging to another program.
        const auto pid = X11::Ewmh::Read32(*connection, window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        return !pid.empty() && pid.front() == std::uint32_t(getpid());
    };
    // The desktop and the panels are no window to capture.
    const auto isShell = [&](xcb_window_t window) {
        // A window may list several types, and one match is enough.
        const xcb_atom_t desktop = connection->Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        const xcb_atom_t dock = connection->Atom("_NET_WM_WINDOW_TYPE_DOCK");
        for (const std::uint32_t type :
             X11::Ewmh::Read32(*connection, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM))
            if (type == desktop || type == dock)
                return true;
        return false;
    };
    xcb_window_t window = xcb_window_t(Desktop::ForegroundWindow());
    // A click on the overlay may have made it the active window of X11: the window in front is then the
    // topmost one of another program.
    if (window != 0 && ofThisProgram(window)) {
        // Cleared first, so that the answer is 0 when no other program has a suitable window.
        window = 0;
        const auto stacking =
            X11::Ewmh::Read32(*connection, connection->Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        // The window manager lists the windows from bottom to top, so the walk runs backwards to
        // meet the topmost first.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            const xcb_window_t candidate = *it;
            if (ofThisProgram(candidate) || isShell(candidate) || !Desktop::IsWindowVisible(candidate) ||
                X11::Ewmh::HasState(*connection, candidate, "_NET_WM_STATE_HIDDEN"))
                continue;
            window = candidate;
            break;
        }
    }
    // The shell test is repeated because a window that came straight from Desktop has not been
    // through the loop's filter.
    if (window == 0 || window == connection->Root() || isShell(window))
        return 0;
    return window;
}

std::optional<QString> ScreenshotSystem::WindowTitle(std::uintptr_t window)
{
    Connection* connection = Connection::Get();
    if (!connection || window == 0)
        return std::nullopt;
    // The newer property holds UTF-8; WM_NAME is the fallback for programs that set only the older
    // one.
    QByteArray title = X11::Ewmh::Read8(*connection, xcb_window_t(window), "_NET_WM_NAME");
    if (title.isEmpty())
        title = X11::Ewmh::Read8(*connection, xcb_window_t(window), "WM_NAME");
    if (title.isEmpty())
        return std::nullopt;
    // Cut to 255 UTF-16 units, the same limit that the Windows version gets from its buffer.
    return QString::fromUtf8(title).left(255);
}

std::optional<CaptureRect> ScreenshotSystem::WindowBounds(std::uintptr_t window)
{
    Connection* connection = Connection::Get();
    if (!connection || window == 0)
        return std::nullopt;
    const auto geometry = X11::Ewmh::RootGeometry(*connection, xcb_window_t(window));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    // The frame that the window manager draws round it is part of what the user sees of the window.
    const auto extents =
        X11::Ewmh::Read32(*connection, xcb_window_t(window), "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    // The four values come in the order left, right, top, bottom, which is why top uses index 2
    // and right index 1. A property that is absent or of another length counts as no frame.
    const auto extent = [&](std::size_t i) { return extents.size() == 4 ? std::int32_t(extents[i]) : 0; };
    const std::int64_t left = std::int64_t(geometry->x) - extent(0);
    const std::int64_t top = std::int64_t(geometry->y) - extent(2);
    const std::int64_t right = std::int64_t(geometry->x) + geometry->width + extent(1);
    const std::int64_t bottom = std::int64_t(geometry->y) + geometry->height + extent(3);
    // Only what lies on the display can be copied: a copy of the root reaching past its edge fails whole.
    const auto root = TakeReply(xcb_get_geometry_reply(
        connection->Native(), xcb_get_geometry(connection->Native(), connection->Root()), nullptr));
    if (!root)
        return std::nullopt;
    // For a window at (-10, 20) of 800 by 600 with extents 2, 2, 30, 2, the edges are -12, -10,
    // 792 and 622. On a larger screen they are clipped to a rectangle at (0, 0) of 792 by 622.
    const std::int64_t clippedLeft = std::max<std::int64_t>(left, 0);
    const std::int64_t clippedTop = std::max<std::int64_t>(top, 0);
    const std::int64_t clippedRight = std::min<std::int64_t>(right, root->width);
    const std::int64_t clippedBottom = std::min<std::int64_t>(bottom, root->height);
    // The window lies wholly outside the display, so nothing of it can be copied.
    if (clippedRight <= clippedLeft || clippedBottom <= clippedTop)
        return std::nullopt;
    return CaptureRect{std::int32_t(clippedLeft), std::int32_t(clippedTop),
                       std::int32_t(clippedRight - clippedLeft), std::int32_t(clippedBottom - clippedTop)};
}

void ScreenshotSystem::StartRegionTool(const QString& folder)
{
    // Created up front, as the folder is handed to tools that save into it.
    QDir().mkpath(folder);
    // The percent codes are left for scrot, which fills in the date and time itself.
    const QString scrotName = QDir(folder).filePath(QStringLiteral("Screenshot %Y-%m-%d %H%M%S.png"));
    // The order is the order of preference. The first two tools are not told the folder, so their
    // own settings decide where the picture goes.
    StartFirst({{QStringLiteral("gnome-screenshot"), {QStringLiteral("--area")}},
                {QStringLiteral("spectacle"), {QStringLiteral("--region")}},
                {QStringLiteral("flameshot"), {QStringLiteral("gui"), QStringLiteral("--path"), folder}},
                {QStringLiteral("xfce4-screenshooter"),
                 {QStringLiteral("--region"), QStringLiteral("--save"), folder}},
                {QStringLiteral("scrot"), {QStringLiteral("--select"), scrotName}}},
               "screenshot");
}

void ScreenshotSystem::StartRecordingTool()
{
    StartFirst({{QStringLiteral("simplescreenrecorder"), {}},
                {QStringLiteral("kazam"), {}},
                {QStringLiteral("peek"), {}},
                {QStringLiteral("vokoscreenNG"), {}}},
               "screen-recording");
}

} // namespace VorleQuib
