#pragma once

#include <QStringList>

#include <functional>

namespace VorleQuib::Locale {

/// The user's display languages as language tags ("de-CH", "fr"), most preferred first; empty when the system
/// cannot tell. Start-up hands them to Strings::SetPreferredLanguages.
QStringList PreferredLanguages();

/// The POSIX way: the list in LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is set. Locale
/// names such as "pt_BR.UTF-8" become tags; "C" and "POSIX" name no language.
QStringList FromPosixEnvironment(const std::function<QString(const char* name)>& variable);

} // namespace VorleQuib::Locale
