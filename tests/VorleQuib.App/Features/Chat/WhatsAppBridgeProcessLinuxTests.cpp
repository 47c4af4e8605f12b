#include "StandInBridge.h"
#include "support/Support.h"

#include <QFileInfo>

namespace VorleQuib {

TEST(WhatsAppBridgeProcess, MakesTheStoreFolderOwnerOnly)
{
    TempFolder folder;
    const QString store = folder.Path("data/WhatsApp");
    BridgeRun run("talk", store);
    const auto permissions = QFileInfo(store).permissions();
    EXPECT_TRUE(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther));
    run.Process->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !run.Exits.empty(); }));
}

} // namespace VorleQuib
