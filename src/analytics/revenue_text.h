#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::analytics {

/// "TrackRevenue [<item>]:\nQuantity: <n>\nPrice in USD: <price>", the price in its shortest
/// exact decimal form ("0.99", "2").
std::string RevenueText(std::string_view itemId, std::int32_t quantity, float priceInUSD);

}  // namespace vantrel::analytics
