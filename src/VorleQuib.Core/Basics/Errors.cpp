#include "VorleQuib.Core/Basics/Errors.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace VorleQuib {

QString TypeName(const std::type_info& type)
{
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), std::free);
    return QString::fromUtf8(name ? name.get() : type.name()).section('<', 0, 0).section("::", -1);
}

QString Describe(const std::exception& error)
{
    return TypeName(typeid(error)) + ": " + QString::fromUtf8(error.what());
}

QString CurrentMessage()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

bool Guarded(const QString& prefix, const std::function<void()>& action) noexcept
{
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        Log::Info(prefix + Describe(error));
    } catch (...) {
        Log::Info(prefix + "unknown failure");
    }
    return false;
}

} // namespace VorleQuib
