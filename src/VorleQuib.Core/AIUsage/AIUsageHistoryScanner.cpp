#include "VorleQuib.Core/AIUsage/AIUsageHistoryScanner.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

namespace VorleQuib {

namespace {

constexpr std::string_view CodexMarkers[] = {"token_count", "turn_context", "thread_settings_applied"};
constexpr std::string_view UsageMarkers[] = {"usage"};
constexpr std::int64_t MaxInt = std::numeric_limits<int>::max();

int Saturated(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, 0, MaxInt));
}

double Count(const Json* node, std::string_view name)
{
    return AIJson::Number(node ? node->Find(name) : nullptr).value_or(0);
}

std::optional<QString> Lower(std::optional<QString> text)
{
    if (text)
        *text = text->toLower();
    return text;
}

struct CodexPrice {
    const char* Model;
    double Input;
    double Cached;
    double Output;
};

constexpr CodexPrice CodexPrices[] = {
    {"gpt-6-astra", 10, 1, 50},  {"gpt-6-sol", 2, 0.2, 10},        {"gpt-6-luna", 0.1, 0.01, 0.5},
    {"gpt-5.6-sol", 2, 0.2, 10}, {"gpt-5.6-luna", 0.1, 0.01, 0.5},
};

struct ClaudePrice {
    std::initializer_list<const char*> Models;
    double Input;
    double CacheRead;
    double CacheWrite;
    double Output;
};

const ClaudePrice ClaudePrices[] = {
    {{"opus-5-5", "opus-5.5"}, 4, 0.2, 5, 20},
    {{"opus-5", "opus-4-8", "opus-4.8"}, 5, 0.5, 6.25, 25},
    {{"sonnet"}, 3, 0.3, 3.75, 15},
    {{"haiku-4-5", "haiku-4.5"}, 1, 0.1, 1.25, 5},
};

class CodexReader : public AIUsageHistoryScanner::Reader {
public:
    explicit CodexReader(Instant windowStart) : windowStart_(windowStart) {}

    void Read(const Json& line) override
    {
        const Json* payload = AIJson::Obj(&line, "payload");
        if (AIJson::String(line.Find("type")) == QStringLiteral("turn_context")) {
            if (auto model = Lower(AIJson::String(payload ? payload->Find("model") : nullptr)))
                model_ = std::move(model);
        }
        const auto payloadType = AIJson::String(payload ? payload->Find("type") : nullptr);
        if (payloadType == QStringLiteral("thread_settings_applied")) {
            if (auto model = Lower(AIJson::String(payload->Find("model"))))
                model_ = std::move(model);
            priority_ = AIJson::String(payload->Find("service_tier")) == QStringLiteral("priority");
        } else if (payloadType == QStringLiteral("token_count")) {
            const auto timestamp = AIJson::Date(line.Find("timestamp"));
            if (!timestamp)
                return;
            const Json* info = AIJson::Obj(payload, "info");
            const Json* usage = AIJson::Obj(info, "total_token_usage");
            if (!usage)
                return;
            const double total = Count(usage, "input_tokens") + Count(usage, "output_tokens");
            const double delta = total > last_ ? total - last_ : 0;
            last_ = std::max(last_, total);
            if (*timestamp < windowStart_ || delta < 1)
                return;
            static const Json empty = Json::Object{};
            const Json* lastUsage = AIJson::Obj(info, "last_token_usage");
            Events.push_back(
                {*timestamp, int(std::min(delta, double(MaxInt))),
                 AIUsageHistoryScanner::CodexCost(lastUsage ? *lastUsage : empty, model_, priority_)});
        }
    }

private:
    Instant windowStart_;
    std::optional<QString> model_;
    bool priority_ = false;
    double last_ = 0;
};

class ClaudeReader : public AIUsageHistoryScanner::Reader {
public:
    explicit ClaudeReader(Instant windowStart) : windowStart_(windowStart) {}

    void Read(const Json& line) override
    {
        const auto timestamp = AIJson::Date(line.Find("timestamp"));
        if (!timestamp || *timestamp < windowStart_)
            return;
        const Json* message = AIJson::Obj(&line, "message");
        const Json* usage = AIJson::Obj(message, "usage");
        if (!usage)
            return;
        const double input = Count(usage, "input_tokens");
        const double cacheRead = Count(usage, "cache_read_input_tokens");
        const double cacheWrite = Count(usage, "cache_creation_input_tokens");
        const double output = Count(usage, "output_tokens");
        const double tokens = input + cacheRead + cacheWrite + output;
        if (tokens < 1)
            return;
        const QString model = Lower(AIJson::String(message->Find("model"))).value_or(QString());
        Events.push_back({*timestamp, int(std::min(tokens, double(MaxInt))),
                          AIUsageHistoryScanner::ClaudeCost(input, cacheRead, cacheWrite, output, model)});
    }

private:
    Instant windowStart_;
};

