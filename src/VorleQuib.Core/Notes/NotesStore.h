#pragma once

#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Data/AppDatabase.h"
#include "VorleQuib.Core/Timers/Scheduler.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

/// One plain-text note.
struct Note {
    Guid Id;
    QString PlainText;
    Instant UpdatedAt;
};

/// The notes in the shared database. Throws DatabaseError; a row that cannot be read is left out and left in
/// the table. Changed follows every write. UI thread only.
class NotesStore : public QObject {
    Q_OBJECT
public:
    explicit NotesStore(std::function<AppDatabase&()> database, Clock clock = {});

    /// Removes empty notes but the newest one, and makes one empty note when none is left; in one transaction.
    void SeedAndPruneDefaults();
    /// The most recently changed first.
    std::vector<Note> All() const;
    /// The note a widget shows: the most recently changed one, made when there is none.
    Note Current();
    /// Nothing when the text is what is stored or the note is gone.
    void SavePlainText(const Guid& id, const QString& text);

signals:
    void Changed();

private:
    /// The most recently changed note that can be read.
    std::optional<Note> Latest() const;

    std::function<AppDatabase&()> database_;
    Clock clock_;
};

/// The one-second debounced save of the notes views: each Schedule replaces the save still waiting, and Run
/// does the waiting one at once (as the program stops).
class NoteAutosave {
public:
    explicit NoteAutosave(IScheduler& scheduler) : scheduler_(scheduler) {}

    void Schedule(std::function<void()> save);
    void Run();
    bool IsPending() const { return bool(pending_); }

private:
    IScheduler& scheduler_;
    std::shared_ptr<ScheduledCall> call_;
    std::function<void()> pending_;
};

} // namespace VorleQuib
