/*
 * Decides whether a reply may be pasted now; an unknown agent process counts as running.
 */
#include "VorleQuib.Core/Agents/AgentReplyGate.h"

namespace VorleQuib::AgentReplyGate {

bool MayPaste(const AgentPasteMoment& moment, const QString& reply)
{
    return moment.ConsoleInFront && !moment.ModifierHeld && moment.AgentAlive.value_or(true) &&
           moment.Clipboard == reply;
}

} // namespace VorleQuib::AgentReplyGate