class PiReader : public AIUsageHistoryScanner::Reader {
public:
    explicit PiReader(Instant windowStart) : windowStart_(windowStart) {}

    void Read(const Json& line) override
    {
        const Json* message = AIJson::Obj(&line, "message");
        auto provider = AIJson::String(message ? message->Find("provider") : nullptr);
        if (!provider)
            provider = AIJson::String(line.Find("provider"));
        if (provider != QStringLiteral("openai-codex"))
            return;
        const Json* usage = AIJson::Obj(&line, "usage");
        if (!usage)
            usage = AIJson::Obj(message, "usage");
        if (!usage)
            return;
        auto date = AIJson::Date(line.Find("timestamp"));
        if (!date && message)
            date = AIJson::Date(message->Find("timestamp"));
        if (!date || *date < windowStart_)
            return;
        double tokens = Count(usage, "totalTokens");
        if (tokens < 1)
            tokens = Count(usage, "input") + Count(usage, "output") + Count(usage, "cacheRead") +
                     Count(usage, "cacheWrite");
        std::optional<double> cost;
        const Json* costNode = usage->Find("cost");
        if (costNode && costNode->IsNumber())
            cost = AIJson::Number(costNode);
        else if (costNode && costNode->IsObject())
            cost = AIJson::Number(costNode->Find("total"));
        Events.push_back(
            {*date, int(std::clamp(tokens, double(std::numeric_limits<int>::min()), double(MaxInt))), cost});
    }

private:
    Instant windowStart_;
};

template <class ReaderType>
std::vector<UsageEvent> ReadAll(const std::vector<Json>& lines, Instant windowStart)
{
    ReaderType reader(windowStart);
    for (const Json& line : lines)
        reader.Read(line);
    return std::move(reader.Events);
}

} // namespace

struct AIUsageHistoryScanner::Totals {
    bool Any = false;
    std::optional<Instant> LastUsed;
    // Sums are kept in 64 bits and saturate only where they are stored.
    std::int64_t TodayTokens = 0;
    std::int64_t MonthTokens = 0;
    double TodayCost = 0;
    double MonthCost = 0;
    bool CostMissing = false;

    void Add(const UsageEvent& event, Instant today, Instant windowStart)
    {
        if (event.Tokens < 1 || event.Date < windowStart)
            return;
        Any = true;
        LastUsed = AIUsagePresentation::LatestDate(LastUsed, event.Date);
        MonthTokens += event.Tokens;
        if (event.Date >= today)
            TodayTokens += event.Tokens;
        if (event.Cost) {
            MonthCost += *event.Cost;
            if (event.Date >= today)
                TodayCost += *event.Cost;
        } else {
            CostMissing = true;
        }
    }
};

AIUsageHistoryScanner AIUsageHistoryScanner::ForHome(const QString& profile,
                                                     const std::optional<QString>& codexHome,
                                                     const std::optional<QString>& claudeHome,
                                                     FileAccess access)
{
    const QDir home(profile);
    const QString codex = codexHome.value_or(home.filePath(QStringLiteral(".codex")));
    const QString claude = claudeHome.value_or(home.filePath(QStringLiteral(".claude")));
    return AIUsageHistoryScanner(QDir(codex).filePath(QStringLiteral("sessions")),
                                 QDir(claude).filePath(QStringLiteral("projects")),
                                 home.filePath(QStringLiteral(".pi/agent/sessions")), std::move(access));
}

AIUsageHistoryScanner::AIUsageHistoryScanner(QString codexRoot, QString claudeRoot, QString piRoot,
                                             FileAccess access)
    : codexRoot_(std::move(codexRoot)), claudeRoot_(std::move(claudeRoot)), piRoot_(std::move(piRoot)),
      access_(std::move(access))
{
}

AIUsageHistoryScanner::AIUsageHistoryScanner(AIUsageHistoryScanner&& other) noexcept
    : codexRoot_(std::move(other.codexRoot_)), claudeRoot_(std::move(other.claudeRoot_)),
      piRoot_(std::move(other.piRoot_)), access_(std::move(other.access_)), cache_(std::move(other.cache_))
{
}

std::unique_ptr<QFile> AIUsageLogAccess::OpenFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    return file;
}

