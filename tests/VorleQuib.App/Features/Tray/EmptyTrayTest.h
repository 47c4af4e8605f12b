#pragma once

#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "support/Support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace VorleQuib::Testing {

/// Empties the program's one tray before and after each test.
class EmptyTrayTest : public testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear()
    {
        std::vector<Guid> ids;
        for (const TrayEntry& entry : TrayService::Store().Entries())
            ids.push_back(entry.Id);
        TrayService::Store().Remove(ids);
    }

    static QStringList Names()
    {
        QStringList names;
        for (const TrayEntry& entry : TrayService::Store().Entries())
            names << entry.Name;
        return names;
    }

    /// The folders that dropped or pasted content is staged in before the tray takes its copy.
    static QStringList StagingFolders()
    {
        return QDir(QDir::tempPath() + "/VorleQuibTemp").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TempFolder folder_;
};

} // namespace VorleQuib::Testing
