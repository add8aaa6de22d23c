#pragma once

#include <string>

#include "app/command_line/analytics_report_figures.h"

namespace app {

/// The playtest charts as HTML: per chart an inline SVG drawing and a table of its figures.
/// Every figure's cell carries `data-figure` (its name) and `data-value` (the number itself).
std::string ChartsHtml(const PlaytestFigures& figures);

/// The page's style rules for the charts.
extern const char* const kChartsStyle;

}  // namespace app
