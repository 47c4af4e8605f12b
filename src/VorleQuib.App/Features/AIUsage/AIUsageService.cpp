#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"

#include "VorleQuib.Core/AIUsage/ProviderAIUsageAdapter.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/Credentials/CredentialStore.h"
#include "VorleQuib.Platform/ListeningPorts/ListeningPorts.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"
#include "VorleQuib.Platform/SharedRead/SharedRead.h"
#include "VorleQuib.Platform/SystemStats/SystemStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include <mutex>
#include <set>

namespace VorleQuib::AIUsageService {

namespace {

/// Lowers the pool thread's priority while a scan runs and puts it back after, also when the scan throws. A
/// pool thread reports that it inherits its priority, which cannot be asked for again: it goes back to normal.
class LowPriority {
public:
    LowPriority() : previous_(QThread::currentThread()->priority())
    {
        QThread::currentThread()->setPriority(QThread::LowPriority);
    }
    ~LowPriority()
    {
        QThread::currentThread()->setPriority(previous_ == QThread::InheritPriority ? QThread::NormalPriority
                                                                                    : previous_);
    }
    LowPriority(const LowPriority&) = delete;
    LowPriority& operator=(const LowPriority&) = delete;

private:
    QThread::Priority previous_;
};

constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::min();
/// Processor time, in 100 ns, that makes an agent's process busy between two scans.
constexpr std::int64_t BusyTime = 400'000;
constexpr int MaxDiagnostics = 200;

/// The service's state, owned by the UI thread.
struct State : QObject {
    std::shared_ptr<const AIUsageEnvironment> Environment;
    std::unique_ptr<AIUsageStore> Store;
    std::shared_ptr<AIUsageHistoryScanner> Scanner;
    std::shared_ptr<std::unique_ptr<SystemCounters>> Processes =
        std::make_shared<std::unique_ptr<SystemCounters>>();
    bool Started = false;
    std::unique_ptr<Timer> Usage;
    std::unique_ptr<Timer> Activity;
    std::unique_ptr<Timer> History;
    std::unique_ptr<Timer> CatchUp;
    std::map<std::int64_t, std::int64_t> Samples;
    bool ActivityRunning = false;
    bool HistoryRunning = false;
    std::int64_t LastUsage = Never;
    std::int64_t LastActivity = Never;
    std::int64_t LastHistory = Never;
};

State& The()
{
    static State* state = new State;
    return *state;
}

struct Diagnostics {
    std::mutex Lock;
    std::set<QString> Seen;
};

Diagnostics& Logged()
{
    static Diagnostics& diagnostics = *new Diagnostics;
    return diagnostics;
}

/// The cache writes, in order: an older list never lands after a newer one.
struct CacheWrites {
    std::mutex Lock;
    std::uint64_t Issued = 0;
    std::uint64_t Written = 0;
};

CacheWrites& Writes()
{
    static CacheWrites& writes = *new CacheWrites;
    return writes;
}

std::int64_t Tick()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

bool Due(std::int64_t last, Seconds interval)
{
    return last == Never ||
           Tick() - last >= std::int64_t(std::chrono::duration<double, std::milli>(interval).count());
}

QString Folder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return !value.isEmpty() ? QDir::fromNativeSeparators(value) : fallback;
}

/// The loopback ports of every running Antigravity language server, by process and then port.
std::vector<int> QuotaPorts()
{
    std::vector<int> ports;
    for (const ListeningPorts::ListeningProcess& process : ListeningPorts::Read()) {
        if (IsAntigravityLanguageServer(process.ExecutablePath, process.CommandLine))
            ports.insert(ports.end(), process.Ports.begin(), process.Ports.end());
    }
    return ports;
}

std::shared_ptr<const AIUsageEnvironment> MakeEnvironment()
{
    const QString home = QDir::homePath();
    // Windows names its two application-data folders; elsewhere the desktop's data and configuration folders
    // stand in for them, which is where the same tools keep the same files.
    const QString local =
        Folder("LOCALAPPDATA", Folder("XDG_DATA_HOME", home + QStringLiteral("/.local/share")));
    const QString roaming = Folder("APPDATA", Folder("XDG_CONFIG_HOME", home + QStringLiteral("/.config")));
    const ExecutableRules rules =
        QDir::listSeparator() == u';' ? ExecutableRules::Windows() : ExecutableRules::Linux();
    AIUsageEnvironment environment = AIUsageEnvironment::Current(home, local, roaming, rules);
    environment.Credential = &ReadCredential;
    environment.RunCommand = &RunProcess;
    environment.CursorToken = &ReadCursorToken;
    environment.QuotaPorts = &QuotaPorts;
    environment.Diagnose = &Diagnose;
    return std::make_shared<const AIUsageEnvironment>(std::move(environment));
}

void Create()
{
    State& state = The();
    if (!state.Environment)
        state.Environment = MakeEnvironment();
    AIUsageAddresses::AddDefaults();
    state.Scanner = std::make_shared<AIUsageHistoryScanner>(AIUsageHistoryScanner::ForHome(
        state.Environment->Home, state.Environment->CodexHome(), state.Environment->ClaudeHome(), LogAccess()));
    std::vector<std::unique_ptr<IAIUsageAdapter>> adapters;
    for (const AIProvider provider : AIProviderExtensions::All())
        adapters.push_back(std::make_unique<ProviderAIUsageAdapter>(state.Environment, provider));
    state.Store =
        std::make_unique<AIUsageStore>(std::move(adapters), Clock(&VorleQuib::Now), LoadCache(), &SaveCache);
}

void StopTimers()
{
    State& state = The();
    state.Usage.reset();
    state.Activity.reset();
    state.History.reset();
    state.CatchUp.reset();
}

} // namespace

