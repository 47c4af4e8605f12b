#pragma once

#include "VorleQuib.Core/Tray/PathRules.h"

#include <QString>

#include <functional>

/// The path rules of the tray and of everything that writes files into it. Pure apart from the existence test
/// of Unique; any thread.
namespace VorleQuib::FileNaming {

using ExistenceTest = std::function<bool(const QString& path)>;

/// Absolute, with "." and ".." segments resolved and "/" as the separator, and without a trailing separator
/// unless the path is a root ("/", "C:/", "//server/share/"). Letter case and links are kept.
QString Standardize(const QString& path, const PathRules& rules = PathRules::ThisSystem());

/// Equal once standardized, ignoring letter case where the system does.
bool SamePath(const QString& a, const QString& b, const PathRules& rules = PathRules::ThisSystem());

/// Strictly below the folder: the folder is not inside itself, nor is "C:/Data2/x" inside "C:/Data". A root
/// folder already ends in its separator, and gets no second one.
bool IsInside(const QString& path, const QString& folder, const PathRules& rules = PathRules::ThisSystem());

/// The last segment of a path; a backslash separates only where the system says so.
QString LastSegment(const QString& path, const PathRules& rules = PathRules::ThisSystem());

/// The folder joined with stem + extension, or, while that exists, with stem, a blank, a number from `start`
/// upwards and the extension. The extension is used as given (normally with its dot; it may be empty). Without
/// a test, anything at the path counts. Nothing is created.
QString Unique(const QString& stem, const QString& extension, const QString& folder, int start,
               const ExistenceTest& exists = {});

/// Unique from 2, with a dot put before an extension that lacks one: name.ext, name 2.ext, name 3.ext.
QString UniqueOutputPath(const QString& stem, QString extension, const QString& folder,
                         const ExistenceTest& exists = {});

} // namespace VorleQuib::FileNaming
