/*
 * Lays out an installed copy and a release feed inside one temporary folder and hands an
 * UpdateService the environment that points at both. A test calls Publish, starts a service with
 * Environment, then runs Check and Download, which turn the callback-based calls into blocking
 * ones. The helpers leave the resulting phase for the caller to judge.
 */
#pragma once

#include "VorleQuib.App/Features/Updates/UpdateManager.h"
#include "VorleQuib.App/Features/Updates/UpdateService.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"
#include "support/ZipFixture.h"

#include <QCryptographicHash>

namespace VorleQuib::Tests {

/// An installed copy of version 1.0.2 and a feed folder beside it.
struct UpdateFixture {
    TempFolder folder;
    // Loaded from a path inside `folder`, which therefore has to be declared first.
    std::unique_ptr<SettingsStore> settings = SettingsStore::Load(folder.Path("data/settings.json"));

    UpdateFixture()
    {
        // The version in this file matches the name of the program's folder, app-1.0.2.
        folder.Write("copy/current", "1.0.2\n");
        folder.Write("copy/app-1.0.2/VorleQuib", "old");
    }

    QString ProgramFolder() const { return folder.Path("copy/app-1.0.2"); }

    /// Publishes `package` as release `version`; `published` is the content whose size and sum the feed gives.
    void Publish(const QString& version, const QByteArray& package, std::optional<QByteArray> published = {})
    {
        // By default the feed describes the file truthfully. Other content makes its size and sum
        // disagree with the file, which is how the tests stage a damaged package.
        const QByteArray listed = published.value_or(package);
        const QString file = "VorleQuib-" + version + ".zip";
        folder.Write("feed/" + file, package);
        // Writes a list of exactly one release, so publishing 1.0.1 after 1.0.3 withdraws 1.0.3
        // from the feed although its zip stays in the folder.
        folder.Write(
            "feed/" + UpdateManager::FeedFileName(),
            QStringLiteral(R"({"releases":[{"version":"%1","file":"%2","size":%3,"sha256":"%4"}]})")
                .arg(version, file)
                .arg(listed.size())
                .arg(QString::fromLatin1(QCryptographicHash::hash(listed, QCryptographicHash::Sha256).toHex()))
                .toUtf8());
    }

    static QByteArray Package() { return ZipOf({{"VorleQuib", "new"}}); }

    UpdateEnvironment Environment(const QString& feed, const QString& programFolder = {}) const
    {
        UpdateEnvironment environment;
        // The program's name takes the first place, as in argv. The feed may be a folder or a web
        // address.
        environment.Arguments = {"VorleQuib", "--update-feed=" + feed};
        // Without a folder the service runs from the installed copy; another path plays a program
        // started from elsewhere.
        environment.ProgramFolder = programFolder.isEmpty() ? ProgramFolder() : programFolder;
        return environment;
    }

    /// Runs a check to its end.
    static void Check(UpdateService& service, bool user)
    {
        bool done = false;
        service.CheckAsync(user, [&done] { done = true; });
        // A fatal assertion leaves only this helper, not the test that called it, so callers check
        // the phase themselves.
        ASSERT_TRUE(WaitUntil([&done] { return done; }));
    }

    // The callback comes after a failed download too, so returning from here does not mean that
    // the package is Ready.
    static void Download(UpdateService& service)
    {
        bool done = false;
        service.DownloadAsync([&done] { done = true; });
        ASSERT_TRUE(WaitUntil([&done] { return done; }));
    }
};

} // namespace VorleQuib::Tests
