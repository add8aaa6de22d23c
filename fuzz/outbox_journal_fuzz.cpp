// Any bytes after a journal's header, as the outbox reads its journal back: the reading stops
// at the first record that is short or damaged and never reads past the file; every record it
// takes encodes again to exactly the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_world.h"
#include "sdk/outbox_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzTempDir dir;
    const std::filesystem::path file = dir.path / "outbox.journal";
    const std::string records(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "BBOXJRNL" << std::string("\x01\0\0\0\0\0\0\0", 8) << records;
    }
    const auto journal = sdk::OutboxJournal::Open(file);
    FUZZ_CHECK(journal->Generation() == 1u);
    std::uint64_t at = sdk::OutboxJournal::kHeaderBytes;
    const std::uint64_t end =
        journal->Read(at, UINT64_MAX, [&](sdk::OutboxEvent&& event, std::uint64_t recordEnd) {
            FUZZ_CHECK(recordEnd > at && recordEnd <= sdk::OutboxJournal::kHeaderBytes + size);
            const std::string again = sdk::OutboxJournal::Encode(event);
            FUZZ_CHECK(again ==
                       records.substr(at - sdk::OutboxJournal::kHeaderBytes, recordEnd - at));
            at = recordEnd;
            return true;
        });
    FUZZ_CHECK(end == at);
    return 0;
}
