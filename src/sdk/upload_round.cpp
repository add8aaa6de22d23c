#include "bimbop/sdk/upload_round.h"

#include <algorithm>
#include <utility>

#include "bimbop/engine/log/log.h"

namespace sdk {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kLoggedAnswerBytes = 300;

std::vector<std::int64_t> SequencesOf(const std::vector<OutboxEvent>& events) {
    std::vector<std::int64_t> sequences;
    sequences.reserve(events.size());
    for (const OutboxEvent& event : events) {
        sequences.push_back(event.sequence);
    }
    return sequences;
}

// Status 0 means that the exchange got no answer; the text then carries the transport's error
// instead of a number.
std::string AnswerText(const HttpResponse& response) {
    if (response.status == 0) {
        return "no answer: " + response.error;
    }
    return std::to_string(response.status);
}

class Round {
  public:
    Round(Outbox& outbox, const UploadProtocol& protocol, HttpTransport& transport,
          const RoundOptions& options)
        : outbox_(outbox),
          protocol_(protocol),
          transport_(transport),
          options_(options),
          service_(protocol.Service()),
          secrets_(protocol.Secrets()) {}

    RoundReport Run() {
        std::size_t limit = protocol_.MaxEventsPerRequest();
        while (true) {
            const auto now = SteadyClock::now();
            const bool stopped = options_.stop != nullptr && options_.stop->load();
            if (stopped || (options_.deadline && now >= *options_.deadline)) {
                report_.outcome =
                    outbox_.Count(service_) == 0 ? RoundOutcome::Emptied : RoundOutcome::OutOfTime;
                return report_;
            }
            const std::size_t budget = protocol_.MaxRequestBytes() - protocol_.EnvelopeBytes(limit);
            std::vector<OutboxEvent> events = outbox_.Oldest(service_, limit, budget);
            if (events.empty()) {
                return Unread();
            }
            if (events.size() == 1 && events.front().body.size() + protocol_.EnvelopeBytes(1) >=
                                          protocol_.MaxRequestBytes()) {
                if (!Drop(events, "it is larger than a request may be")) {
                    return Unrecorded("dropping an event too large to send");
                }
                continue;
            }
            if (const auto stop = Send(events, now, limit)) {
                report_.outcome = *stop;
                return report_;
            }
        }
    }

  private:
    // No event came out of the file: either none waits, or the outbox could not hand them
    // over (a read failure, or only events it holds in memory because the disk is full).
    RoundReport Unread() {
        const std::size_t waiting = outbox_.Count(service_);
        if (waiting == 0) {
            report_.outcome = RoundOutcome::Emptied;
            return report_;
        }
        report_.outcome = RoundOutcome::Failed;
        report_.lastAnswer = "no upload: the outbox could not hand over the " +
                             std::to_string(waiting) + " waiting events";
        return report_;
    }

    // The outbox could not note what an answer settled, so the same events would go again at
    // once: the round ends as a failed one, and the worker waits its back-off before the next.
    RoundReport Unrecorded(const std::string& what) {
        report_.outcome = RoundOutcome::Failed;
        report_.lastAnswer =
            (report_.lastAnswer.empty() ? std::string() : report_.lastAnswer + ", ") +
            "but the outbox failed at " + what;
        return report_;
    }

