#pragma once

#include <QStringView>

#include <string_view>

/// A line for every frame, paint and pointer poll, written to the file that VORLEQUIB_FRAME_TRACE names, for
/// tools/bench. Off (and nearly free) without that variable. UI thread only.
namespace VorleQuib::FrameTrace {

bool Enabled();

/// "<wall-clock ms since 1970> <kind> <ms taken> <detail>"; `kind` is a literal: "tick", "paint", "poll".
void Write(std::string_view kind, double milliseconds, QStringView detail = {});

} // namespace VorleQuib::FrameTrace
