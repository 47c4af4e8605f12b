#pragma once

#include "VorleQuib.Ui/Core/Element.h"

#include <QPointer>

#include <memory>

namespace VorleQuib {

class ElementWindow;

/// The self-test that "--probe" runs at the end of start-up: it builds a known tree in a small window "probe"
/// and checks that walking the tree (parents, children, content, the focused element) hands back the very
/// objects, with their full types, that views put in, also for subclasses of panels and after every reference
/// the probe kept to a second tree has been let go and pending deletions have run. One log line per check
/// ("probe: ok: ", "probe: FAILED: ", "probe: skipped: "), then "probe: done", and the window closes. The
/// program runs on.
class WinRTTypeProbe : public QObject {
public:
    /// Builds the tree and the window and shows it; the checks run once the root grid is loaded.
    static void Run();

    /// Logs one check.
    static void Check(const QString& name, bool passed, const Element* seen);
    /// Whether walking up the visual parents from `start` reaches an element of type T.
    template <class T>
    static bool Finds(const QGraphicsItem* start)
    {
        for (const QGraphicsItem* at = start; at; at = at->parentItem()) {
            if (dynamic_cast<const T*>(at))
                return true;
        }
        return false;
    }
    /// Whether walking up from `element`, itself included, reaches `ancestor` by reference.
    static bool IsInside(const QGraphicsItem* element, const QGraphicsItem* ancestor);
    /// The item reached by following the first visual child while there is one.
    static const QGraphicsItem* Deepest(const QGraphicsItem* item);
    /// The first element of type T in a depth-first walk of the visual children.
    template <class T>
    static const T* Descendant(const QGraphicsItem* item)
    {
        for (const QGraphicsItem* child : item->childItems()) {
            if (const auto* found = dynamic_cast<const T*>(child))
                return found;
            if (const T* found = Descendant<T>(child))
                return found;
        }
        return nullptr;
    }
    /// Three rounds of running pending deletions of detached elements and deferred deletes.
    static void Collect();

private:
    WinRTTypeProbe();
    void RunChecks();
    void RunColdPass();

    ElementWindow* window_;
    bool ran_ = false;
    struct Warm;
    std::unique_ptr<Warm> warm_;
};

} // namespace VorleQuib