void Start()
{
    AIUsageText::SetResolver([](const QString& english) {
        // Most of these texts have no entry, by design: the English stands, and its absence is not logged.
        const QString key = QStringLiteral("AIUsage:") + english;
        return Strings::Has(key) ? Strings::Get(key) : english;
    });
    The().Started = true;
    Store();
}

AIUsageStore& Store()
{
    if (!The().Store)
        Create();
    return *The().Store;
}

QString CachePath()
{
    return AppPaths::Data(QStringLiteral("ai-usage-cache.json"));
}

std::shared_ptr<const AIUsageEnvironment> Environment()
{
    if (!The().Environment)
        The().Environment = MakeEnvironment();
    return The().Environment;
}

AIUsageLogAccess LogAccess()
{
    return {.Open = &SharedRead::Open};
}

void Reset(std::shared_ptr<const AIUsageEnvironment> environment)
{
    State& state = The();
    StopTimers();
    state.Store.reset();
    state.Environment = std::move(environment);
    state.Samples.clear();
    state.LastUsage = state.LastActivity = state.LastHistory = Never;
}

void Activate()
{
    State& state = The();
    if (!Store().Activate() || !state.Started)
        return;
    state.Usage = std::make_unique<Timer>();
    state.Usage->Repeat(30s, [] { RefreshUsage(false); });
    state.Activity = std::make_unique<Timer>();
    state.Activity->Repeat(5s, [] { RefreshActivity(); });
    state.History = std::make_unique<Timer>();
    state.History->Repeat(5min, [] { RefreshHistory(); });
    state.CatchUp = std::make_unique<Timer>();
    state.CatchUp->Start(1.5s, [] { RefreshDue(); });
}

void Deactivate()
{
    if (Store().Deactivate())
        StopTimers();
}

void RefreshDue()
{
    State& state = The();
    if (Store().ViewerCount() == 0)
        return;
    if (Due(state.LastUsage, 30s))
        RefreshUsage(false);
    if (Due(state.LastActivity, 5s))
        RefreshActivity();
    if (Due(state.LastHistory, 5min))
        RefreshHistory();
}

void RefreshUsage(bool force)
{
    The().LastUsage = Tick();
    Store().RefreshAsync(force);
}

void RefreshAll(bool force)
{
    RefreshUsage(force);
    RefreshActivity();
    RefreshHistory();
}

void RefreshActivity()
{
    State& state = The();
    if (state.ActivityRunning || !state.Started)
        return;
    state.ActivityRunning = true;
    state.LastActivity = Tick();
    struct Scan {
        std::map<std::int64_t, std::int64_t> Samples;
        std::map<AIProvider, AIAgentActivity> Activity;
        bool Listed = false;
    };
    RunInBackground(
        state,
        [previous = state.Samples, processes = state.Processes]() {
            const LowPriority lowered;
            const auto audit = WorkAudit::Time("ai activity scan");
            Scan scan;
            if (!*processes)
                *processes = SystemCounters::Create();
            const auto rows = *processes ? (*processes)->Processes() : std::nullopt;
            if (rows) {
                scan.Listed = true;
                std::vector<AIActivityClassifier::Entry> entries;
                for (const ProcessTimeRow& row : *rows) {
                    QString name = row.ImageName;
                    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
                        name.chop(4);
                    if (!AIActivityClassifier::Provider(name, {}))
                        continue;
                    scan.Samples[row.Pid] = row.Time;
                    const auto before = previous.find(row.Pid);
                    const bool busy = before != previous.end() && row.Time - before->second > BusyTime;
                    entries.push_back({name, {}, busy});
                }
                scan.Activity = AIActivityClassifier::Snapshot(entries);
            }
            return scan;
        },
        [](Scan scan) {
            State& state = The();
            state.ActivityRunning = false;
            // Without a process list nothing is known, and nothing is applied.
            if (!scan.Listed)
                return;
            state.Samples = std::move(scan.Samples);
            Store().ApplyActivity(scan.Activity);
        },
        [](const std::exception& error) {
            The().ActivityRunning = false;
            Diagnose(QStringLiteral("activity scan failed: ") + QString::fromUtf8(error.what()));
        });
}

