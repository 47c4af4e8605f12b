/*
 * Defines the tables of the notes and to-do modules as SQL steps, which AppDatabase runs in order
 * and counts in its version table. Each module is built once, on first use, and Modules hands out
 * copies of both.
 */
#include "VorleQuib.Core/Data/ProductivitySchema.h"

namespace VorleQuib::ProductivitySchema {

// The column layouts below are the file's schema on every system: change them only by appending steps.

const SchemaModule& Notes()
{
    // The module name is the key under which the version is stored, so renaming it would run the
    // first step again on existing tables. The adjacent literals join into one list entry, making
    // a single step and version 1; a comma between them would start another step. Both timestamps
    // lack a default, so an insert must supply them.
    static const SchemaModule module{"notes",
                                     {"CREATE TABLE notes (\r\n"
                                      "  id             TEXT PRIMARY KEY,\r\n"
                                      "  rich_text      BLOB NOT NULL DEFAULT x'',\r\n"
                                      "  rich_text_kind TEXT NOT NULL DEFAULT 'rtf',\r\n"
                                      "  plain_text     TEXT NOT NULL DEFAULT '',\r\n"
                                      "  code_text      TEXT NOT NULL DEFAULT '',\r\n"
                                      "  code_language  TEXT NOT NULL DEFAULT 'markdown',\r\n"
                                      "  is_code_mode   INTEGER NOT NULL DEFAULT 0,\r\n"
                                      "  icon           TEXT NOT NULL DEFAULT 'circle',\r\n"
                                      "  scroll_pos     REAL NOT NULL DEFAULT 0,\r\n"
                                      "  created_at     INTEGER NOT NULL,\r\n"
                                      "  updated_at     INTEGER NOT NULL\r\n"
                                      ");\r\n"
                                      "CREATE INDEX ix_notes_updated ON notes(updated_at DESC);"}};
    return module;
}

const SchemaModule& Todos()
{
    // The CHECK clauses make SQLite refuse a write that breaks them: a title of 150 characters
    // passes and one of 151 fails, as does a duration of 0 or 181. Completion events hold the
    // task's id without a foreign key, so deleting a to-do leaves its events in place.
    static const SchemaModule module{
        "todos",
        {"CREATE TABLE todo_items (\r\n"
         "  id                     TEXT PRIMARY KEY,\r\n"
         "  title                  TEXT NOT NULL CHECK (length(title) <= 150),\r\n"
         "  notes                  TEXT CHECK (notes IS NULL OR length(notes) <= 500),\r\n"
         "  is_completed           INTEGER NOT NULL DEFAULT 0,\r\n"
         "  is_priority            INTEGER NOT NULL DEFAULT 0,\r\n"
         "  created_at             INTEGER NOT NULL,\r\n"
         "  scheduled_day          TEXT,\r\n"
         "  sort_order             REAL NOT NULL,\r\n"
         "  focus_duration_minutes INTEGER NOT NULL DEFAULT 25 CHECK (focus_duration_minutes BETWEEN 1 AND "
         "180)\r\n"
         ");\r\n"
         "CREATE INDEX ix_todo_day   ON todo_items(scheduled_day);\r\n"
         "CREATE INDEX ix_todo_order ON todo_items(is_completed, sort_order);\r\n"
         "\r\n"
         "CREATE TABLE todo_completion_events (\r\n"
         "  id           INTEGER PRIMARY KEY AUTOINCREMENT,\r\n"
         "  task_id      TEXT NOT NULL,\r\n"
         "  completed_at INTEGER NOT NULL\r\n"
         ");\r\n"
         "CREATE INDEX ix_tce_completed ON todo_completion_events(completed_at);\r\n"
         "CREATE INDEX ix_tce_task      ON todo_completion_events(task_id);"}};
    return module;
}

std::vector<SchemaModule> Modules()
{
    // Modules are migrated in this order, each step in its own transaction, so a failure in the
    // to-dos leaves the notes tables already committed.
    return {Notes(), Todos()};
}

} // namespace VorleQuib::ProductivitySchema
