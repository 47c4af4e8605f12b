#pragma once

#include <QString>
#include <QUrl>

#include <map>
#include <mutex>

namespace VorleQuib {

class Json;

/// The base addresses of the web services the program uses, by name. Features add their defaults; the settings
/// value "serviceAddresses" (name → base address) replaces any of them, as long as the replacement is https, or
/// http to this computer. Safe from any thread.
class ServiceAddressTable {
public:
    void AddDefault(const QString& name, const QUrl& base);

    /// Takes the whole set of replacements anew. One that is not allowed is logged and the default stays.
    void ApplyOverrides(const Json& overrides);

    /// Empty for a name that has neither default nor replacement.
    QUrl Get(const QString& name) const;

private:
    mutable std::mutex lock_;
    std::map<QString, QUrl> defaults_;
    std::map<QString, QUrl> overrides_;
};

/// The program's one table.
ServiceAddressTable& ServiceAddresses();

} // namespace VorleQuib
