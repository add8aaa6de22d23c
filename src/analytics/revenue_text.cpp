/*
 * Builds the multi-line text that describes one revenue event.
 */
#include "analytics/revenue_text.h"

#include <charconv>

namespace vantrel::analytics {

std::string RevenueText(std::string_view itemId, std::int32_t quantity, float priceInUSD) {
    char price[32];
    // to_chars writes no terminating zero, so the end pointer gives the length; 0.99f yields four
    // characters.
    char* priceEnd = std::to_chars(price, price + sizeof price, priceInUSD).ptr;
    std::string text = "TrackRevenue [";
    text.append(itemId);
    text.append("]:\nQuantity: ");
    text.append(std::to_string(quantity));
    text.append("\nPrice in USD: ");
    text.append(price, static_cast<std::size_t>(priceEnd - price));
    return text;
}

}  // namespace vantrel::analytics
