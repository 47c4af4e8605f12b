/*
 * Loads, seeds, resets and saves the settings document. The JSON tree in root_ is what gets
 * written, and cache_ holds the typed records already handed out, so both must change together.
 * Changes are announced only after both are up to date.
 */
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

namespace {
constexpr std::string_view GeneralSettingsKey = "generalSettings";
}

SettingsStore::SettingsStore(const QString& path)
    : file_(path, "settings", {.Indented = true, .NewLine = "\r\n", .EscapesAll = true})
{
}

std::unique_ptr<SettingsStore> SettingsStore::Load(const QString& path)
{
    std::unique_ptr<SettingsStore> store(new SettingsStore(path));
    store->file_.Load([&](const Json& document) {
        if (!document.IsObject())
            throw JsonError("Expected an object.");
        // Assigned after the check, so a rejected document leaves root_ an empty object, which is
        // then seeded like a first start.
        store->root_ = document;
    });
    if (store->root_.Members().empty())
        store->SeedNewInstallation();
    return store;
}

void SettingsStore::SeedNewInstallation()
{
    const Json* general = root_.Find(GeneralSettingsKey);
    // An existing record stays untouched, which also protects a kept one during ResetDefaults.
    if (!general || general->IsNull())
        root_.Set(GeneralSettingsKey, Json::Object{{"layoutStyle", "pill"}});
}

void SettingsStore::KeepOnReset(std::initializer_list<QString> keys)
{
    keptKeys_.insert(keys.begin(), keys.end());
}

void SettingsStore::ResetDefaults()
{
    QStringList keys;
    const auto collect = [&](const QString& key) {
        if (!keptKeys_.contains(key) && !keys.contains(key))
            keys.append(key);
    };
    for (const auto& member : root_.Members())
        collect(QString::fromStdString(member.Name));
    // Get also caches records that were never stored, so these keys are missing from the document.
    for (const auto& [key, record] : cache_)
        collect(key);

    for (const QString& key : keys) {
        root_.Remove(Name(key));
        cache_.erase(key);
    }
    // Seeded before announcing, so that a listener reading the layout at once finds the pill.
    SeedNewInstallation();
    Announce(keys);
}

void SettingsStore::Save()
{
    file_.Save(root_);
}

void SettingsStore::Announce(const QStringList& keys)
{
    for (const QString& key : keys)
        emit KeyChanged(key);
    emit Changed();
}

} // namespace VorleQuib