void RefreshHistory()
{
    State& state = The();
    if (state.HistoryRunning || !state.Started)
        return;
    Store();
    if (!state.Scanner)
        return;
    state.HistoryRunning = true;
    state.LastHistory = Tick();
    RunInBackground(
        state,
        [scanner = state.Scanner]() -> std::optional<AIUsageHistorySnapshot> {
            const LowPriority lowered;
            std::optional<AIUsageHistorySnapshot> snapshot;
            try {
                const auto audit = WorkAudit::Time("ai history scan");
                snapshot = scanner->Scan(VorleQuib::Now());
            } catch (const std::exception& error) {
                Log::Info("ai usage: history scan failed: {0}", QString::fromUtf8(error.what()));
            }
            return snapshot;
        },
        [](std::optional<AIUsageHistorySnapshot> snapshot) {
            The().HistoryRunning = false;
            if (snapshot)
                Store().ApplyHistory(*snapshot);
        },
        [](const std::exception&) { The().HistoryRunning = false; });
}

void Diagnose(const QString& text)
{
    Diagnostics& diagnostics = Logged();
    {
        const std::scoped_lock guard(diagnostics.Lock);
        if (int(diagnostics.Seen.size()) >= MaxDiagnostics || !diagnostics.Seen.insert(text).second)
            return;
    }
    Log::Info(QStringLiteral("ai usage: ") + text);
}

QStringList CredentialTargets(const QString& service, const QString& key)
{
    if (key.isEmpty())
        return {service};
    return {service + u':' + key, service + u'/' + key};
}

std::optional<QString> ReadCredential(const QString& service, const QString& key)
{
    for (const QString& target : CredentialTargets(service, key)) {
        const auto blob = CredentialStore::ReadGeneric(target);
        if (!blob || blob->isEmpty())
            continue;
        const QString text = CredentialStore::DecodeBlob(*blob);
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

std::optional<QString> ReadCursorToken(const QString& databasePath)
{
    if (!QFileInfo::exists(databasePath))
        return std::nullopt;
    sqlite3* connection = nullptr;
    std::optional<QString> token;
    const auto fail = [&](const char* message) {
        Log::Info("ai usage: Cursor database unreadable: {0}", QString::fromUtf8(message));
    };
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        fail(connection ? sqlite3_errmsg(connection) : "cannot open");
        sqlite3_close(connection);
        return std::nullopt;
    }
    sqlite3_busy_timeout(connection, 1000);
    sqlite3_stmt* statement = nullptr;
    const char* query = "SELECT value FROM ItemTable WHERE key = 'cursorAuth/accessToken' LIMIT 1";
    if (sqlite3_prepare_v2(connection, query, -1, &statement, nullptr) != SQLITE_OK) {
        fail(sqlite3_errmsg(connection));
    } else {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            const int type = sqlite3_column_type(statement, 0);
            if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
                token = QString::fromUtf8(bytes, sqlite3_column_bytes(statement, 0));
            }
        } else if (step != SQLITE_DONE) {
            fail(sqlite3_errmsg(connection));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return token;
}

std::optional<QString> RunProcess(const QString& program, const QStringList& arguments, std::stop_token stop)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    // A program that hangs is ended with everything it started; what it leaves behind when it ends by itself
    // goes when the tree does.
    const std::unique_ptr<ChildProcess::Tree> tree = ChildProcess::Tree::Prepare(process);
    process.start(QIODevice::ReadOnly);
    tree->Started(process);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray output;
    // No answer that is asked for here comes near this; a program that floods its output is given up on.
    constexpr qsizetype MaxOutput = 1 << 20;
    while (!process.waitForFinished(100)) {
        output += process.readAllStandardOutput();
        if (stop.stop_requested() || elapsed.elapsed() >= 5000 || output.size() > MaxOutput ||
            process.state() == QProcess::NotRunning) {
            if (process.state() != QProcess::NotRunning) {
                tree->Kill();
                process.waitForFinished(1000);
                return std::nullopt;
            }
            break;
        }
    }
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || output.size() > MaxOutput)
        return std::nullopt;
    return QString::fromUtf8(output).trimmed();
}

std::vector<AIProviderStatus> LoadCache()
{
    const QString path = CachePath();
    if (!QFileInfo::exists(path))
        return {};
    try {
        const auto bytes = Files::Read(path);
        return bytes ? AIUsageCache::Read(*bytes) : std::vector<AIProviderStatus>();
    } catch (const std::exception& error) {
        Log::Info("ai usage: cache unreadable: {0}", QString::fromUtf8(error.what()));
        return {};
    }
}

void SaveCache(const std::vector<AIProviderStatus>& statuses)
{
    QByteArray text;
    try {
        text = AIUsageCache::Write(statuses);
    } catch (const std::exception& error) {
        Log::Info("ai usage: cache not saved: {0}", QString::fromUtf8(error.what()));
        return;
    }
    std::uint64_t number = 0;
    {
        CacheWrites& writes = Writes();
        const std::scoped_lock guard(writes.Lock);
        number = ++writes.Issued;
    }
    RunInBackground(
        The(),
        [text = std::move(text), number, path = CachePath()] {
            CacheWrites& writes = Writes();
            const std::scoped_lock guard(writes.Lock);
            if (number < writes.Written)
                return;
            try {
                Files::Replace(path, text);
                writes.Written = number;
            } catch (const std::exception&) {
                // The next change writes again.
            }
        },
        [] {});
}

} // namespace VorleQuib::AIUsageService
