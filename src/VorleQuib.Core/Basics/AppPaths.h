#pragma once

#include <QString>

/// Where the program keeps and finds things. Paths use "/" on both systems.
namespace VorleQuib::AppPaths {

/// `name` in the user's data folder, or the folder itself. Nothing is created.
QString Data(const QString& name = {});

/// `name` in the folder that holds the program, or the folder itself.
QString Program(const QString& name = {});

/// `name` in the "Assets" folder beside the program.
QString Asset(const QString& name);

/// For programs that do not run from the app folder, such as the tests.
void SetProgramFolder(const QString& folder);

} // namespace VorleQuib::AppPaths
