#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

/// A length in cells of the widget grid. Stored as {"value": 2}; a plain number is read too.
struct GridPoint {
    static constexpr double CellSize = 50;

    int Value = 0;

    double ScreenPoints() const { return Value * CellSize; }

    bool operator==(const GridPoint&) const = default;
};

template <>
struct JsonCodec<GridPoint> {
    static Json Write(GridPoint point) { return Json::Object{{"value", point.Value}}; }

    static GridPoint Read(const Json& json)
    {
        if (json.IsNumber())
            return {FromJson<int>(json)};
        if (!json.IsObject())
            throw JsonError("Expected a number of cells.");
        const Json* value = json.Find("value");
        return value ? GridPoint{FromJson<int>(*value)} : GridPoint{};
    }
};

/// The size of a widget or workspace in cells: {"width": {"value": 11}, "height": {"value": 2}}.
struct GridSize {
    GridPoint Width;
    GridPoint Height;

    bool operator==(const GridSize&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"width", &GridSize::Width},
        Field{"height", &GridSize::Height},
    };
};

} // namespace VorleQuib
