/*
 * Lets a tree of elements be written as one chained expression: a setter changes the element
 * through the plain Set function of its base and hands the element back as its concrete type.
 * Property setters go through Apply, while handler setters add to an Event and leave the handler
 * there. WhileLoaded passes on to ConnectWhileLoaded, which ties a Qt signal to the Loaded and
 * Unloaded events. The changes take effect at once and in the order of the chain, so a later call
 * on the same property wins.
 */
#pragma once

#include "VorleQuib.Ui/Core/Element.h"

#include <QObject>

namespace VorleQuib {

/// The chained setters of every element, returning the element's own type so that a view reads like the tree it
/// builds: `row.Add<TextBlock>().Column(1).Size(12).Margin({8, 0})`. Derive a concrete element as
/// `class Name : public ElementOf<Name, Base>`.
template <class Self, class Base = Element>
class ElementOf : public Base {
public:
    using Base::Base;
    // The getters of the same names stay visible beside the chained setters.
    using Base::Column;
    using Base::ColumnSpan;
    using Base::Height;
    using Base::Margin;
    using Base::MaxHeight;
    using Base::MaxWidth;
    using Base::MinHeight;
    using Base::MinWidth;
    using Base::Opacity;
    using Base::Row;
    using Base::RowSpan;
    using Base::Width;

    // Shares its name with the getter and differs only by the argument. Without the
    // using-declarations above, this overload would hide the getter of the base, and a plain
    // Width() on a concrete element would not compile.
    Self& Width(double width)
    {
        return Apply([&] { this->SetWidth(width); });
    }
    Self& Height(double height)
    {
        return Apply([&] { this->SetHeight(height); });
    }
    Self& Size(double width, double height)
    {
        return Apply([&] { this->SetWidth(width), this->SetHeight(height); });
    }
    Self& MinWidth(double width)
    {
        return Apply([&] { this->SetMinWidth(width); });
    }
    Self& MinHeight(double height)
    {
        return Apply([&] { this->SetMinHeight(height); });
    }
    Self& MaxWidth(double width)
    {
        return Apply([&] { this->SetMaxWidth(width); });
    }
    Self& MaxHeight(double height)
    {
        return Apply([&] { this->SetMaxHeight(height); });
    }
    // A braced pair goes through the horizontal-then-vertical constructor of Thickness, so
    // Margin({8, 0}) gives 8 left and right and 0 above and below.
    Self& Margin(Thickness margin)
    {
        return Apply([&] { this->SetMargin(margin); });
    }
    Self& Align(HorizontalAlignment horizontal, VerticalAlignment vertical)
    {
        return Apply([&] { this->SetHorizontalAlignment(horizontal), this->SetVerticalAlignment(vertical); });
    }
    Self& HAlign(HorizontalAlignment alignment)
    {
        return Apply([&] { this->SetHorizontalAlignment(alignment); });
    }
    Self& VAlign(VerticalAlignment alignment)
    {
        return Apply([&] { this->SetVerticalAlignment(alignment); });
    }
    /// Centred both ways.
    Self& Centered() { return Align(HorizontalAlignment::Center, VerticalAlignment::Center); }
    Self& Collapsed(bool collapsed = true)
    {
        return Apply([&] { this->SetCollapsed(collapsed); });
    }
    Self& Visible(bool visible) { return Collapsed(!visible); }

    // SetGridCell takes both indices, so the column is read back and passed on unchanged.
    // Row(2).Column(1) and Column(1).Row(2) therefore both end in cell (2, 1); Column and the two
    // span setters keep their other half in the same way.
    Self& Row(int row)
    {
        return Apply([&] { this->SetGridCell(row, this->Element::Column()); });
    }
    Self& Column(int column)
    {
        return Apply([&] { this->SetGridCell(this->Element::Row(), column); });
    }
    Self& Cell(int row, int column)
    {
        return Apply([&] { this->SetGridCell(row, column); });
    }
    Self& RowSpan(int span)
    {
        return Apply([&] { this->SetGridSpan(span, this->Element::ColumnSpan()); });
    }
    Self& ColumnSpan(int span)
    {
        return Apply([&] { this->SetGridSpan(this->Element::RowSpan(), span); });
    }
    Self& At(double left, double top)
    {
        return Apply([&] { this->SetCanvasPosition({left, top}); });
    }

    Self& Opacity(double opacity)
    {
        return Apply([&] { this->SetOpacity(opacity); });
    }
    Self& Scale(double scale)
    {
        return Apply([&] { this->SetScale(scale, scale); });
    }
    Self& Translate(double x, double y)
    {
        return Apply([&] { this->SetTranslation(x, y); });
    }
    Self& Rotate(double degrees)
    {
        return Apply([&] { this->SetRotation(degrees); });
    }
    Self& ClipTo(Clip clip)
    {
        return Apply([&] { this->SetClip(std::move(clip)); });
    }

    Self& HitTestVisible(bool visible)
    {
        return Apply([&] { this->SetHitTestVisible(visible); });
    }
    Self& Cursor(Qt::CursorShape cursor)
    {
        return Apply([&] { this->SetCursorShape(cursor); });
    }
    /// A `maxWidth` of 0 keeps the width all tips share.
    Self& ToolTip(QString text, double maxWidth = 0)
    {
        // Both values are written on every call, so a later ToolTip(text) without a width also
        // puts an earlier maximum back to 0.
        return Apply([&] {
            this->SetToolTip(std::move(text));
            this->SetToolTipMaxWidth(maxWidth);
        });
    }
    Self& Focusable(bool focusable = true)
    {
        return Apply([&] { this->SetFocusable(focusable); });
    }
    Self& AccessibleName(QString name)
    {
        return Apply([&] { this->SetAccessibleName(std::move(name)); });
    }
    Self& Role(AccessibleRole role)
    {
        return Apply([&] { this->SetAccessibleRole(role); });
    }

