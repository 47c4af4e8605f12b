/*
 * Holds a width and a height, with a text form, and stores the pair in JSON as an array of two
 * numbers.
 */
#pragma once

#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Json/Json.h"

namespace VorleQuib {

/// A size in device-independent pixels.
struct Size2 {
    double Width = 0;
    double Height = 0;

    // Exact, member by member: a NaN side makes a size unequal even to itself.
    bool operator==(const Size2&) const = default;

    QString ToString() const { return FormatDecimal(Width, 2) + u'×' + FormatDecimal(Height, 2); }
};

template <class T>
struct JsonCodec;

/// [width, height]
template <>
struct JsonCodec<Size2> {
    static Json Write(const Size2& size) { return Json::Array{size.Width, size.Height}; }

    static Size2 Read(const Json& json)
    {
        const auto& items = json.Items();
        // The count is tested first, so the indexing stays in range.
        if (items.size() != 2 || !items[0].AsDouble() || !items[1].AsDouble())
            throw JsonError("Expected [width, height].");
        return {*items[0].AsDouble(), *items[1].AsDouble()};
    }
};

} // namespace VorleQuib
