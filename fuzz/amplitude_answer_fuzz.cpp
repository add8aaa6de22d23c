// The product-analytics service's answers to a batch upload, one after another, as the upload
// round reads them (see upload_answers.h for the input's layout and what is checked).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/amplitude_protocol.h"
#include "upload_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sdk::AmplitudeProtocol protocol("http://127.0.0.1:9/batch",
                                                 std::string(fuzz_answers::kKey));
    fuzz_answers::AnswerFuzz::Instance().Run(
        std::string_view(reinterpret_cast<const char*>(data), size), protocol);
    return 0;
}
