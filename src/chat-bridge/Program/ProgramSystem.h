#pragma once

#include <QString>

#include <functional>

/// What the bridge's entry asks of the system it runs on.
namespace VorleQuib::ChatBridge::ProgramSystem {

/// Standard input and output carry lines that end in a line feed alone, as the main program reads them.
void UseLineFeeds();

/// Calls `stop` on a thread of its own for each interrupt or terminate request (a console's close on Windows).
/// Where the watch cannot be set up, such a request ends the program at once.
void WatchStopRequests(std::function<void()> stop);

/// The file name of the runtime shipped beside the adapter.
QString RuntimeName();

} // namespace VorleQuib::ChatBridge::ProgramSystem
