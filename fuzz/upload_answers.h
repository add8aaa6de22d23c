#pragma once

// Drives one upload round of a service over a fuzz-chosen series of HTTP answers and checks
// what the round may never do, whatever the answers: lose an event without counting it, send
// events out of order or past the request bounds, name positions outside the request, or log
// a key.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/http_transport.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_protocol.h"
#include "bimbop/sdk/upload_round.h"
#include "fuzz_world.h"
#include "sdk/invalid_events_answer.h"

namespace fuzz_answers {

inline constexpr std::string_view kKey = "fuzz-secret-key-0123456789";
inline constexpr std::size_t kEvents = 7;

// Each answer is one status byte, a two-byte body length, then the body; when the input runs
// out, no answer comes (which ends the round).
class ScriptedTransport : public sdk::HttpTransport {
  public:
    ScriptedTransport(std::string_view input, const sdk::UploadProtocol& protocol)
        : input_(input), protocol_(protocol) {}

    sdk::HttpResponse Send(const sdk::HttpRequest& request) override {
        FUZZ_CHECK(request.body.size() < protocol_.MaxRequestBytes());
        sdk::HttpResponse response;
        if (input_.size() < 3) {
            response.error = "the script has ended";
            return response;
        }
        static constexpr long kStatuses[] = {200, 202, 400, 400, 400, 413, 429, 500, 503, 401, 0};
        response.status = kStatuses[static_cast<unsigned char>(input_[0]) % std::size(kStatuses)];
        const std::size_t length = static_cast<unsigned char>(input_[1]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(input_[2]))
                                       << 8;
        input_.remove_prefix(3);
        response.body = std::string(input_.substr(0, length));
        input_.remove_prefix(response.body.size());
        if (sdk::Redact(response.body, {std::string(kKey)}).find(kKey.substr(0, 8)) !=
            std::string::npos) {
            answersHoldKeyStart_ = true;
        }
        if (response.status == 0) {
            response.error = response.body;
            response.body.clear();
        }
        const std::vector<std::size_t> named =
            sdk::InvalidEventPositions(response.body, protocol_.MaxEventsPerRequest());
        for (std::size_t i = 0; i < named.size(); ++i) {
            FUZZ_CHECK(named[i] < protocol_.MaxEventsPerRequest());
            FUZZ_CHECK(i == 0 || named[i - 1] < named[i]);
        }
        return response;
    }
    void Cancel() override {}
    /// Whether an answer held the start of the key other than as part of the whole key.
    bool AnswersHoldKeyStart() const { return answersHoldKeyStart_; }

  private:
    bool answersHoldKeyStart_ = false;
    std::string_view input_;
    const sdk::UploadProtocol& protocol_;
};

class AnswerFuzz {
  public:
    static AnswerFuzz& Instance() {
        static AnswerFuzz fuzz;
        return fuzz;
    }

    void Run(std::string_view input, const sdk::UploadProtocol& protocol) {
        const std::string service(protocol.Service());
        Refill(service);
        ScriptedTransport transport(input, protocol);
        engine::LogCapture log;
        const sdk::RoundReport report = sdk::RunUploadRound(*outbox_, protocol, transport, {});
        const std::vector<sdk::OutboxEvent> left = outbox_->All();
        FUZZ_CHECK(report.delivered + report.dropped + left.size() == kEvents);
        for (std::size_t i = 1; i < left.size(); ++i) {
            FUZZ_CHECK(left[i - 1].sequence < left[i].sequence);
        }
        // Part of the key may be logged only when the answers held that part on its own.
        const std::string_view keyStart = kKey.substr(0, 8);
        const bool answersHoldKeyStart = transport.AnswersHoldKeyStart();
        for (const engine::LogEntry& entry : log.Entries()) {
            FUZZ_CHECK(entry.line.find(kKey) == std::string::npos);
            FUZZ_CHECK(answersHoldKeyStart || entry.line.find(keyStart) == std::string::npos);
        }
    }

  private:
    AnswerFuzz() : outbox_(sdk::Outbox::Open(dir_.path)) { engine::Log::SetConsoleEnabled(false); }

    void Refill(const std::string& service) {
        std::vector<std::int64_t> sequences;
        for (const sdk::OutboxEvent& event : outbox_->All()) {
            sequences.push_back(event.sequence);
        }
        outbox_->Remove(sequences);
        for (std::size_t i = 0; i < kEvents; ++i) {
            sdk::OutboxEvent event;
            event.service = service;
            event.insertId = "insert-" + std::to_string(i);
            event.eventType = "e" + std::to_string(i);
            event.body = R"({"event_type":"e)" + std::to_string(i) + R"("})";
            FUZZ_CHECK(outbox_->Append(event));
        }
    }

    // Declared first, so the directory goes after the outbox has closed its file.
    FuzzTempDir dir_;
    std::unique_ptr<sdk::Outbox> outbox_;
};

}  // namespace fuzz_answers
