/*
 * Keeps defaults and replacements in two maps under one mutex and answers a lookup from the
 * replacements first. Because the maps stay apart, a name missing from the next set of
 * replacements falls back to its default. Lookups return a copy, so no caller holds a reference
 * into a map once the lock is released.
 */
#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Net/WebAddress.h"

namespace VorleQuib {

void ServiceAddressTable::AddDefault(const QString& name, const QUrl& base)
{
    const std::scoped_lock guard(lock_);
    defaults_[name] = base;
}

void ServiceAddressTable::ApplyOverrides(const Json& overrides)
{
    std::map<QString, QUrl> accepted;
    if (!overrides.IsNull() && !overrides.IsObject())
        Log::Info("addresses: ignored serviceAddresses, which is not a list of names and addresses");
    for (const auto& [key, value] : overrides.Members()) {
        const QString name = QString::fromStdString(key);
        const auto text = TextOf(value);
        const QUrl address(text.value_or(QString()), QUrl::StrictMode);
        if (!text) {
            Log::Info("addresses: ignored the address for {0}, which is not a text", name);
        } else if (!WebAddress::IsAllowed(address)) {
            Log::Info("addresses: ignored {0} for {1}: only https, or http to this computer, is allowed",
                      WebAddress::ForLog(*text), name);
        } else {
            accepted[name] = address;
        }
    }
    // The new map is complete before the lock is taken, so lookups wait only for the move and
    // never see half a set.
    const std::scoped_lock guard(lock_);
    overrides_ = std::move(accepted);
}

QUrl ServiceAddressTable::Get(const QString& name) const
{
    const std::scoped_lock guard(lock_);
    if (const auto found = overrides_.find(name); found != overrides_.end())
        return found->second;
    const auto found = defaults_.find(name);
    return found != defaults_.end() ? found->second : QUrl();
}

ServiceAddressTable& ServiceAddresses()
{
    // Allocated and never deleted, so code that runs while statics are destroyed can still use the
    // table.
    static ServiceAddressTable& table = *new ServiceAddressTable;
    return table;
}

} // namespace VorleQuib
