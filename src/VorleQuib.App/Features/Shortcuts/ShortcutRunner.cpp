/*
 * Plans a shortcut, hands the plan to an opener and turns its answer into true or false, logging a
 * failure on the way.
 */
#include "VorleQuib.App/Features/Shortcuts/ShortcutRunner.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Shortcuts/ShortcutTarget.h"

#include <QFileInfo>

namespace VorleQuib::ShortcutRunner {

bool Run(const ShortcutAction& action, const Opener& open)
{
    const std::optional<LaunchPlan> plan = ShortcutTarget::Plan(action);
    if (!plan)
        return false;
    ShellTarget target{plan->File, plan->Arguments, std::nullopt};
    // A folder that is not there is left out, and the launch goes on without one.
    if (plan->WorkingFolder && QFileInfo(*plan->WorkingFolder).isDir())
        target.WorkingFolder = plan->WorkingFolder;
    if (const std::optional<QString> failure = open(target)) {
        Log::Info("shortcut '{0}' failed: {1}", action.Name, *failure);
        return false;
    }
    return true;
}

} // namespace VorleQuib::ShortcutRunner
