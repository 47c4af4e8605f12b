#pragma once

#include "VorleQuib.Core/AIUsage/AIActivityClassifier.h"
#include "VorleQuib.Core/AIUsage/AIUsageEnvironment.h"
#include "VorleQuib.Core/AIUsage/AIUsageHistoryScanner.h"
#include "VorleQuib.Core/AIUsage/AIUsageStore.h"

#include <QObject>

#include <memory>

namespace VorleQuib {

/// The application's owner of the meters: the one store with a fetcher per provider, the cache file
/// "ai-usage-cache.json", the timers that run only while some view shows usage, and the readers of this
/// machine's credential store, Cursor's database, other programs and the process list. UI thread only, but for
/// the readers, which the fetchers call on the pool.
namespace AIUsageService {

/// The feature's start action: the texts through the catalogue, and the store with the cached statuses.
void Start();
/// Created on first use.
AIUsageStore& Store();
QString CachePath();

/// A view that shows usage counts itself in while it is visible.
void Activate();
void Deactivate();

void RefreshDue();
/// The command "aiusage.refresh", and the widget's and the panel's refresh buttons.
void RefreshAll(bool force);
void RefreshUsage(bool force);
void RefreshActivity();
void RefreshHistory();

/// Logs each distinct text once, at most 200 a run. Safe from any thread.
void Diagnose(const QString& text);
/// The names a credential is looked up under: "service:key", then "service/key"; "service" alone only without
/// a key, so that one secret stored under the bare name is never sent to every provider's host.
QStringList CredentialTargets(const QString& service, const QString& key);
/// The first generic credential of CredentialTargets that holds text. Blocks.
std::optional<QString> ReadCredential(const QString& service, const QString& key);
/// Cursor's access token from its state database, read only. Blocks.
std::optional<QString> ReadCursorToken(const QString& databasePath);
/// The trimmed output of a program that exits 0 within 5 s, at most a megabyte; it is killed otherwise. Blocks.
std::optional<QString> RunProcess(const QString& program, const QStringList& arguments, std::stop_token stop);

std::vector<AIProviderStatus> LoadCache();
void SaveCache(const std::vector<AIProviderStatus>& statuses);

/// How the history scanner reaches the agents' logs: they may go on renaming and deleting them while it reads.
AIUsageLogAccess LogAccess();

/// The environment of the fetchers; the homes honour the agents' own variables.
std::shared_ptr<const AIUsageEnvironment> Environment();

/// For tests: the store is made anew, from this environment, on its next use.
void Reset(std::shared_ptr<const AIUsageEnvironment> environment = nullptr);

} // namespace AIUsageService
} // namespace VorleQuib
