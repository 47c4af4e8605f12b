#include "VorleQuib.Core/Shortcuts/ShortcutTexts.h"

#include "VorleQuib.Core/Basics/Strings.h"

namespace VorleQuib {

QString ShortcutTexts::Title(ShortcutDestination destination)
{
    // The settings section of the same name.
    const QString section = "Section";
    return Strings::Get(section + NameOf(destination));
}

QString ShortcutTexts::Summary(ShortcutDestination destination)
{
    const QString summary = "ShortcutSummary";
    return Strings::Get(summary + NameOf(destination));
}

std::optional<QString> ShortcutTexts::Describe(const ShortcutPlanEntry& entry, const QString& keyLabel)
{
    switch (entry.Issue) {
    case ShortcutIssue::None: return std::nullopt;
    case ShortcutIssue::NotAssigned: return Strings::Get("ShortcutNotAssigned");
    case ShortcutIssue::FeatureUnavailable:
        return Strings::Format("ShortcutEnableFeature", Title(entry.Destination));
    case ShortcutIssue::Duplicate:
        return Strings::Format("ShortcutDuplicate", Title(entry.DuplicateOf.value_or(entry.Destination)));
    case ShortcutIssue::InUse: return Strings::Get("ShortcutInUse");
    case ShortcutIssue::Invalid: break;
    }
    switch (entry.Problem) {
    case ShortcutProblem::UnsupportedModifier: return Strings::Get("ShortcutUnsupportedModifier");
    case ShortcutProblem::NeedsModifier: return Strings::Get("ShortcutNeedsModifier");
    case ShortcutProblem::TooManyKeys: return Strings::Get("ShortcutTooManyKeys");
    case ShortcutProblem::ReservedByApps: return Strings::Get("ShortcutReservedApps");
    case ShortcutProblem::ReservedByWindows: return Strings::Get("ShortcutReservedWindows");
    case ShortcutProblem::TypesACharacter: return Strings::Format("ShortcutTypesCharacter", keyLabel);
    case ShortcutProblem::None: break;
    }
    return Strings::Get("ShortcutCannotBeUsed");
}

bool ShortcutTexts::IsProblem(const ShortcutPlanEntry& entry)
{
    return entry.Issue == ShortcutIssue::Invalid || entry.Issue == ShortcutIssue::Duplicate ||
           entry.Issue == ShortcutIssue::InUse;
}

} // namespace VorleQuib
