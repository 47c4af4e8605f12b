#include "VorleQuib.Core/Clipboard/QueuedClipboardPersistence.h"
#include "support/Support.h"

#include <QFile>

#include <condition_variable>
#include <mutex>

using namespace VorleQuib;

namespace {

/// Opened once, by any thread. (Not std::latch, whose waits the MinGW library can miss.)
class Gate {
public:
    void Open()
    {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

/// Holds the first write until the test lets it go, and records what each write was given.
class SlowPersistence : public IClipboardPersistence {
public:
    Gate Started;
    Gate Release;
    std::vector<std::size_t> Written;
    bool Fails = false;

    ClipboardSnapshot Load() override { return {}; }
    void Save(const ClipboardSnapshot& snapshot) override
    {
        if (Written.empty()) {
            Started.Open();
            Release.Wait();
        }
        Written.push_back(snapshot.Items.size());
        if (Fails)
            throw FileError("disk full");
    }
};

ClipboardSnapshot WithItems(int count)
{
    ClipboardSnapshot snapshot;
    snapshot.Items.resize(std::size_t(count));
    return snapshot;
}

} // namespace

TEST(QueuedClipboardPersistence, WritesOffTheCallersThreadAndOnlyTheNewestWaitingSnapshot)
{
    auto inner = std::make_unique<SlowPersistence>();
    SlowPersistence& slow = *inner;
    QueuedClipboardPersistence queued(std::move(inner));
    LogCapture log;

    // The caller goes on while the first write is held up; the snapshots meanwhile collapse into the newest.
    queued.Save(WithItems(1));
    slow.Started.Wait();
    queued.Save(WithItems(2));
    queued.Save(WithItems(3));
    slow.Release.Open();
    queued.Flush();
    EXPECT_EQ(slow.Written, (std::vector<std::size_t>{1, 3}));
    EXPECT_FALSE(queued.LastWriteFailed());

    slow.Fails = true;
    queued.Save(WithItems(4));
    queued.Flush();
    EXPECT_TRUE(queued.LastWriteFailed());
    EXPECT_TRUE(log.Contains("clipboard: history save failed: disk full"));
}

TEST(QueuedClipboardPersistence, LoadReadsWhatWasLastHandedOver)
{
    TempFolder folder;
    QueuedClipboardPersistence queued(std::make_unique<ClipboardHistoryFile>(folder.Path("history.json")));
    ClipboardSnapshot snapshot = WithItems(2);
    snapshot.Items[0].Title = "first";
    queued.Save(snapshot);
    EXPECT_EQ(queued.Load().Items.size(), 2u);
    EXPECT_EQ(queued.Load().Items[0].Title, "first");
}

TEST(QueuedClipboardPersistence, TheHistoryReportsTheWritersOutcome)
{
    TempFolder folder;
    auto inner = std::make_unique<SlowPersistence>();
    SlowPersistence& slow = *inner;
    slow.Release.Open();
    slow.Fails = true;
    auto queued = std::make_unique<QueuedClipboardPersistence>(std::move(inner));
    QueuedClipboardPersistence& writer = *queued;
    ClipboardHistory history(std::move(queued), ClipboardPayloadStorage(folder.Path("Payloads")),
                             {[] { return ClipboardSettings(); }});
    history.Capture(*ClipboardText::MakeTextDraft("kept in memory", {}));
    writer.Flush();
    EXPECT_TRUE(history.LastSaveFailed());

    slow.Fails = false;
    history.Capture(*ClipboardText::MakeTextDraft("written", {}));
    writer.Flush();
    EXPECT_FALSE(history.LastSaveFailed());
}