    // Sends one request and applies its answer; a value when the round has to end.
    std::optional<RoundOutcome> Send(const std::vector<OutboxEvent>& events,
                                     SteadyClock::time_point now, std::size_t& limit) {
        HttpRequest request = protocol_.Request(events);
        request.timeout = options_.requestTimeout;
        if (options_.deadline) {
            request.timeout = std::min(
                request.timeout,
                std::chrono::duration_cast<std::chrono::milliseconds>(*options_.deadline - now));
            request.timeout = std::max(request.timeout, std::chrono::milliseconds(1));
        }
        const HttpResponse response = transport_.Send(request);
        ++report_.requests;
        report_.lastAnswer = AnswerText(response);
        const std::vector<std::int64_t> sequences = SequencesOf(events);
        if (response.status >= 200 && response.status < 300) {
            if (!outbox_.Remove(sequences)) {
                return Unrecorded("deleting the delivered events").outcome;
            }
            report_.delivered += events.size();
            return std::nullopt;
        }
        if (response.status == 400) {
            return Rejected(events, response);
        }
        if (response.status == 413) {
            if (events.size() == 1) {
                if (!Drop(events, "the service answered 413: it is too large even alone")) {
                    return Unrecorded("dropping the event").outcome;
                }
            } else {
                limit = std::max<std::size_t>(1, events.size() / 2);
            }
            return std::nullopt;
        }
        if (response.status == 0 && response.error == "cancelled") {
            return RoundOutcome::OutOfTime;
        }
        outbox_.NoteAttempt(sequences, report_.lastAnswer);
        if (response.status == 429) {
            return RoundOutcome::RateLimited;
        }
        if (response.status != 0 && response.status < 500) {
            engine::Log::Error("Upload: the " + service_ + " service refused a request with " +
                               report_.lastAnswer + ": " + Excerpt(response.body) +
                               "; retrying later");
        }
        return RoundOutcome::Failed;
    }

    std::optional<RoundOutcome> Rejected(const std::vector<OutboxEvent>& events,
                                         const HttpResponse& response) {
        const std::vector<std::size_t> invalid = protocol_.InvalidEvents(response, events.size());
        if (invalid.empty()) {
            engine::Log::Error("Upload: the " + service_ +
                               " service rejected a request without naming invalid events: " +
                               Excerpt(response.body) + "; retrying later");
            outbox_.NoteAttempt(SequencesOf(events), report_.lastAnswer);
            return RoundOutcome::Failed;
        }
        std::vector<OutboxEvent> named;
        for (const std::size_t position : invalid) {
            named.push_back(events[position]);
        }
        if (!Drop(named, "the service answered 400 naming it invalid: " + Excerpt(response.body))) {
            return Unrecorded("dropping the events named invalid").outcome;
        }
        return std::nullopt;
    }

    // False when the outbox could not delete them: they are still waiting.
    bool Drop(const std::vector<OutboxEvent>& events, const std::string& reason) {
        if (!outbox_.Remove(SequencesOf(events))) {
            return false;
        }
        for (const OutboxEvent& event : events) {
            engine::Log::Error("Upload: dropped the " + service_ + " event '" + event.eventType +
                               "' (insert_id " + event.insertId + "): " + reason);
        }
        report_.dropped += events.size();
        return true;
    }

    // Redacted before the cut: a key straddling the cut would otherwise survive in part.
    std::string Excerpt(const std::string& body) const {
        std::string text = Redact(body, secrets_);
        if (text.size() > kLoggedAnswerBytes) {
            text.resize(kLoggedAnswerBytes);
            text += "...";
        }
        return text;
    }

    Outbox& outbox_;
    const UploadProtocol& protocol_;
    HttpTransport& transport_;
    const RoundOptions& options_;
    std::string service_;
    std::vector<std::string> secrets_;
    RoundReport report_;
};

}  // namespace

std::string Redact(std::string text, const std::vector<std::string>& secrets) {
    constexpr std::string_view kMarker = "<redacted>";
    for (const std::string& secret : secrets) {
        if (secret.empty()) {
            continue;
        }
        // The search resumes behind the inserted marker, so a secret that is itself part of the
        // marker, such as "red", cannot match inside it and loop for ever.
        for (std::size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + kMarker.size())) {
            text.replace(at, secret.size(), kMarker);
        }
    }
    return text;
}

RoundReport RunUploadRound(Outbox& outbox, const UploadProtocol& protocol, HttpTransport& transport,
                           const RoundOptions& options) {
    return Round(outbox, protocol, transport, options).Run();
}

}  // namespace sdk
