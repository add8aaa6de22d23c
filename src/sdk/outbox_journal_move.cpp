// The outbox's journal: opened with the data files' protections, read back at start, and
// moved into the database by the upkeep and before every read.
//
// The database's meta table keeps where the moved records end (the journal's generation and
// the offset), written in the transaction that inserts them, so a process killed between the
// commit and anything after it neither loses nor moves a record twice. The journal is emptied
// only once every record is moved, and starts a new generation: a journal whose generation is
// not the one kept has nothing moved yet.
#include <algorithm>
#include <chrono>
#include <limits>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/outbox.h"
#include "engine/store/corrupt_file.h"
#include "sdk/outbox_journal.h"

namespace sdk {

namespace {

using engine::sqlite::Statement;
using engine::sqlite::Transaction;

// Journal records moved into the file per transaction: readers wait at most for one.
constexpr std::size_t kMoveBatch = 2000;
constexpr std::string_view kJournalGenerationKey = "journal_generation";
constexpr std::string_view kJournalMovedKey = "journal_moved";

}  // namespace

bool Outbox::JournalFull() const {
    return journal_->End() - journalMovedTo_ >= kJournalBoundFactor * limits_.maxBytes;
}

bool Outbox::JournalPending() {
    const std::lock_guard state(stateMutex_);
    return !journalEntries_.empty();
}

void Outbox::OpenJournal() {
    const std::filesystem::path path = JournalPath();
    // A second try after moving aside whatever made the first one fail.
    for (int attempt = 0;; ++attempt) {
        std::string unusable;
        try {
            journal_ = OutboxJournal::Open(path);
            if (journal_->Owner()) {
                PrepareJournal();
            }
            return;
        } catch (const engine::DataFileError& error) {
            if (!error.Occupied()) {
                DropJournal(error.what());
                return;
            }
            unusable = error.what();
        } catch (const NotAJournal& error) {
            unusable = error.what();
        } catch (const std::exception& error) {
            DropJournal(error.what());
            return;
        }
        journal_.reset();
        if (attempt > 0) {
            DropJournal(unusable);
            return;
        }
        try {
            const auto aside =
                engine::MoveAsideCorruptDatabase(path, std::chrono::system_clock::now());
            engine::Log::Error("Outbox: " + path.string() +
                               " is not a readable journal; moved aside as " + aside.string() +
                               " and starting it empty (" + unusable + ")");
        } catch (const std::exception& error) {
            DropJournal(unusable + "; " + error.what());
            return;
        }
    }
}

void Outbox::DropJournal(const std::string& reason) {
    journal_.reset();
    engine::Log::Warning("Outbox: cannot use the journal " + JournalPath().string() + ": " +
                         reason + "; appending straight into " + file_.string() + " for this run");
}

// At open, by the journal's owner: the records not yet moved are counted as waiting, and
// what follows the last whole one (a write cut short by a crash) is cut off.
void Outbox::PrepareJournal() {
    // Under the write lock: a process that read the journal before this one owned it may be
    // moving its records.
    Transaction transaction(*database_, "reading where the journal's moved events end");
    const auto [movedGeneration, movedOffset] = MovedMark();
    const std::optional<std::uint64_t> generation = journal_->Generation();
    if (!generation) {
        journal_->Restart(movedGeneration + 1);
        journalGeneration_ = movedGeneration + 1;
        journalMovedTo_ = OutboxJournal::kHeaderBytes;
        return;
    }
    journalGeneration_ = *generation;
    const std::uint64_t size = journal_->Size();
    std::uint64_t from = OutboxJournal::kHeaderBytes;
    if (*generation == movedGeneration) {
        from = std::clamp(movedOffset, OutboxJournal::kHeaderBytes, size);
    }
    journalMovedTo_ = from;
    const std::uint64_t end =
        journal_->Read(from, size, [this](OutboxEvent&& event, std::uint64_t recordEnd) {
            Totals& waiting = journalTotals_[event.service];
            ++waiting.events;
            waiting.bytes += event.body.size();
            journalEntries_.push_back({recordEnd, std::move(event.service), event.body.size()});
            return true;
        });
    journal_->CutBackTo(end);
    if (end < size) {
        engine::Log::Warning("Outbox: the journal " + journal_->Path().string() + " ended in " +
                             std::to_string(size - end) +
                             " bytes that are not a whole record (a write cut short); cut them "
                             "off, keeping every whole record before them");
    }
}

std::pair<std::uint64_t, std::uint64_t> Outbox::MovedMark() {
    Statement mark = database_->Prepare(
        "SELECT coalesce((SELECT CAST(value AS INTEGER) FROM meta WHERE key = ?), 0), "
        "coalesce((SELECT CAST(value AS INTEGER) FROM meta WHERE key = ?), 0)");
    mark.Bind(1, kJournalGenerationKey).Bind(2, kJournalMovedKey);
    mark.Step("reading where the journal's moved events end");
    return {static_cast<std::uint64_t>(mark.Integer(0)),
            static_cast<std::uint64_t>(mark.Integer(1))};
}

void Outbox::SetMovedMark(std::uint64_t generation, std::uint64_t offset) {
    database_
        ->Prepare(
            "INSERT INTO meta(key, value) VALUES(?, ?), (?, ?) ON CONFLICT(key) DO UPDATE SET "
            "value = excluded.value")
        .Bind(1, kJournalGenerationKey)
        .Bind(2, static_cast<std::int64_t>(generation))
        .Bind(3, kJournalMovedKey)
        .Bind(4, static_cast<std::int64_t>(offset))
        .Run("keeping where the journal's moved events end");
}

// Caller holds mutex_. False when a move failed (logged once until one succeeds again).
bool Outbox::MoveJournal() {
    if (!journal_ || !database_) {
        return true;
    }
    try {
        for (;;) {
            // The owner's records up to its last whole one; another process's journal as far
            // as its records are whole (one being written is left for later).
            std::uint64_t to = std::numeric_limits<std::uint64_t>::max();
            if (journal_->Owner()) {
                const std::lock_guard state(stateMutex_);
                to = journal_->End();
                // Nothing new: no write lock taken for nothing.
                if (journalEntries_.empty() && to == journalMovedTo_) {
                    return true;
                }
            }
            Transaction transaction(*database_, "moving the journal's events");
            const auto [movedGeneration, movedOffset] = MovedMark();
            const std::optional<std::uint64_t> generation = journal_->Generation();
            if (!generation) {
                return true;
            }
            std::uint64_t from = OutboxJournal::kHeaderBytes;
            if (*generation == movedGeneration) {
                from = std::max(movedOffset, from);
            }
            std::map<std::string, Totals, std::less<>> added;
            std::size_t records = 0;
            const std::uint64_t end =
                journal_->Read(from, to, [&](OutboxEvent&& event, std::uint64_t) {
                    if (Insert(event)) {
                        Totals& moved = added[event.service];
                        ++moved.events;
                        moved.bytes += event.body.size();
                    }
                    return ++records < kMoveBatch;
                });
            if (records > 0 || *generation != movedGeneration) {
                SetMovedMark(*generation, end);
                transaction.Commit();
            }
            AddTotals(added);
            ForgetMoved(*generation, end);
            moveFailing_ = false;
            if (records < kMoveBatch) {
                return true;
            }
        }
    } catch (const std::exception& error) {
        // Nothing is lost: the records wait in the journal for the next move.
        if (!moveFailing_) {
            engine::Log::Warning("Outbox: cannot move the journal's events into " + file_.string() +
                                 " yet: " + error.what() + "; they wait in " +
                                 JournalPath().string());
        }
        moveFailing_ = true;
        return false;
    }
}

// The records up to `offset` of `generation` are in the file, moved by this process or
// another: they no longer count as waiting in the journal.
void Outbox::ForgetMoved(std::uint64_t generation, std::uint64_t offset) {
    if (!journal_->Owner()) {
        return;
    }
    const std::lock_guard state(stateMutex_);
    if (generation != journalGeneration_) {
        return;
    }
    journalMovedTo_ = std::max(journalMovedTo_, offset);
    while (!journalEntries_.empty() && journalEntries_.front().end <= offset) {
        const JournalEntry& entry = journalEntries_.front();
        Totals& waiting = journalTotals_[entry.service];
        waiting.events -= std::min<std::size_t>(1, waiting.events);
        waiting.bytes -= std::min(entry.bytes, waiting.bytes);
        journalEntries_.pop_front();
    }
}

// Caller holds mutex_. Empties the journal once it has grown to `atLeast` bytes and every
// record in it is moved, under the write lock so that no other process is moving it.
void Outbox::RestartJournalIfMoved(std::uint64_t atLeast) {
    if (!journal_ || !journal_->Owner()) {
        return;
    }
    {
        const std::lock_guard state(stateMutex_);
        if (journal_->End() < atLeast || !journalEntries_.empty()) {
            return;
        }
    }
    try {
        Transaction transaction(*database_, "starting the journal again");
        const auto [movedGeneration, movedOffset] = MovedMark();
        const std::lock_guard state(stateMutex_);
        if (movedGeneration != journalGeneration_ || movedOffset != journal_->End()) {
            return;
        }
        journal_->Restart(journalGeneration_ + 1);
        ++journalGeneration_;
        journalMovedTo_ = OutboxJournal::kHeaderBytes;
    } catch (const std::exception& error) {
        LogFailure("starting the journal " + JournalPath().string() + " again", error);
    }
}

}  // namespace sdk
