#pragma once

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace VorleQuib {

class Json;

/// Every user-visible text, merged from the catalogue files of one folder. Read-only after loading.
class StringCatalog {
public:
    struct Localization {
        QString Language;
        QString Text;
    };

    struct Entry {
        QString Comment;
        QString MacKey;
        /// In the order of the file.
        std::vector<Localization> Localizations;
    };

    QHash<QString, Entry> Entries;
    QStringList KeepUntranslated;
    QStringList Languages;

    /// Reads "Localizable.json", then the other "*.json" by name; the first file that defines a key wins. A
    /// broken file is logged and skipped.
    static StringCatalog LoadFolder(const QString& folder);

    /// The text in the first of `languages` that the key has, else in English, else the key itself.
    QString Get(const QString& key, const QStringList& languages) const;

    static std::optional<QString> Find(const Entry& entry, QStringView language);

private:
    void Merge(const Json& file);
};

} // namespace VorleQuib
