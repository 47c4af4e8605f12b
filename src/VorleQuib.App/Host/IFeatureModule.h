#pragma once

namespace VorleQuib {

class FeatureHost;

/// A feature of the program. Register puts what the feature offers into the host's tables; it must use the host
/// it is given, never FeatureRegistry::Host, which is published only once every module has registered.
class IFeatureModule {
public:
    virtual ~IFeatureModule() = default;
    virtual void Register(FeatureHost& host) = 0;
};

} // namespace VorleQuib
