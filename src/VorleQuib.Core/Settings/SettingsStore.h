#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/JsonFile.h"

#include <QObject>

#include <any>
#include <initializer_list>
#include <memory>
#include <set>

namespace VorleQuib {

/// The program's one settings document, "settings.json": every feature keeps its record, or a plain value,
/// under a top-level key of its own. Records are handed out normalised and cached; what the program does not
/// know is written back as it was. Used on the UI thread; the signals are raised on the thread that made the
/// change, KeyChanged first, then Changed.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    /// Never fails. A file that cannot be read, or does not hold an object, gives the defaults; it is first
    /// kept beside as "settings.json.bad", and while that is impossible Save leaves it alone.
    static std::unique_ptr<SettingsStore> Load(const QString& path);

    const QString& Path() const { return file_.Path(); }
    const Json& Root() const { return root_; }

    /// The record under `key`. What cannot be read of it takes its defaults, field by field. A record with a
    /// `Normalized()` member (limits, retired switches) is handed out and stored as that gives it.
    template <Record T>
    T Get(const QString& key)
    {
        if (const auto found = cache_.find(key); found != cache_.end())
            if (const T* cached = std::any_cast<T>(&found->second))
                return *cached;
        T record{};
        if (const Json* stored = root_.Find(Name(key)); stored && stored->IsObject())
            record = FromJsonRepaired<T>(*stored);
        record = Normalize(std::move(record));
        cache_.insert_or_assign(key, record);
        return record;
    }

    /// Stores the record; nothing happens when it is written as the current one is.
    template <Record T>
    void Set(const QString& key, const T& record)
    {
        T normalized = Normalize(record);
        Json json = ToJson(normalized);
        if (json.Write() == ToJson(Get<T>(key)).Write())
            return;
        cache_.insert_or_assign(key, std::move(normalized));
        root_.Set(Name(key), std::move(json));
        Announce({key});
    }

    template <Record T, class Change>
    void Update(const QString& key, Change&& change)
    {
        Set<T>(key, std::forward<Change>(change)(Get<T>(key)));
    }

    /// Like Update, for a change that edits the record it is handed.
    template <Record T, class Change>
    void Edit(const QString& key, Change&& change)
    {
        T record = Get<T>(key);
        std::forward<Change>(change)(record);
        Set<T>(key, record);
    }

    /// A plain value (not an object or a list); `fallback` when it is missing, null or of another type.
    template <class T>
    T GetValue(const QString& key, T fallback) const
    {
        const Json* stored = root_.Find(Name(key));
        if (!stored || stored->IsNull() || stored->IsObject() || stored->IsArray())
            return fallback;
        return TryFromJson<T>(*stored).value_or(std::move(fallback));
    }

    template <class T>
    void SetValue(const QString& key, const T& value)
    {
        Json json = ToJson(value);
        if (const Json* stored = root_.Find(Name(key)); stored && *stored == json)
            return;
        root_.Set(Name(key), std::move(json));
        Announce({key});
    }

    /// Keys that ResetDefaults leaves alone.
    void KeepOnReset(std::initializer_list<QString> keys);

    /// Forgets every setting but the kept ones, and seeds the pill layout as on a first start.
    void ResetDefaults();

    /// Replaces the file atomically. Throws FileError; the caller logs it.
    void Save();

signals:
    void Changed();
    void KeyChanged(const QString& key);

private:
    explicit SettingsStore(const QString& path);

    static std::string Name(const QString& key) { return key.toStdString(); }

    template <class T>
    static T Normalize(T record)
    {
        if constexpr (requires {
                          {
                              record.Normalized()
                              } -> std::same_as<T>;
                      })
            return record.Normalized();
        else
            return record;
    }

    /// A first start uses the floating pill, while every other general setting takes its default.
    void SeedNewInstallation();
    void Announce(const QStringList& keys);

    JsonFile file_;
    Json root_ = Json::Object{};
    std::map<QString, std::any> cache_;
    std::set<QString> keptKeys_;
};

} // namespace VorleQuib
