#pragma once

#include <QString>
#include <QStringList>

namespace VorleQuib {

class Element;

/// The part of the work audit that looks at views: every 10 s it searches the watched elements for things that
/// animate on their own (active progress rings, indeterminate progress bars, blinking carets) and logs what it
/// found when that changed. It also applies the experiment switch: a file "experiment.txt" in the data folder
/// that holds the word collapse hides the watched island content. UI thread only.
class SelfAnimationProbe {
public:
    /// Adds `element` to the roots searched; nothing keeps it alive.
    static void Watch(Element& element);

    /// The 10-s tick: the experiment, then the search. Hand it to WorkAudit::Start.
    static void Probe();

    /// Up to 9 findings below `node`, each "ProgressRing in NowPlayingView (collapsed)".
    static void Look(const Element& node, const QString& owner, bool collapsed, QStringList& findings,
                     int depth);

    /// Reads the experiment file and collapses or shows the watched elements when its verdict changed.
    static void Experiment();

    /// For tests: forgets the watched elements and what was logged last.
    static void Reset();
};

} // namespace VorleQuib