std::optional<std::vector<QFileInfo>> AIUsageLogAccess::ListFolder(const QString& folder)
{
    // Qt's listing passes over a folder it cannot read without a word; this one tells.
    const QDir dir(folder);
    std::error_code error;
    std::filesystem::directory_iterator entries(dir.filesystemPath(), error);
    std::vector<QFileInfo> infos;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
        infos.emplace_back(dir, entries->path().filename());
    if (error)
        return std::nullopt;
    return infos;
}

AIUsageHistorySnapshot AIUsageHistoryScanner::Scan(Instant now)
{
    const Instant today = std::chrono::floor<std::chrono::days>(now);
    const Instant windowStart = today - std::chrono::days(29);

    struct Sum {
        bool Any = false;
        std::int64_t TodayTokens = 0;
        std::int64_t MonthTokens = 0;
        std::optional<double> TodayCost;
        std::optional<double> MonthCost;
        bool First = true;
    };
    std::map<AIProvider, Sum> sums;
    AIUsageHistorySnapshot snapshot;
    const auto record = [&](AIProvider provider, const Totals& totals) {
        if (totals.Any) {
            Sum& sum = sums[provider];
            sum.TodayTokens += totals.TodayTokens;
            sum.MonthTokens += totals.MonthTokens;
            const std::optional<double> todayCost =
                totals.CostMissing ? std::nullopt : std::optional<double>(totals.TodayCost);
            const std::optional<double> monthCost =
                totals.CostMissing ? std::nullopt : std::optional<double>(totals.MonthCost);
            if (sum.First) {
                sum.TodayCost = todayCost;
                sum.MonthCost = monthCost;
            } else {
                sum.TodayCost =
                    sum.TodayCost && todayCost ? std::optional(*sum.TodayCost + *todayCost) : std::nullopt;
                sum.MonthCost =
                    sum.MonthCost && monthCost ? std::optional(*sum.MonthCost + *monthCost) : std::nullopt;
            }
            sum.First = false;
        }
        if (totals.LastUsed) {
            const auto known = snapshot.LastUsedAt.find(provider);
            const auto later = AIUsagePresentation::LatestDate(
                known != snapshot.LastUsedAt.end() ? std::optional(known->second) : std::nullopt,
                totals.LastUsed);
            snapshot.LastUsedAt[provider] = *later;
        }
    };

    parsedFiles_ = 0;
    record(AIProvider::Codex, ScanRoot(codexRoot_, today, windowStart, CodexMarkers,
                                       [](Instant start) { return std::make_unique<CodexReader>(start); }));
    record(AIProvider::Claude, ScanRoot(claudeRoot_, today, windowStart, UsageMarkers,
                                        [](Instant start) { return std::make_unique<ClaudeReader>(start); }));
    record(AIProvider::Codex, ScanRoot(piRoot_, today, windowStart, UsageMarkers,
                                       [](Instant start) { return std::make_unique<PiReader>(start); }));

    for (const auto& [provider, sum] : sums) {
        AITokenCostSummary summary;
        summary.TodayTokens = Saturated(sum.TodayTokens);
        summary.Last30DaysTokens = Saturated(sum.MonthTokens);
        summary.TodayCostUsd = sum.TodayCost;
        summary.Last30DaysCostUsd = sum.MonthCost;
        snapshot.TokenCosts[provider] = summary;
    }
    return snapshot;
}

AIUsageHistoryScanner::Totals AIUsageHistoryScanner::ScanRoot(const QString& root, Instant today,
                                                              Instant windowStart,
                                                              std::span<const std::string_view> markers,
                                                              const ReaderFactory& makeReader)
{
    Totals totals;
    if (!QFileInfo(root).isDir())
        return totals;
    std::set<QString> seen;
    const qint64 windowStartMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(windowStart.time_since_epoch()).count();
    // A folder that cannot be listed or a log that cannot be opened ends this root's scan before the clean-up,
    // so what the cache holds of the files not looked at stays for the next scan.
    std::vector<QString> folders{root};
    std::vector<QFileInfo> files;
    while (!folders.empty() || !files.empty()) {
        if (files.empty()) {
            std::optional<std::vector<QFileInfo>> entries = access_.List(folders.back());
            folders.pop_back();
            if (!entries)
                return totals;
            for (QFileInfo& entry : *entries) {
                if (entry.isHidden())
                    continue;
                if (entry.isDir()) {
                    if (!entry.isSymLink())
                        folders.push_back(entry.filePath());
                } else if (entry.isFile() && entry.fileName().endsWith(u".jsonl", Qt::CaseInsensitive)) {
                    files.push_back(std::move(entry));
                }
            }
            continue;
        }
        const QFileInfo info = std::move(files.back());
        files.pop_back();
        const QString path = info.filePath();
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        if (modified < windowStartMs)
            continue;
        const qint64 size = info.size();
        seen.insert(path);
        std::optional<std::vector<UsageEvent>> events;
        {
            const std::scoped_lock guard(lock_);
            const auto cached = cache_.find(path);
            if (cached != cache_.end() && cached->second.Modified == modified && cached->second.Size == size)
                events = cached->second.Events;
        }
        if (!events) {
            std::unique_ptr<Reader> reader = makeReader(windowStart);
            if (!JsonLines(
                    path, markers, [&](const Json& line) { reader->Read(line); }, access_.Open))
                return totals;
            ++parsedFiles_;
            events = reader->Events;
            const std::scoped_lock guard(lock_);
            cache_[path] = CachedFile{modified, size, std::move(reader->Events)};
        }
        for (const UsageEvent& event : *events)
            totals.Add(event, today, windowStart);
    }
    const std::scoped_lock guard(lock_);
    std::erase_if(cache_, [&](const auto& entry) {
        return entry.first.startsWith(root, Qt::CaseInsensitive) && !seen.contains(entry.first);
    });
    return totals;
}

