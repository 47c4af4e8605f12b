/*
 * Searches the watched element trees for things that animate on their own and logs the result only
 * when it differs from the last one logged. Probe is the entry for each tick: it runs Experiment
 * first, so the search already sees the collapse state that was just applied, then walks each live
 * root with Look. The roots, the last summary and the experiment's state sit in one static object
 * that these methods share.
 */
#include "VorleQuib.App/Diagnostics/SelfAnimationProbe.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <QPointer>

#include <vector>

namespace VorleQuib {
namespace {

constexpr int MaxDepth = 60;
constexpr int MaxFindings = 8;

struct ProbeState {
    std::vector<QPointer<Element>> Watched;
    QString LastSummary;
    bool IslandCollapsed = false;
};

ProbeState& State()
{
    static ProbeState state;
    return state;
}

} // namespace

void SelfAnimationProbe::Watch(Element& element)
{
    // Roots destroyed since the last call are dropped here, so the list does not keep growing with
    // null entries.
    std::erase_if(State().Watched, [](const QPointer<Element>& watched) { return watched.isNull(); });
    State().Watched.emplace_back(&element);
}

void SelfAnimationProbe::Look(const Element& node, const QString& owner, bool collapsed, QStringList& findings,
                              int depth)
{
    // The test is "greater than", so the list can reach 9 entries; the ninth only stops the
    // search, as the summary prints 8.
    if (depth > MaxDepth || findings.size() > MaxFindings)
        return;
    collapsed = collapsed || node.IsCollapsed();
    // A layer class passes on the owner it was given, so a finding names the nearest view above
    // it.
    const QString ownerHere = node.IsLayerClass() ? owner : TypeName(typeid(node));
    if (node.IsSelfAnimating())
        findings.append(node.SelfAnimationName() + " in " + ownerHere + (collapsed ? " (collapsed)" : ""));
    for (const Element* child : node.Children())
        Look(*child, ownerHere, collapsed, findings, depth + 1);
}

void SelfAnimationProbe::Experiment()
{
    ProbeState& state = State();
    bool on = false;
    try {
        const std::optional<QByteArray> text = Files::Read(AppPaths::Data("experiment.txt"));
        on = text && QString::fromUtf8(*text).contains(QStringLiteral("collapse"), Qt::CaseInsensitive);
    } catch (const FileError&) {
        // An unreadable file counts as off, which brings collapsed content back.
        on = false;
    }
    if (on == state.IslandCollapsed)
        return;
    state.IslandCollapsed = on;
    for (const QPointer<Element>& element : state.Watched) {
        if (element)
            element->SetCollapsed(on);
    }
    Log::Info(on ? QStringLiteral("experiment: island content collapsed")
                 : QStringLiteral("experiment: island content back"));
}

void SelfAnimationProbe::Probe()
{
    ProbeState& state = State();
    try {
        Experiment();
        QStringList findings;
        // The loop runs over a copy, so a Watch call during the search cannot invalidate its
        // iterators.
        for (const QPointer<Element>& element : std::vector(state.Watched)) {
            if (element)
                Look(*element, QString(), false, findings, 0);
        }
        const QString summary =
            findings.isEmpty() ? QStringLiteral("none") : findings.mid(0, MaxFindings).join("; ");
        if (summary == state.LastSummary)
            return;
        state.LastSummary = summary;
        Log::Info("self-animating: " + summary);
    } catch (const std::exception& error) {
        Log::Info("probe failed: {0}", error.what());
    }
}

void SelfAnimationProbe::Reset()
{
    State() = {};
}

} // namespace VorleQuib
