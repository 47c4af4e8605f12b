/*
 * Builds a table of translated texts from a folder of JSON files and looks them up by key and
 * language. LoadFolder puts the files in order, parses each one and merges it. CatalogFile::Read
 * checks a whole file before Merge changes the catalogue, so a file with a wrong shape leaves
 * nothing half merged. Get walks the caller's languages through Find, which shortens a tag step by
 * step before it settles for a related one.
 */
#include "VorleQuib.Core/Basics/StringCatalog.h"

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>

namespace VorleQuib {
namespace {

// "pt-BR" gives "pt". The result is a view into the argument and lives only as long as that text.
QStringView BaseOf(QStringView language)
{
    const qsizetype dash = language.indexOf('-');
    return dash < 0 ? language : language.first(dash);
}

template <class Predicate>
std::optional<QString> FirstText(const StringCatalog::Entry& entry, Predicate matches)
{
    for (const auto& [language, text] : entry.Localizations) {
        if (matches(language))
            return text;
    }
    return std::nullopt;
}

QStringList ListOf(const Json& json)
{
    return json.IsNull() ? QStringList() : FromJson<QStringList>(json);
}

} // namespace

StringCatalog StringCatalog::LoadFolder(const QString& folder)
{
    QStringList names = QDir(folder).entryList({"*.json"}, QDir::Files, QDir::NoSort);
    // false sorts before true, which puts "Localizable.json" first and the others after it by
    // name. The order decides which file wins, as Merge keeps the first entry of a key.
    std::ranges::sort(names, {},
                      [](const QString& name) { return std::pair(name != "Localizable.json", name); });
    if (names.isEmpty())
        Log::Info("strings: no catalogue in {0}", folder);

    StringCatalog catalog;
    for (const QString& name : names) {
        // Guarded file by file, so that one failure does not end the loop.
        Guarded("strings: reading " + name + " failed: ", [&] {
            // A file that yields no bytes is parsed as JSON null, which CatalogFile::Read turns
            // into an empty result.
            const QByteArray text = Files::Read(folder + '/' + name).value_or("null");
            catalog.Merge(Json::Parse(ViewOf(text), JsonSyntax::Lenient));
        });
    }
    return catalog;
}

namespace {

/// One catalogue file, read whole before anything of it is merged. Throws JsonError.
struct CatalogFile {
    QStringList Languages;
    QStringList KeepUntranslated;
    /// In the order of the file; of a key written twice the last text counts, in the first one's place.
    std::vector<std::pair<QString, StringCatalog::Entry>> Strings;

    static CatalogFile Read(const Json& file)
    {
        if (file.IsNull())
            return {};
        if (!file.IsObject())
            throw JsonError("Expected an object.");
        CatalogFile read{ListOf(file["languages"]), ListOf(file["keepUntranslated"])};
        const Json& strings = file["strings"];
        if (!strings.IsNull() && !strings.IsObject())
            throw JsonError("strings: Expected an object.");
        for (const auto& [name, stored] : strings.Members()) {
            StringCatalog::Entry entry = ReadEntry(stored);
            const QString key = QString::fromStdString(name);
            // A vector with a search, not a map, because the order of the file is to be kept.
            const auto earlier =
                std::ranges::find(read.Strings, key, &decltype(read.Strings)::value_type::first);
            if (earlier != read.Strings.end())
                earlier->second = std::move(entry);
            else
                read.Strings.emplace_back(key, std::move(entry));
        }
        return read;
    }

    // A null comment or macKey becomes an empty string, while an entry or localizations of the
    // wrong type throws and so rejects the whole file.
    static StringCatalog::Entry ReadEntry(const Json& stored)
    {
        if (!stored.IsObject())
            throw JsonError("Expected an entry object.");
        const auto optionalText = [&](const char* name) {
            const Json& value = stored[name];
            return value.IsNull() ? QString() : FromJson<QString>(value);
        };
        StringCatalog::Entry entry{optionalText("comment"), optionalText("macKey")};
        const Json& localizations = stored["localizations"];
        if (!localizations.IsNull() && !localizations.IsObject())
            throw JsonError("localizations: Expected an object.");
        for (const auto& [tag, text] : localizations.Members()) {
            const QString language = QString::fromStdString(tag);
            // A language written twice keeps its first place and takes the last text. The place
            // matters, since FirstText returns the first match.
            const auto earlier = std::ranges::find(entry.Localizations, language, &Localization::Language);
            if (earlier != entry.Localizations.end())
                earlier->Text = FromJson<QString>(text);
            else
                entry.Localizations.push_back({language, FromJson<QString>(text)});
        }
        return entry;
    }

    using Localization = StringCatalog::Localization;
};

} // namespace

void StringCatalog::Merge(const Json& file)
{
    CatalogFile read = CatalogFile::Read(file);
    KeepUntranslated += read.KeepUntranslated;
    KeepUntranslated.removeDuplicates();
    Languages += read.Languages;
    Languages.removeDuplicates();
    for (auto& [key, entry] : read.Strings) {
        // Whole entries win, not single languages: a translation that a later file adds to a known
        // key is ignored. The two lists above are united instead.
        if (!Entries.contains(key))
            Entries.insert(key, std::move(entry));
    }
}

QString StringCatalog::Get(const QString& key, const QStringList& languages) const
{
    const auto entry = Entries.constFind(key);
    if (entry == Entries.cend())
        return key;
    for (const QString& language : languages) {
        if (const auto text = Find(*entry, language))
            return *text;
    }
    // English is tried even when the caller's list lacks it.
    return Find(*entry, u"en").value_or(key);
}

std::optional<QString> StringCatalog::Find(const Entry& entry, QStringView language)
{
    // "zh-Hant-TW" is tried as "zh-Hant-TW", "zh-Hant" and "zh". Tags must match exactly,
    // including case.
    for (QStringView tag = language;; tag = tag.first(tag.lastIndexOf('-'))) {
        if (auto text = FirstText(entry, [&](const QString& own) { return own == tag; }))
            return text;
        // Leaves before the loop's step could cut at a dash that is not there.
        if (!tag.contains('-'))
            break;
    }
    // Another Chinese script or region is no substitute, and English has its plain text.
    const QStringView base = BaseOf(language);
    if (base == u"en" || base == u"zh")
        return std::nullopt;
    // "pt-BR" takes a "pt-PT" text when neither "pt-BR" nor "pt" exists; among several relatives
    // the first in the file wins.
    return FirstText(entry, [&](const QString& own) { return BaseOf(own) == base; });
}

} // namespace VorleQuib