bool AIUsageHistoryScanner::JsonLines(const QString& path, std::span<const std::string_view> markers,
                                      const LineVisitor& visit, const FileOpener& open)
{
    const std::unique_ptr<QFile> opened = open(path);
    if (!opened)
        return false;
    QFile& file = *opened;
    constexpr qint64 BlockSize = 64 * 1024;
    std::string block(std::size_t(BlockSize), '\0');
    std::string partial;
    const auto take = [&](std::string_view line) {
        const bool marked = std::ranges::any_of(
            markers, [&](std::string_view marker) { return line.find(marker) != std::string_view::npos; });
        if (!marked)
            return;
        if (auto value = Json::TryParse(line); value && value->IsObject())
            visit(*value);
    };
    for (;;) {
        const qint64 read = file.read(block.data(), BlockSize);
        if (read <= 0)
            break;
        std::string_view rest(block.data(), std::size_t(read));
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            if (partial.empty()) {
                take(rest.substr(0, end));
            } else {
                partial.append(rest.substr(0, end));
                take(partial);
                partial.clear();
            }
        }
        partial.append(rest);
    }
    if (!partial.empty())
        take(partial);
    return true;
}

std::vector<UsageEvent> AIUsageHistoryScanner::ParseCodex(const std::vector<Json>& lines, Instant windowStart)
{
    return ReadAll<CodexReader>(lines, windowStart);
}

std::vector<UsageEvent> AIUsageHistoryScanner::ParseClaude(const std::vector<Json>& lines, Instant windowStart)
{
    return ReadAll<ClaudeReader>(lines, windowStart);
}

std::vector<UsageEvent> AIUsageHistoryScanner::ParsePi(const std::vector<Json>& lines, Instant windowStart)
{
    return ReadAll<PiReader>(lines, windowStart);
}

std::optional<double> AIUsageHistoryScanner::CodexCost(const Json& lastUsage,
                                                       const std::optional<QString>& model, bool priority)
{
    if (!model)
        return std::nullopt;
    const double input = Count(&lastUsage, "input_tokens");
    const Json* cachedNode = lastUsage.Find("cached_input_tokens");
    const double cached =
        cachedNode ? Count(&lastUsage, "cached_input_tokens") : Count(&lastUsage, "cache_read_input_tokens");
    const double output = Count(&lastUsage, "output_tokens");
    if (input + output < 1)
        return std::nullopt;
    const auto price = std::ranges::find_if(
        CodexPrices, [&](const CodexPrice& row) { return model->contains(QLatin1String(row.Model)); });
    if (price == std::end(CodexPrices))
        return std::nullopt;
    const double c = std::min(cached, input);
    return (price->Input * (input - c) + price->Cached * c + price->Output * output) * (priority ? 2 : 1) /
           1'000'000;
}

std::optional<double> AIUsageHistoryScanner::ClaudeCost(double input, double cacheRead, double cacheWrite,
                                                        double output, const QString& model)
{
    if (input + cacheRead + cacheWrite + output < 1)
        return std::nullopt;
    for (const ClaudePrice& price : ClaudePrices) {
        const bool matches = std::ranges::any_of(
            price.Models, [&](const char* name) { return model.contains(QLatin1String(name)); });
        if (matches)
            return (price.Input * input + price.CacheRead * cacheRead + price.CacheWrite * cacheWrite +
                    price.Output * output) /
                   1'000'000;
    }
    return std::nullopt;
}

} // namespace VorleQuib
