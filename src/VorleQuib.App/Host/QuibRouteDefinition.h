#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"

#include <functional>

namespace VorleQuib {

class Element;

/// A route that fills the whole widget panel, such as a widget's detail page.
struct QuibRouteDefinition {
    /// A new element that the caller takes over.
    std::function<Element*(const WorkspaceContext&)> Create;
    std::function<Size2(const WorkspaceContext&)> MinimumSize;
};

} // namespace VorleQuib
