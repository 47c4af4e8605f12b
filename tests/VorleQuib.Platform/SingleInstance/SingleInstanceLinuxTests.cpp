#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"

#include "support/Support.h"

#include <QFile>
#include <QTemporaryDir>

namespace VorleQuib {
namespace {

// A lock that cannot be made (its folder cannot exist: a file stands where it would be) must not read as
// another copy that runs: the program would leave at once, silently, with no copy running at all.
TEST(SingleInstanceOnLinux, ALockThatCannotBeMadeLetsThisCopyRun)
{
    QTemporaryDir folder;
    const QString blocker = folder.filePath("not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(blocker + "/runtime"));
    auto claim = SingleInstance::Claim();
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(claim->IsFirst());
    EXPECT_TRUE(claim->WaitForPrevious(0.1s));
}

} // namespace
} // namespace VorleQuib
