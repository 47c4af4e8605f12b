#pragma once

#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.Core/Basics/Background.h"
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
        // Adds still copying on the pool land first, so that none reaches the next test.
        (void)Background::Drain(Seconds(10));
        RunPendingEvents();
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

    /// Whether the tray comes to hold these names, in order: it may add on the pool.
    static testing::AssertionResult Holds(const QStringList& names)
    {
        if (WaitUntil([&] { return Names() == names; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the tray holds " << Names().join(", ").toStdString();
    }

    /// The folders that dropped or pasted content is staged in before the tray takes its copy.
    static QStringList StagingFolders()
    {
        return QDir(QDir::tempPath() + "/VorleQuibTemp").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TempFolder folder_;
};

} // namespace VorleQuib::Testing
