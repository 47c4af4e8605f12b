/*
 * Decides whether an element's class is one of a fixed list, by comparing its exact run-time type.
 * The list needs the complete type of every class it names, which is why the control, layout,
 * shape and text headers come together here.
 */
#include "VorleQuib.Ui/Controls/DatePicker.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/OverlayScrollBar.h"
#include "VorleQuib.Ui/Controls/ProgressBar.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/Slider.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Effects/Shadow.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Layout/ViewBox.h"
#include "VorleQuib.Ui/Layout/WrapGrid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <typeindex>
#include <unordered_set>

namespace VorleQuib {

bool Element::IsLayerClass() const
{
    // Built on the first call and kept from then on. A control and its base stand as separate
    // entries, because a match on one says nothing about the other.
    static const std::unordered_set<std::type_index> classes{
        typeid(Element),          typeid(Panel),
        typeid(GridPanel),        typeid(Grid),
        typeid(StackPanelBase),   typeid(StackPanel),
        typeid(CanvasBase),       typeid(Canvas),
        typeid(BorderBase),       typeid(Border),
        typeid(DatePickerBase),   typeid(DatePicker),
        typeid(TextBlockBase),    typeid(TextBlock),
        typeid(FontIconBase),     typeid(FontIcon),
        typeid(RectangleBase),    typeid(Rectangle),
        typeid(EllipseBase),      typeid(Ellipse),
        typeid(PathBase),         typeid(Path),
        typeid(ImageBase),        typeid(Image),
        typeid(OverlayScrollBar), typeid(ProgressBarBase),
        typeid(ProgressBar),      typeid(ProgressRingBase),
        typeid(ProgressRing),     typeid(ScrollViewerBase),
        typeid(ScrollViewer),     typeid(TextBoxBase),
        typeid(TextBox),          typeid(ViewBoxBase),
        typeid(ViewBox),          typeid(WrapGridBase),
        typeid(WrapGrid),         typeid(ShadowBase),
        typeid(Shadow),           typeid(SliderThumb),
        typeid(SliderBase),       typeid(Slider),
    };
    // Gives the dynamic type, so a class derived from Border is not matched by Border's entry and
    // yields false until it is listed itself. In a base constructor the type is still that of the
    // base, so the answer can differ there.
    return classes.contains(typeid(*this));
}

} // namespace VorleQuib
