/*
 * Loads the plug-in library from the program's directory and resolves its entry points by name.
 * Plugin() makes the one shared PluginLibrary, and load errors and missing entries alike surface
 * as Unavailable.
 */
#include "VorleQuib.Platform/Multimedia/MultimediaPlugin.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QCoreApplication>
#include <QLibrary>

#include <mutex>

namespace VorleQuib::Multimedia {

// Defined here so that the header needs no QLibrary; the destructor is defaulted in this file
// because unique_ptr needs the complete type.
struct PluginLibrary::Handle {
    QLibrary Library;
};

PluginLibrary::PluginLibrary(const QString& path) : handle_(std::make_unique<Handle>())
{
    handle_->Library.setFileName(path);
    if (!handle_->Library.load())
        throw Unavailable(QStringLiteral("multimedia is unavailable: %1").arg(handle_->Library.errorString()));
}

// The library is left loaded: what it made may still run when this goes.
PluginLibrary::~PluginLibrary() = default;

QFunctionPointer PluginLibrary::Entry(const char* name) const
{
    const QFunctionPointer entry = handle_->Library.resolve(name);
    if (!entry)
        throw Unavailable(
            QStringLiteral("multimedia is unavailable: the plug-in has no %1").arg(QLatin1String(name)));
    return entry;
}

QString PluginFileName()
{
    return QStringLiteral("libVorleQuibMultimedia.so");
}

const PluginLibrary& Plugin()
{
    static std::once_flag once;
    static std::unique_ptr<PluginLibrary> plugin;
    static QString failure;
    // The exception is caught inside so that the flag counts as done: one that escaped would make
    // the next call load again. Later calls rethrow the stored text.
    std::call_once(once, [] {
        const QString path = QCoreApplication::applicationDirPath() + '/' + PluginFileName();
        try {
            plugin = std::make_unique<PluginLibrary>(path);
        } catch (const Unavailable& error) {
            failure = QString::fromStdString(error.what());
            Log::Info("{0}", failure);
        }
    });
    if (!plugin)
        throw Unavailable(failure);
    return *plugin;
}

} // namespace VorleQuib::Multimedia
