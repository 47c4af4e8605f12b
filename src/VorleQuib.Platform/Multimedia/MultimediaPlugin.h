#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace VorleQuib::Multimedia {

/// Thrown when the multimedia plug-in, or Qt Multimedia beneath it, cannot be loaded. The feature that asked
/// takes its failure path.
class Unavailable : public Error {
public:
    using Error::Error;
};

/// A library of entry points, each of which makes one service's object. The library stays loaded for the rest
/// of the run, because the objects that it made hold its code.
class PluginLibrary {
public:
    /// Loads the library at `path`. Throws Unavailable when it or a library that it needs is missing.
    explicit PluginLibrary(const QString& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    /// The entry point `name`, a function of no arguments. Throws Unavailable when there is none.
    QFunctionPointer Entry(const char* name) const;

    /// Calls the entry point `name`, which returns a new object of the service, and takes ownership of it.
    template <class Service>
    std::unique_ptr<Service> Make(const char* name) const
    {
        using Maker = Service* (*)();
        std::unique_ptr<Service> service(reinterpret_cast<Maker>(Entry(name))());
        if (!service)
            throw Unavailable(QStringLiteral("the multimedia plug-in made no %1").arg(QLatin1String(name)));
        return service;
    }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

/// The plug-in installed beside the program, loaded on the first call. Throws Unavailable, on every call, when
/// it could not be loaded.
const PluginLibrary& Plugin();

/// The plug-in's file name, the same beside the program and beside the test programs.
QString PluginFileName();

} // namespace VorleQuib::Multimedia
