#include "VorleQuib.Core/Basics/StringCatalog.h"

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>

namespace VorleQuib {
namespace {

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
    std::ranges::sort(names, {},
                      [](const QString& name) { return std::pair(name != "Localizable.json", name); });
    if (names.isEmpty())
        Log::Info("strings: no catalogue in {0}", folder);

    StringCatalog catalog;
    for (const QString& name : names) {
        Guarded("strings: reading " + name + " failed: ", [&] {
            const QByteArray text = Files::Read(folder + '/' + name).value_or("null");
            catalog.Merge(Json::Parse(ViewOf(text), JsonSyntax::Lenient));
        });
    }
    return catalog;
}

void StringCatalog::Merge(const Json& file)
{
    KeepUntranslated += ListOf(file["keepUntranslated"]);
    KeepUntranslated.removeDuplicates();
    Languages += ListOf(file["languages"]);
    Languages.removeDuplicates();

    for (const auto& [name, stored] : file["strings"].Members()) {
        const QString key = QString::fromStdString(name);
        if (Entries.contains(key))
            continue;
        Entry entry{TextOf(stored["comment"]).value_or(""), TextOf(stored["macKey"]).value_or("")};
        for (const auto& [language, text] : stored["localizations"].Members())
            entry.Localizations.push_back({QString::fromStdString(language), FromJson<QString>(text)});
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
    return Find(*entry, u"en").value_or(key);
}

std::optional<QString> StringCatalog::Find(const Entry& entry, QStringView language)
{
    for (QStringView tag = language;; tag = tag.first(tag.lastIndexOf('-'))) {
        if (auto text = FirstText(entry, [&](const QString& own) { return own == tag; }))
            return text;
        if (!tag.contains('-'))
            break;
    }
    // Another Chinese script or region is no substitute, and English has its plain text.
    const QStringView base = BaseOf(language);
    if (base == u"en" || base == u"zh")
        return std::nullopt;
    return FirstText(entry, [&](const QString& own) { return BaseOf(own) == base; });
}

} // namespace VorleQuib
