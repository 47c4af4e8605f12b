/*
 * Builds two like trees in one small window and checks that walking them gives back the right
 * objects with their full types. Run creates the probe, the constructor builds the trees and shows
 * the window, and the root's Loaded event starts RunChecks. That method compares the first tree
 * with the pointers kept in warm_, then RunColdPass finds the second tree again by child index
 * alone, running pending deletions between its steps. Checks only write log lines, so a failed one
 * does not stop those after it. At the end the window closes and the probe deletes itself.
 */
#include "VorleQuib.App/Diagnostics/WinRTTypeProbe.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/Slider.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QCoreApplication>

namespace VorleQuib {
namespace {

/// Stands for the program's own view classes: a grid subclass with nothing of its own.
class ProbeView : public ElementOf<ProbeView, GridPanel> {};

// Dereferencing inside typeid gives the object's dynamic type, so a subclass is reported under its
// own name. An item that is no QObject gets the general name.
QString NameOf(const QGraphicsItem* item)
{
    if (!item)
        return QStringLiteral("null");
    if (const auto* object = dynamic_cast<const QObject*>(item))
        return TypeName(typeid(*object));
    return QStringLiteral("QGraphicsItem");
}

const Element* AsElement(const QGraphicsItem* item)
{
    return dynamic_cast<const Element*>(item);
}

} // namespace

/// The first tree, whose objects the probe keeps.
struct WinRTTypeProbe::Warm {
    // These pointers own nothing: resetting warm_ forgets the addresses and leaves the elements in
    // the window's tree.
    Grid* Root = nullptr;
    StackPanel* Stack = nullptr;
    TextBox* Text = nullptr;
    ProbeView* View = nullptr;
    Border* InView = nullptr;
    ScrollViewer* Scroll = nullptr;
    Border* ScrollContent = nullptr;
    Border* Holder = nullptr;
    TextBlock* Label = nullptr;
    Slider* Slide = nullptr;
};

void WinRTTypeProbe::Run()
{
    // The probe closes its window and deletes itself when it is done.
    new WinRTTypeProbe;
}

// The application object is the parent, so the probe is still deleted at exit if the root never
// loads and deleteLater is never reached.
WinRTTypeProbe::WinRTTypeProbe() : QObject(QCoreApplication::instance()), warm_(std::make_unique<Warm>())
{
    window_ = new ElementWindow;
    // Closing the window is what frees it; nothing else here deletes window_.
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowTitle(QStringLiteral("probe"));
    Warm& warm = *warm_;
    warm.Root = &window_->SetContent<Grid>();
    warm.Stack = &warm.Root->Add<StackPanel>();
    warm.Text = &warm.Stack->Add<TextBox>().Width(120);
    warm.View = &warm.Stack->Add<ProbeView>();
    warm.InView = &warm.View->Add<Border>().Size(10, 10);
    warm.Scroll = &warm.Stack->Add<ScrollViewer>().Height(20);
    warm.ScrollContent = &warm.Scroll->Set<Border>().Size(10, 10);
    warm.Holder = &warm.Stack->Add<Border>();
    warm.Label = &warm.Holder->Set<TextBlock>(QStringLiteral("x"));
    warm.Slide = &warm.Stack->Add<Slider>().Width(120);

    // The cold tree: nothing of it is kept here.
    auto& cold = warm.Root->Add<Grid>().Row(1);
    // RunColdPass relies on this order: in the stack, 0 is the TextBox, 1 the ProbeView and 2 the
    // ScrollViewer, while the cold grid itself is child 1 of the root. Moving a line here means
    // changing the indexes there.
    auto& coldStack = cold.Add<StackPanel>();
    coldStack.Add<TextBox>();
    coldStack.Add<ProbeView>().Add<Border>();
    coldStack.Add<ScrollViewer>().Set<Border>();
    warm.Root->SetRows({Auto, Auto});

    // Subscribed before show(), so the event cannot come before there is a handler for it.
    warm.Root->Loaded.Add(*this, [this] { RunChecks(); });
    window_->resize(240, 200);
    window_->show();
    // The focus checks need an active window; without focus they are logged as skipped, not as
    // failed.
    window_->activateWindow();
}

// `seen` only supplies the type name for a failure line and may be null, which prints as "null".
void WinRTTypeProbe::Check(const QString& name, bool passed, const Element* seen)
{
    if (passed)
        Log::Info("probe: ok: " + name);
    else
        Log::Info("probe: FAILED: " + name + " (got " + NameOf(seen) + ")");
}

bool WinRTTypeProbe::IsInside(const QGraphicsItem* element, const QGraphicsItem* ancestor)
{
    // A null element or a null ancestor gives false, because the loop ends before it would compare
    // a null item.
    for (const QGraphicsItem* at = element; at; at = at->parentItem()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// An item without children is returned itself, so callers compare the result with their starting
// item to be sure that they reached an inner part.
const QGraphicsItem* WinRTTypeProbe::Deepest(const QGraphicsItem* item)
{
    while (item && !item->childItems().isEmpty())
        item = item->childItems().front();
    return item;
}

void WinRTTypeProbe::Collect()
{
    // Deleting one object can detach or schedule others, which a later round then picks up. The
    // null receiver makes the deferred deletes of all objects on this thread run, not just those
    // of the probe.
    for (int round = 0; round < 3; ++round) {
        SweepDetachedElements();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void WinRTTypeProbe::RunChecks()
{
    // A second Loaded event must not get past this line: warm_ is empty after the first run and is
    // dereferenced below.
    if (std::exchange(ran_, true))
        return;
    const Warm& warm = *warm_;
    Check("event sender is the Grid it was raised on", window_->Content() == warm.Root && warm.Root->IsLoaded(),
          window_->Content());
    const Element* parent = warm.Text->Parent();
    Check("Parent == the StackPanel", parent == warm.Stack, parent);
    Check("Parent is Panel", dynamic_cast<const Panel*>(parent) != nullptr, parent);
    Check("Parent of a Border child is Border", dynamic_cast<const Border*>(warm.Label->Parent()) != nullptr,
          warm.Label->Parent());
    Check("Parent inside a subclass is the subclass", warm.InView->Parent() == warm.View,
          warm.InView->Parent());
    Check("Parent of the subclass == the StackPanel", warm.View->Parent() == warm.Stack, warm.View->Parent());
    const Element* first = warm.Stack->ChildAt(0);
    Check("Children[0] is TextBox, same object", first == warm.Text && dynamic_cast<const TextBox*>(first),
          first);
    const Element* second = warm.Stack->ChildAt(1);
    Check("Children[1] is the subclass", dynamic_cast<const ProbeView*>(second) != nullptr, second);
    Check("Children.IndexOf finds the view", warm.Stack->IndexOf(*warm.View) == 1, warm.Stack->ChildAt(1));
    const Element* content = warm.Scroll->Content();
    Check("ScrollViewer.Content is Border, same object", content == warm.ScrollContent, content);
    Check("Window.Content is Grid, same object", window_->Content() == warm.Root, window_->Content());
    // Unlike Parent() above, this asks the graphics item for its parent, so both ways up are
    // compared with the same StackPanel.
    const Element* visualParent = AsElement(warm.Text->parentItem());
    Check("VisualTreeHelper.GetParent, ReferenceEquals", visualParent == warm.Stack, visualParent);
    Check("walk up finds an ancestor by reference", IsInside(warm.Text, warm.Root), warm.Text);
    Check("walk up finds the subclass by reference", IsInside(warm.InView, warm.View), warm.InView);
    Check("walk up finds a ScrollViewer by type", Finds<ScrollViewerBase>(warm.ScrollContent),
          warm.ScrollContent);
    // The thumb is reached by following first children down from the slider. The check also
    // demands that it is not the slider itself, since Finds would then succeed without taking a
    // step.
    const QGraphicsItem* thumb = Deepest(warm.Slide);
    Check("walk up finds a Slider by type from its thumb", thumb != warm.Slide && Finds<SliderBase>(thumb),
          AsElement(thumb));
    const QGraphicsItem* part = Deepest(warm.Text);
    Check("walk up from a template part finds TextBox by type", part != warm.Text && Finds<TextBoxBase>(part),
          AsElement(part));

    warm.Text->Focus();
    const Element* focused = warm.Root->Tree() ? warm.Root->Tree()->FocusedElement() : nullptr;
    if (!focused)
        Log::Info("probe: skipped: focused element is null (the window has no focus)");
    else
        Check("focused element is TextBox", typeid(*focused) == typeid(TextBox), focused);

    Guarded("probe: cold pass failed: ", [this] { RunColdPass(); });
    Log::Info("probe: done");
    // deleteLater is used because this method still runs inside the handler of the root's Loaded
    // event; deleting the probe at once would destroy the object whose method is executing.
    warm_.reset();
    window_->close();
    deleteLater();
}

void WinRTTypeProbe::RunColdPass()
{
    Collect();
    const Element* root = window_->Content();
    // A missing parent or an index past the end gives null, so one wrong element makes the checks
    // below it fail instead of crashing the pass.
    const auto childOf = [](const Element* element, int index) -> const Element* {
        if (!element || index >= int(element->Children().size()))
            return nullptr;
        return element->Children()[index];
    };
    const Element* cold = childOf(root, 1);
    Check("cold: Children[1] is Grid", dynamic_cast<const Grid*>(cold) != nullptr, cold);
    const Element* stack = childOf(cold, 0);
    Check("cold: Children[0] is StackPanel", dynamic_cast<const StackPanel*>(stack) != nullptr, stack);
    const Element* text = childOf(stack, 0);
    Check("cold: Children[0] is TextBox", dynamic_cast<const TextBox*>(text) != nullptr, text);
    const Element* view = childOf(stack, 1);
    Check("cold: Children[1] is the subclass", dynamic_cast<const ProbeView*>(view) != nullptr, view);
    const auto* scroll = dynamic_cast<const ScrollViewer*>(childOf(stack, 2));
    Check("cold: Children[2] is ScrollViewer", scroll != nullptr, childOf(stack, 2));
    const Element* scrollContent = scroll ? scroll->Content() : nullptr;
    Check("cold: ScrollViewer.Content is Border", dynamic_cast<const Border*>(scrollContent) != nullptr,
          scrollContent);
    Check("cold: Parent of the TextBox is StackPanel", text && dynamic_cast<const StackPanel*>(text->Parent()),
          text ? text->Parent() : nullptr);

    Collect();
    // The guarded pointer turns null if the Collect that follows destroys the element, so the
    // checks report a failure and do not read freed memory.
    const QPointer<const Element> content = scrollContent;
    Collect();
    Check("cold: GetParent walk finds ScrollViewer by type", content && Finds<ScrollViewerBase>(content.data()),
          content.data());
    Check("cold: GetParent walk finds StackPanel by type", content && Finds<StackPanelBase>(content.data()),
          content.data());
    // A null `scroll` cannot match a null parent here, since the content is then null too and the
    // first operand already fails.
    Check("cold: Parent of the ScrollViewer content is ScrollViewer",
          content && AsElement(content->parentItem()) == scroll,
          content ? AsElement(content->parentItem()) : nullptr);

    const Element* inView = childOf(view, 0);
    Collect();
    Check("cold: Parent inside the subclass is the subclass", inView && inView->Parent() == view,
          inView ? inView->Parent() : nullptr);
    Check("cold: GetParent walk finds the subclass by type", inView && Finds<ProbeView>(inView), inView);
    Check("cold: GetParent of the subclass is StackPanel", view && AsElement(view->parentItem()) == stack,
          view ? AsElement(view->parentItem()) : nullptr);

    // The search goes down from the TextBox into the parts it built itself. The walks below start
    // at its deepest part and must meet the inner ScrollViewer as well as the TextBox on the way
    // up.
    const ScrollViewerBase* host = text ? Descendant<ScrollViewerBase>(text) : nullptr;
    Check("cold: the TextBox template holds a ScrollViewer", host != nullptr, host);
    const QGraphicsItem* part = text ? Deepest(text) : nullptr;
    Check("cold: walk up from inside the template finds ScrollViewer", part && Finds<ScrollViewerBase>(part),
          AsElement(part));
    Check("cold: walk up from inside the template finds TextBox", part && Finds<TextBoxBase>(part),
          AsElement(part));

    Collect();
    // The walk hands out const pointers, but the element was created non-const, so casting the
    // const away to focus it is valid.
    if (text)
        const_cast<Element*>(text)->Focus();
    // Deletions run once more between setting the focus and reading it, so the focused element
    // must keep its type across them.
    Collect();
    const Element* focused = root && root->Tree() ? root->Tree()->FocusedElement() : nullptr;
    if (!focused)
        Log::Info("probe: skipped: cold focused element is null (the window has no focus)");
    else
        Check("cold: focused element is TextBox", typeid(*focused) == typeid(TextBox), focused);
}

} // namespace VorleQuib