    /// The handler lives as long as the element. It marks the tap handled before running the handler.
    Self& OnTap(std::function<void()> handler)
    {
        // Handled is set first, so it already holds while the handler runs, and the tap stops at
        // this element whatever the handler does.
        this->Tapped.Add([handler = std::move(handler)](TapArgs& args) {
            args.Handled = true;
            handler();
        });
        return self();
    }
    // Chosen when the callable takes the arguments. Nothing sets Handled here: the tap goes on to
    // the parents unless the handler marks it itself.
    Self& OnTap(std::function<void(TapArgs&)> handler) { return Subscribe(this->Tapped, std::move(handler)); }
    Self& OnDoubleTap(std::function<void(TapArgs&)> handler)
    {
        return Subscribe(this->DoubleTapped, std::move(handler));
    }
    Self& OnRightTap(std::function<void(TapArgs&)> handler)
    {
        return Subscribe(this->RightTapped, std::move(handler));
    }
    Self& OnPointerPressed(std::function<void(PointerArgs&)> handler)
    {
        return Subscribe(this->PointerPressed, std::move(handler));
    }
    Self& OnPointerReleased(std::function<void(PointerArgs&)> handler)
    {
        return Subscribe(this->PointerReleased, std::move(handler));
    }
    Self& OnPointerMoved(std::function<void(PointerArgs&)> handler)
    {
        return Subscribe(this->PointerMoved, std::move(handler));
    }
    Self& OnPointerEntered(std::function<void(PointerArgs&)> handler)
    {
        return Subscribe(this->PointerEntered, std::move(handler));
    }
    Self& OnPointerExited(std::function<void(PointerArgs&)> handler)
    {
        return Subscribe(this->PointerExited, std::move(handler));
    }
    Self& OnWheel(std::function<void(WheelArgs&)> handler)
    {
        return Subscribe(this->PointerWheel, std::move(handler));
    }
    Self& OnKeyDown(std::function<void(KeyArgs&)> handler)
    {
        return Subscribe(this->KeyDown, std::move(handler));
    }
    Self& OnPreviewKeyDown(std::function<void(KeyArgs&)> handler)
    {
        return Subscribe(this->PreviewKeyDown, std::move(handler));
    }
    // Only adds to the event. On an element that is loaded already, the handler first runs at the
    // next load, unlike WhileLoaded, which connects at once.
    Self& OnLoaded(std::function<void()> handler) { return Subscribe(this->Loaded, std::move(handler)); }
    Self& OnUnloaded(std::function<void()> handler) { return Subscribe(this->Unloaded, std::move(handler)); }
    Self& OnSizeChanged(std::function<void()> handler)
    {
        return Subscribe(this->SizeChanged, std::move(handler));
    }

    /// Connects `signal` of `source` to `handler` while the element is loaded, and again each time it is
    /// loaded.
    template <class Source, class Signal, class Handler>
    Self& WhileLoaded(Source& source, Signal signal, Handler handler)
    {
        // The function is defined further down; it is found when the template is instantiated,
        // through the namespace of the dependent arguments.
        ConnectWhileLoaded(*this, source, signal, std::move(handler));
        return self();
    }

    // The cast is unchecked, so Self must be the very class that derives from this template.
    // Naming another class there would be undefined behaviour.
    Self& self() { return static_cast<Self&>(*this); }

private:
    // Runs the change before it returns, which is why the setters may capture their parameters by
    // reference and move out of them.
    template <class Change>
    Self& Apply(Change change)
    {
        change();
        return self();
    }

    // The EventConnection that Add returns is dropped, which does not end the subscription. A
    // handler added this way therefore cannot be removed singly, and calling a setter twice adds
    // two handlers, run in that order.
    template <class... Args, class Handler>
    Self& Subscribe(Event<Args...>& event, Handler handler)
    {
        event.Add(std::move(handler));
        return self();
    }
};

/// Runs `handler` on every `signal` of `source` while `element` is loaded: subscribed on Loaded (and at once
/// when it is loaded already), unsubscribed on Unloaded and when either side is destroyed.
template <class Source, class Signal, class Handler>
void ConnectWhileLoaded(Element& element, Source& source, Signal signal, Handler handler)
{
    // Shared because the connecting lambda is copied into Loaded and also called below, while
    // Unloaded holds a lambda of its own: all of them must see the same connection.
    auto connection = std::make_shared<QMetaObject::Connection>();
    QPointer<Source> guard(&source);
    // Holding the element by reference is sound because the lambda is stored in the element's own
    // event. The source may die earlier, so it is held by a QPointer and checked at each load.
    auto connect = [&element, guard, signal, handler, connection] {
        // The test for an existing connection keeps a repeated Loaded from connecting twice, which
        // would run the handler twice for one signal. With the element as context, Qt drops the
        // connection when either object is destroyed.
        if (guard && !*connection)
            *connection = QObject::connect(guard.data(), signal, &element, handler);
    };
    element.Loaded.Add(connect);
    element.Unloaded.Add([connection] {
        // Clearing the handle lets the next Loaded connect again. That connects a new copy of the
        // handler, so state kept inside a handler object does not carry over from one load to the
        // next.
        QObject::disconnect(*connection);
        *connection = {};
    });
    if (element.IsLoaded())
        connect();
}

} // namespace VorleQuib
