#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <typeindex>
#include <unordered_set>

namespace VorleQuib {

bool Element::IsLayerClass() const
{
    static const std::unordered_set<std::type_index> classes{
        typeid(Element), typeid(Panel),     typeid(GridPanel), typeid(Grid),      typeid(StackPanelBase),
        typeid(StackPanel), typeid(CanvasBase), typeid(Canvas), typeid(BorderBase), typeid(Border),
        typeid(TextBlockBase), typeid(TextBlock), typeid(FontIconBase), typeid(FontIcon), typeid(RectangleBase),
        typeid(Rectangle), typeid(EllipseBase), typeid(Ellipse), typeid(PathBase), typeid(Path),
    };
    return classes.contains(typeid(*this));
}

} // namespace VorleQuib
