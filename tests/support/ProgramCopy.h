#pragma once

#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <filesystem>

// Runs of a copy of the program laid out elsewhere: an installed copy, or one with a stand-in beside it.
namespace VorleQuib::Testing {

/// The program's folder again at `target`, made afresh without the entries named in `leftOut`; returns the
/// program's path there. The program finds its folder from its own file, so that one is a hard link, which
/// costs no room; the rest are symbolic links.
inline QString LinkedProgramCopy(const QString& target, const QStringList& leftOut = {})
{
    const QFileInfo program(Journey::AppProgram());
    QDir copy(target);
    copy.removeRecursively();
    EXPECT_TRUE(copy.mkpath("."));
    for (const QFileInfo& entry :
         program.absoluteDir().entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (leftOut.contains(entry.fileName()))
            continue;
        if (entry.fileName() == program.fileName())
            std::filesystem::create_hard_link(entry.absoluteFilePath().toStdString(),
                                              copy.filePath(entry.fileName()).toStdString());
        else
            EXPECT_TRUE(QFile::link(entry.absoluteFilePath(), copy.filePath(entry.fileName())));
    }
    return copy.filePath(program.fileName());
}

/// A picture of the screen kept where the runs of the program itself keep theirs: those of a copy would land
/// beside the copy, whose folder may go with the test.
inline void KeepScreenshot(Journey& journey, const QString& name)
{
    const QImage picture = journey.Screenshot(name);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString path = QDir::cleanPath(QFileInfo(Journey::AppProgram()).absolutePath() + "/../screenshots/" +
                                         test->test_suite_name() + "." + test->name() + "/" + name + ".png");
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(picture.save(path, "PNG")) << path;
}

} // namespace VorleQuib::Testing
