#pragma once

#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

#include <QString>

namespace VorleQuib {

/// How the reply box is edited key by key while the keyboard is captured, as plain functions of its text and
/// selection. Positions count UTF-16 code units, as the box does.
namespace ReplyEditing {

/// Where the caret goes one character back: before a whole surrogate pair, never below 0.
int PreviousStop(const QString& text, int position);
/// One character on: past a whole surrogate pair, never past the end.
int NextStop(const QString& text, int position);
/// Back over white space, then over the word before it.
int WordStart(const QString& text, int position);
/// On over white space, then over the word after it.
int WordEnd(const QString& text, int position);

struct Selection {
    int Start = 0;
    int Length = 0;

    bool operator==(const Selection&) const = default;
};

/// What one captured key does to the box.
struct KeyEffect {
    enum class Kind {
        Nothing,
        /// Range becomes Text, and the caret follows it.
        Replace,
        /// The caret at Range.Start, or Range selected.
        Select,
        Send,
        Dismiss,
        /// Range goes to the clipboard.
        Copy,
        /// Range goes to the clipboard and out of the text.
        Cut,
        /// The clipboard's text replaces Range.
        Paste,
    };
    Kind What = Kind::Nothing;
    Selection Range;
    QString Text;

    bool operator==(const KeyEffect&) const = default;
};

/// The effect of `key` on `text` with `selection`, which is first held within the text. Shift never extends a
/// selection; a shortcut with Control that the box does not know does nothing.
KeyEffect EffectOf(const QString& text, Selection selection, const CapturedKey& key);

/// The clipboard's text as one line: CR LF, LF and CR each become a space.
QString OneLine(QString text);

} // namespace ReplyEditing

} // namespace VorleQuib
