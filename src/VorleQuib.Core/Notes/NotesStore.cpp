/*
 * Reads and writes notes through SQL on a database asked for anew in each operation, and delays
 * saves with a timer. The order by updated_at decides which note is current, so a save that
 * changes a text also moves its note to the front. NoteAutosave knows nothing of the store: it
 * holds one callback until the timer or a direct Run takes it.
 */
#include "VorleQuib.Core/Notes/NotesStore.h"

namespace VorleQuib {
namespace {

std::int64_t UnixMilliseconds(Instant instant)
{
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

const QString Newest = QStringLiteral("SELECT id, plain_text, updated_at FROM notes ORDER BY updated_at DESC;");

/// Nothing for a row whose id cannot be read.
std::optional<Note> Read(const DbCommand& row)
{
    const auto id = ParseGuid(row.Text(0));
    if (!id)
        return std::nullopt;
    return Note{*id, row.Text(1), Instant(std::chrono::milliseconds(row.Integer(2)))};
}

} // namespace

NotesStore::NotesStore(std::function<AppDatabase&()> database, Clock clock)
    : database_(std::move(database)), clock_(clock ? std::move(clock) : VorleQuib::Clock(VorleQuib::Now))
{
}

void NotesStore::SeedAndPruneDefaults()
{
    AppDatabase& database = database_();
    database.InTransaction([&] {
        // The subquery takes the newest of all notes, so an empty note survives only if it is the
        // newest. As that row stays, the count below is 0 only for a table that was already empty.
        database.Execute("DELETE FROM notes WHERE plain_text = '' AND id NOT IN "
                         "(SELECT id FROM notes ORDER BY updated_at DESC LIMIT 1);");
        DbCommand count = database.Command("SELECT COUNT(*) FROM notes;");
        count.Next();
        if (count.Integer(0) == 0) {
            const std::int64_t now = UnixMilliseconds(clock_());
            database.Execute("INSERT INTO notes (id, created_at, updated_at) VALUES ($id, $now, $now);",
                             {{"$id", FormatGuid(NewGuid())}, {"$now", now}});
        }
    });
}

std::vector<Note> NotesStore::All() const
{
    std::vector<Note> notes;
    DbCommand rows = database_().Command(Newest);
    while (rows.Next()) {
        if (std::optional<Note> note = Read(rows))
            notes.push_back(std::move(*note));
    }
    return notes;
}

std::optional<Note> NotesStore::Latest() const
{
    // Row by row in the index's order, so that the other notes' texts are not read.
    DbCommand rows = database_().Command(Newest);
    while (rows.Next()) {
        if (std::optional<Note> note = Read(rows))
            return note;
    }
    return std::nullopt;
}

Note NotesStore::Current()
{
    if (std::optional<Note> note = Latest())
        return *note;
    SeedAndPruneDefaults();
    // The fallback covers a table whose ids are all unreadable: its count is not 0, so seeding
    // adds nothing and Latest still finds none.
    return Latest().value_or(Note{});
}

void NotesStore::SavePlainText(const Guid& id, const QString& text)
{
    // Comparing the text in the statement leaves updated_at, and so the order, untouched when
    // nothing changed.
    const int changed = database_().Execute(
        "UPDATE notes SET plain_text = $text, updated_at = $now WHERE id = $id AND plain_text <> $text;",
        {{"$text", text}, {"$now", UnixMilliseconds(clock_())}, {"$id", FormatGuid(id)}});
    if (changed > 0)
        emit Changed();
}

void NoteAutosave::Schedule(std::function<void()> save)
{
    // Without the cancel the older call would run the newer save early: with Schedule at 0 s and
    // 0.6 s, at 1 s instead of 1.6 s.
    if (call_)
        call_->Cancel();
    pending_ = std::move(save);
    call_ = scheduler_.Schedule(Seconds(1), [this] { Run(); });
}

void NoteAutosave::Run()
{
    if (call_)
        call_->Cancel();
    call_.reset();
    // The callback is taken out before it runs, so a save that calls Schedule again keeps its new
    // entry.
    std::function<void()> save = std::move(pending_);
    pending_ = nullptr;
    if (save)
        save();
}

} // namespace VorleQuib
