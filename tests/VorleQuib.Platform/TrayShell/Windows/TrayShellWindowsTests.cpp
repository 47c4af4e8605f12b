#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "support/Support.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(TrayShellWindows, AThumbnailThatComesBackShowsSomething)
{
    // A tile hides its glyph behind the thumbnail, so a thumbnail with nothing to see leaves a blank tile.
    TempFolder folder;
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(230, 120, 40));
    ASSERT_TRUE(picture.save(folder.Path("sunset.png")));
    for (const QString& path : {folder.Path("sunset.png"), folder.Write("notes.txt", "notes")}) {
        const std::optional<QImage> thumbnail = TrayShell::Thumbnail(path, 88);
        if (!thumbnail)
            continue;
        int seen = 0;
        for (int y = 0; y < thumbnail->height(); ++y)
            for (int x = 0; x < thumbnail->width(); ++x)
                seen += qAlpha(thumbnail->pixel(x, y)) != 0 ? 1 : 0;
        EXPECT_GT(seen, 0) << path.toStdString();
    }
}
