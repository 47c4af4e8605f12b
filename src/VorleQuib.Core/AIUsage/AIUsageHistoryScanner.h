#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QFileInfo>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace VorleQuib {

/// Token totals per provider from the agents' own session logs.
struct AIUsageHistorySnapshot {
    std::map<AIProvider, AITokenCostSummary> TokenCosts;
    std::map<AIProvider, Instant> LastUsedAt;
};

/// One use of an agent, as a log tells it.
struct UsageEvent {
    Instant Date;
    int Tokens = 0;
    std::optional<double> Cost;

    bool operator==(const UsageEvent&) const = default;
};

/// How the history scanner reaches the logs. The program hands in an open that lets their writers go on.
struct AIUsageLogAccess {
    /// Opens a log for reading; nothing when it cannot be opened.
    using FileOpener = std::function<std::unique_ptr<QFile>(const QString& path)>;
    /// The entries of one folder; nothing when it cannot be listed.
    using FolderLister = std::function<std::optional<std::vector<QFileInfo>>(const QString& folder)>;

    /// Qt's own open, which on Windows keeps the agents from renaming or deleting a log while it is read.
    static std::unique_ptr<QFile> OpenFile(const QString& path);
    static std::optional<std::vector<QFileInfo>> ListFolder(const QString& folder);

    FileOpener Open = &OpenFile;
    FolderLister List = &ListFolder;
};

/// Reads the session logs that coding agents write (one JSON object a line) for the tokens used today and in
/// the last 30 days, with an estimated cost. A file is parsed again only when its time or size changed. `Scan`
/// may run on any thread, one at a time.
class AIUsageHistoryScanner {
public:
    using FileAccess = AIUsageLogAccess;
    using FileOpener = AIUsageLogAccess::FileOpener;

    /// An absent home is the agent's folder in the profile.
    static AIUsageHistoryScanner ForHome(const QString& profile, const std::optional<QString>& codexHome,
                                         const std::optional<QString>& claudeHome, FileAccess access = {});

    AIUsageHistoryScanner(QString codexRoot, QString claudeRoot, QString piRoot, FileAccess access = {});
    AIUsageHistoryScanner(AIUsageHistoryScanner&& other) noexcept;

    AIUsageHistorySnapshot Scan(Instant now);

    using LineVisitor = std::function<void(const Json&)>;
    /// Each line object of the file whose bytes hold one of the markers, read in 64 KiB blocks. A read error
    /// ends the file there; false when it could not be opened at all.
    static bool JsonLines(const QString& path, std::span<const std::string_view> markers,
                          const LineVisitor& visit, const FileOpener& open = &AIUsageLogAccess::OpenFile);

    static std::vector<UsageEvent> ParseCodex(const std::vector<Json>& lines, Instant windowStart);
    static std::vector<UsageEvent> ParseClaude(const std::vector<Json>& lines, Instant windowStart);
    static std::vector<UsageEvent> ParsePi(const std::vector<Json>& lines, Instant windowStart);

    static std::optional<double> CodexCost(const Json& lastUsage, const std::optional<QString>& model,
                                           bool priority);
    static std::optional<double> ClaudeCost(double input, double cacheRead, double cacheWrite, double output,
                                            const QString& model);

    /// How many files the last scans parsed, for the tests of the file cache.
    int ParsedFiles() const { return parsedFiles_; }

    /// Reads one family's lines into events; made anew for each file.
    class Reader {
    public:
        virtual ~Reader() = default;
        virtual void Read(const Json& line) = 0;
        std::vector<UsageEvent> Events;
    };

private:
    struct CachedFile {
        qint64 Modified = 0;
        qint64 Size = 0;
        std::vector<UsageEvent> Events;
    };

    struct Totals;
    using ReaderFactory = std::function<std::unique_ptr<Reader>(Instant windowStart)>;

    Totals ScanRoot(const QString& root, Instant today, Instant windowStart,
                    std::span<const std::string_view> markers, const ReaderFactory& reader);

    QString codexRoot_;
    QString claudeRoot_;
    QString piRoot_;
    FileAccess access_;
    std::mutex lock_;
    std::map<QString, CachedFile> cache_;
    int parsedFiles_ = 0;
};

} // namespace VorleQuib
