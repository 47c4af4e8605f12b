#pragma once

#include "VorleQuib.Core/Clipboard/ClipboardHistory.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace VorleQuib {

/// Writes the history on a thread of its own, so that a large history (a copied text of many megabytes)
/// never holds up the overlay. Only the newest snapshot still waiting is written; a failed write is logged.
/// Loading first waits for the writes in flight, so it reads what was last saved.
class QueuedClipboardPersistence : public IClipboardPersistence {
public:
    explicit QueuedClipboardPersistence(std::unique_ptr<IClipboardPersistence> inner);
    /// Writes what is still waiting.
    ~QueuedClipboardPersistence() override;

    ClipboardSnapshot Load() override;
    /// Never throws: the snapshot is written later.
    void Save(const ClipboardSnapshot& snapshot) override;

    /// Waits until every snapshot handed over is written; for the end of the program.
    void Flush();
    /// Whether the latest write failed.
    bool LastWriteFailed() const override;

private:
    void Run(std::stop_token stop);

    std::unique_ptr<IClipboardPersistence> inner_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<ClipboardSnapshot> pending_;
    bool writing_ = false;
    bool failed_ = false;
    std::jthread thread_;
};

} // namespace VorleQuib
