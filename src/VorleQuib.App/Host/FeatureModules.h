#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <functional>
#include <memory>
#include <span>

namespace VorleQuib {

/// One feature of the program: its type's name, used in the log, and how to make it.
struct FeatureModule {
    const char* Name;
    std::function<std::unique_ptr<IFeatureModule>()> Create;
};

namespace FeatureModules {

/// Every feature, in the fixed order in which they register.
std::span<const FeatureModule> All();

} // namespace FeatureModules
} // namespace VorleQuib
