#pragma once

#include "VorleQuib.Core/Data/AppDatabase.h"

namespace VorleQuib::ProductivitySchema {

/// The notes of the notes feature.
const SchemaModule& Notes();
/// The to-dos and their completion history.
const SchemaModule& Todos();
/// Both, in the order the shared database is always opened with.
std::vector<SchemaModule> Modules();

} // namespace VorleQuib::ProductivitySchema
