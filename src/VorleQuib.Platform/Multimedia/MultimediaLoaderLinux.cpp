#include "VorleQuib.Platform/Multimedia/MultimediaLoader.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/Multimedia/VideoPlayback.h"

#include <QDir>
#include <QLibrary>

#include <mutex>

namespace VorleQuib::Multimedia {

namespace {

struct Loaded {
    Module* Instance = nullptr;
    QString Failure;
};

Loaded LoadOnce()
{
    // The library stays loaded for the rest of the process.
    static QLibrary library(AppPaths::Program(QString::fromLatin1(LibraryName)));
    QString failure;
    if (!library.load()) {
        failure = library.errorString();
    } else if (const auto entry = reinterpret_cast<ModuleEntry>(library.resolve(EntryName))) {
        Log::Info("multimedia: loaded {0}", QDir::toNativeSeparators(library.fileName()));
        return {entry(), {}};
    } else {
        failure = QStringLiteral("the media part has no entry");
    }
    Log::Info("multimedia: unavailable: {0}", failure);
    return {nullptr, failure};
}

} // namespace

Module& Load()
{
    static const Loaded loaded = LoadOnce();
    if (!loaded.Instance)
        throw VideoUnavailable("unavailable: " + loaded.Failure);
    return *loaded.Instance;
}

} // namespace VorleQuib::Multimedia

#if defined(__SANITIZE_ADDRESS__)
// The media libraries keep what they made for the whole run, and some of them are unloaded before the check
// at exit, which then knows them by no name.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libpulse.so\n"
           "leak:QOpenGLContextPrivate::setCurrentContext\n";
}
#endif
