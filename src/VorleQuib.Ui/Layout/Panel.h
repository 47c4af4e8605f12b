#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"

#include <concepts>

namespace VorleQuib {

/// An element that holds any number of children, drawn in order (the last on top), with an optional
/// background brush that also makes its whole rectangle take the pointer.
class Panel : public Element {
public:
    /// Makes a child at the end and returns it.
    template <class T, class... Arguments>
    T& Add(Arguments&&... arguments)
    {
        T* child = new T(std::forward<Arguments>(arguments)...);
        InsertChild(*child);
        return *child;
    }

    /// Puts an existing element in at `index` (the end when negative), taking it from its old parent, and
    /// returns it as what it is.
    template <std::derived_from<Element> T>
    T& Insert(T& child, int index = -1)
    {
        InsertChild(child, index);
        return child;
    }
    template <class T>
    T& Insert(const Pinned<T>& child, int index = -1)
    {
        InsertChild(*child, index);
        return *child;
    }

    /// Takes the child out; it is deleted on a later turn unless put back or pinned.
    void Remove(Element& child) { TakeChild(child); }
    void Clear() { TakeAllChildren(); }
    int IndexOf(const Element& child) const;
    int Count() const { return int(Children().size()); }
    Element* ChildAt(int index) const;

    void SetBackground(Brush brush);
    const Brush& Background() const { return background_; }
    void SetCornerRadius(CornerRadius radius);

protected:
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsBackground() const override { return !background_.IsNone(); }
    bool HitsSelf(QPointF point) const override;

private:
    Brush background_;
    CornerRadius radius_;
};

/// The chained setters that every panel adds.
template <class Self, class Base = Panel>
class PanelOf : public ElementOf<Self, Base> {
public:
    using ElementOf<Self, Base>::ElementOf;
    Self& Background(Brush brush)
    {
        this->SetBackground(std::move(brush));
        return this->self();
    }
    Self& CornerRadius(VorleQuib::CornerRadius radius)
    {
        this->SetCornerRadius(radius);
        return this->self();
    }
};

} // namespace VorleQuib
