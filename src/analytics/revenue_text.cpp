/*
 * Joins an item id, a quantity and a price into the fixed three-line text describing one revenue
 * event.
 */
#include "analytics/revenue_text.h"

#include "engine/math/decimal_text.h"

namespace vantrel::analytics {

std::string RevenueText(std::string_view itemId, std::int32_t quantity, float priceInUSD) {
    std::string text = "TrackRevenue [";
    text.append(itemId);
    text.append("]:\nQuantity: ");
    text.append(std::to_string(quantity));
    text.append("\nPrice in USD: ");
    // std::to_string would turn 0.99f into "0.990000".
    text.append(engine::ShortestDecimal(priceInUSD));
    return text;
}

}  // namespace vantrel::analytics
