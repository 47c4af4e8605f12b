#pragma once

namespace VorleQuib {

/// The video downloads in the closed pill: one activity while a download runs, one for a few seconds after it
/// finished or failed. Both read the video service.
namespace QuibVideoActivities {

/// Registers both presenters and follows the service; once per process.
void Attach();
/// Shows and hides both activities as the service stands.
void Sync();

} // namespace QuibVideoActivities
} // namespace VorleQuib
